#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace platform {

class MprisPlayer;

// Has the followed player's state read again now and then while it plays a stream, since
// players change a stream's title without a signal: the interval after each answer, so that a
// slow player is never asked faster than it answers.
class MprisStreamReread {
 public:
  static constexpr std::chrono::milliseconds kDefaultInterval{3000};

  explicit MprisStreamReread(std::function<void()> reread);

  void setInterval(std::chrono::milliseconds interval) { mInterval = interval; }
  // Starts or stops after news of the followed player, null when there is none.
  void update(const MprisPlayer* followed);
  // Whether a reading is due or under way.
  bool rereads(const MprisPlayer* followed) const;

 private:
  QTimer mTimer;
  std::chrono::milliseconds mInterval = kDefaultInterval;
};

}  // namespace platform
