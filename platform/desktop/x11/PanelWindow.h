#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/desktop/DesktopPanel.h"
#include "platform/desktop/panel/FirstFrameTrace.h"
#include "platform/desktop/x11/ItemPainter.h"
#include "platform/desktop/x11/MenuPresenter.h"
#include "platform/desktop/x11/ScreenStrip.h"
#include "platform/desktop/x11/StripDock.h"
#include "platform/desktop/x11/X11DockWatcher.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"

namespace platform {

// The status bar on screen: a strip as thick as the bar across the primary screen, at the edge
// the bar's placement names, a dock window that never takes the focus. It paints the bar's
// background and its items at the right end, newest rightmost, passes clicks to the item views
// and pops up their menus. It hosts the bar from construction to destruction. Once shown it
// follows the primary screen and the other docks: whichever screen is primary, whatever its
// size, the strip lies along its edge directly beside the other docks' reservations and reserves
// its own rows there; while the placement is hidden it is unmapped and reserves nothing. With
// the bar on every screen, each other screen gets a ScreenStrip that shows the same item
// pictures, and a click there opens the menu on that screen. An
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

  // The strip last reserved at the edge of the screen, in device pixels of the whole desktop;
  // empty before the window was first placed and while it is hidden.
  QRect reservedStrut() const { return mDock.pixels(); }
  // The strips on the other screens, while the bar shows on every screen.
  std::vector<const QWidget*> otherStrips() const;
  // Where the item's menu opens, in points on screen: the corner at the item's bottom-left at the
  // top edge, at its top-left at the bottom edge, on the strip that was pressed, if any.
  QPoint menuAnchor(const StatusItem& item) const;

  // For the other screens' strips: the background and the item pictures of a strip width points
  // wide, over dirty; a press or a turn of the wheel on one.
  void paintStrip(QPainter& painter, const QRect& dirty, int width);
  void pressOn(const QWidget* strip, const QMouseEvent& event);
  void wheelOn(int width, const QWheelEvent& event);

  // Where each item sits in the window, left to right.
  std::vector<PlacedItem> layout() const;

  void statusItemsDidChange() override;
  void statusItemNeedsDisplay(StatusItem& item) override;
  void statusItemDescriptionDidChange(StatusItem& item) override;
  void popUpMenu(Menu& menu, StatusItem& item) override;
  void statusBarPlacementDidChange() override;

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
  // Places the strip again once the events of this step have been seen.
  void placeSoon();
  // Where strip (this window or another screen's strip) lies on screen, in points.
  QRect stripFrame(const QWidget* strip) const;
  void paintPendingItems();
  void rememberPlaces(const std::vector<PlacedItem>& placed);
  // One strip on each other screen while the bar shows on every screen, none otherwise.
  void keepStripsPerScreen(QScreen* primary);
  // Repaints the other screens' strips where items stand, or wholly without items.
  void updateOtherStrips(const std::vector<PlacedItem>* items = nullptr);

  StatusBar& mBar;
  MenuPresenter mMenus;
  FirstFrameTrace mFirstFrame;
  ItemPainter mItems{*this};
  std::vector<const StatusItem*> mPendingItems;  // asked to be redrawn since the last paint
  std::vector<PlacedItem> mDue;
  // Where each item was last painted; the items are only told apart, never reached, through it.
  std::vector<std::pair<const StatusItem*, QRect>> mPlaces;
  bool mPlacesChanged = false;  // items came, went or changed width since then
  QPointer<QScreen> mScreen;    // the primary screen whose changes of size are followed
  QMetaObject::Connection mScreenGeometry;
  DockArea mArea;  // for every strip of the bar
  StripDock mDock{kThickness};
  bool mOnScreen = false;  // shown on screen: placed from then on
  std::unique_ptr<X11DockWatcher> mDocks;
  bool mPlaceQueued = false;
  std::vector<std::unique_ptr<ScreenStrip>> mOtherStrips;
  const QWidget* mPressedStrip = nullptr;  // the strip a press is under way on
};

}  // namespace platform
