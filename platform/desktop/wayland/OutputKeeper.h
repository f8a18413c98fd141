#pragma once

#include <vector>

#include <QTimer>

typedef struct _GtkWidget GtkWidget;

namespace platform {

// Keeps a layer-shell window on an output that exists. The compositor closes a layer surface
// whose output goes away; the window is then kept, hidden, and shown again once the outputs have
// settled: on the output it was given if that is still there, else on the first one, or, while
// there is none, when one is added. It does not own the window.
class OutputKeeper {
 public:
  explicit OutputKeeper(GtkWidget* window);
  ~OutputKeeper();
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  // Shows the window, and keeps it shown from then on.
  void start();

 private:
  void check();
  static int onDelete(GtkWidget* widget, void* event, void* keeper);
  static void onOutputsChanged(void* display, void* monitor, void* keeper);

  GtkWidget* mWindow;
  bool mStarted = false;
  // Outputs come and go in bursts; the window moves once the burst is over.
  QTimer mCheck;
  unsigned long mDeleteHandler = 0;
  std::vector<unsigned long> mDisplayHandlers;
};

}  // namespace platform
