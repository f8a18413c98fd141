#pragma once

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <string>

#include "OffscreenScreens.h"
#include "platform/desktop/x11/PanelWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/interface/StatusBar.h"
#include "statusview/LyrabarStatusView.h"
#include "support/TrackInfo.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/PaintEventCounter.h"
#include "tests/support/PollEventLoop.h"

namespace platform::test {

// The panel with the status view in it, on the screens the binary starts with, which it puts back
// afterwards. The view shows a title too wide for it, so that every step of the clock moves it.
class PanelFixture : public ::testing::Test {
 protected:
  PanelFixture() {
    item = bar.statusItemWithLength(StatusItem::kVariableLength);
    view = std::make_shared<LyrabarStatusView>(runLoop);
    view->setStatusItem(item);
    view->setMaxWidth(150);
    view->setShouldScroll(true);
    item->setView(view);
    Dictionary record;
    record.set("Player State", "Paused");
    record.set("Name", "A title far too long for a hundred and fifty points");
    view->updateTrackInfo(TrackInfo(record));
    clock.advance(3.0, runLoop);  // past the rest before the first pass
  }
  void SetUp() override { ASSERT_TRUE(setOffscreenScreens(startingScreens())); }
  void TearDown() override {
    panel.hide();
    setOffscreenScreens(startingScreens());
  }

  // Shows the panel on the primary screen and waits, bounded, for it to be there at its size.
  bool shown() {
    panel.showOnPrimaryScreen();
    return pollEventLoop([&] {
      QWindow* window = panel.windowHandle();
      return window != nullptr && window->isExposed() && panel.backingStore() != nullptr &&
             panel.backingStore()->size() == panel.size();
    });
  }

  // One turn of the event loop that would wait: the moment pending items are painted.
  static void turnLoop() {
    QTimer::singleShot(0, [] {});
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
  }

  // One scroll step: the row moves on and the item asks to be redrawn.
  void step() { clock.advance(1.0 / 30.0, runLoop); }

  QImage stored() const {
    return static_cast<QImage*>(panel.backingStore()->paintDevice())->copy();
  }

  // The item's place in device pixels.
  QRect itemPixels() const {
    const QRect rect = panel.layout().at(0).rect;
    const int ratio = int(panel.devicePixelRatioF());
    return QRect(rect.topLeft() * ratio, rect.size() * ratio);
  }

  ManualClock clock;
  RunLoop runLoop{clock};
  StatusBar bar;
  PanelWindow panel{bar, runLoop};
  std::shared_ptr<StatusItem> item;
  std::shared_ptr<LyrabarStatusView> view;
};

}  // namespace platform::test
