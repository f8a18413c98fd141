#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/desktop/common/DesktopPanel.h"
#include "platform/desktop/x11/ItemPainter.h"
#include "platform/desktop/x11/MenuPresenter.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"

namespace platform {

// The status bar on screen: a strip as thick as the bar across the top of the primary screen,
// a dock window that never takes the focus. It paints the bar's background and its items at
// the right end, newest rightmost, passes clicks to the item views and pops up their menus.
// It hosts the bar from construction to destruction. Once shown it follows the primary screen:
// whichever screen that is, and whatever its size, the strip covers its top and reserves it. An
// item that asks to be redrawn is painted once the event loop is about to wait, straight into
// the window's backing store, and only the pixels that changed are sent to the screen; where
// items moved or shrank, the area they left goes to the screen in the same step. Screen
// readers see each item as a button (PanelAccessible).
class PanelWindow : public QWidget, public DesktopPanel {
 public:
  PanelWindow(StatusBar& bar, RunLoop& runLoop);
  ~PanelWindow() override;

  // Places the window on the primary screen, marks it as a panel and maps it; from then on it
  // moves with the primary screen.
  void showOnPrimaryScreen();
  void showOnScreen() override { showOnPrimaryScreen(); }

  // The strip last reserved at the top of the screen, in device pixels of the whole desktop;
  // empty before the window was first placed.
  QRect reservedStrut() const { return mStrut; }

  // Where each item sits in the window, left to right.
  using Slot = ItemPainter::Placed;
  std::vector<Slot> layout() const;

  void statusItemsDidChange() override;
  void statusItemNeedsDisplay(StatusItem& item) override;
  void statusItemDescriptionDidChange(StatusItem& item) override;
  void popUpMenu(Menu& menu, StatusItem& item) override;

 protected:
  // Shows the tool tip of the item under the pointer, never while a menu is open.
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  static constexpr int kThickness = static_cast<int>(StatusBar::kThickness);
  void followPrimaryScreen();
  void placeOnScreen();
  QRect rectOf(const StatusItem& item) const;
  void paintPendingItems();
  void rememberPlaces(const std::vector<Slot>& placed);

  StatusBar& mBar;
  MenuPresenter mMenus;
  bool mTraceFirstFrame;
  ItemPainter mItems{*this};
  std::vector<const StatusItem*> mPendingItems;  // asked to be redrawn since the last paint
  std::vector<Slot> mDue;
  // Where each item was last painted; the items are only told apart, never reached, through it.
  std::vector<std::pair<const StatusItem*, QRect>> mPlaces;
  bool mPlacesChanged = false;  // items came, went or changed width since then
  QPointer<QScreen> mScreen;    // the primary screen whose changes of size are followed
  QMetaObject::Connection mScreenGeometry;
  QRect mStrut;
};

}  // namespace platform
