#pragma once

namespace platform {

// For start-up measurements, with LYRABAR_TRACE_FIRST_PAINT set: the wall-clock time the panel's
// first frame was drawn, said once on stderr. The panel says when its frame is out, since that
// differs by desktop.
class FirstFrameTrace {
 public:
  FirstFrameTrace();

  // True for the first frame only, and only while tracing: the frame to say.
  bool firstFrame();
  // The line, with the time now.
  static void say();

 private:
  bool mDue;
};

}  // namespace platform
