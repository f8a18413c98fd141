#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QTimer>

#include "platform/desktop/wayland/LayerStrip.h"
#include "platform/interface/StatusBarPlacement.h"

typedef struct _GdkDisplay GdkDisplay;
typedef struct _GdkMonitor GdkMonitor;

namespace platform {

// Keeps the bar's strips on the outputs OutputChoice picks: one where the compositor chooses,
// or one on every output, or none while the bar is hidden. The compositor closes a strip whose
// output goes away; once the outputs have settled, strips are then shown again, made for new
// outputs and let go for those that have gone. While held (a menu is open on a strip) nothing
// changes; what was asked meanwhile applies on release. It owns the strips.
class OutputKeeper {
 public:
  using MakeStrip = std::function<std::unique_ptr<LayerStrip>(GdkMonitor* monitor)>;

  OutputKeeper(GdkDisplay* display, MakeStrip makeStrip);
  ~OutputKeeper();
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  // Shows the strips, and keeps them as placement asks from then on; a change applies at once.
  void start(StatusBarScreens screens, bool hidden);
  void setPlacement(StatusBarScreens screens, bool hidden);
  void hold(bool held);
  // A strip was closed by the compositor.
  void stripClosed();

  const std::vector<std::unique_ptr<LayerStrip>>& strips() const { return mStrips; }

 private:
  void check();
  static void onOutputsChanged(void* display, void* monitor, void* keeper);

  GdkDisplay* mDisplay;
  MakeStrip mMakeStrip;
  bool mStarted = false;
  bool mHeld = false;
  StatusBarScreens mScreens = StatusBarScreens::Primary;
  bool mHidden = false;
  std::vector<std::unique_ptr<LayerStrip>> mStrips;
  // Outputs come and go in bursts; the strips follow once the burst is over.
  QTimer mCheck;
  std::vector<unsigned long> mDisplayHandlers;
};

}  // namespace platform
