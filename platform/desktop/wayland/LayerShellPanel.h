#pragma once

#include <memory>
#include <vector>

#include <QMetaObject>
#include <QObject>

#include "platform/desktop/DesktopPanel.h"
#include "platform/desktop/panel/FirstFrameTrace.h"
#include "platform/desktop/wayland/GtkMenuPresenter.h"
#include "platform/desktop/wayland/LayerStrip.h"
#include "platform/desktop/wayland/OutputKeeper.h"
#include "platform/desktop/wayland/WaylandItemPainter.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusBarPlacement.h"
#include "platform/interface/StatusItem.h"

class QEventLoop;

namespace platform {

// The status bar on a Wayland desktop: its strips (layer surfaces, see LayerStrip) on the edge
// and the outputs the bar's placement names, none while it is hidden, kept on outputs that
// exist by OutputKeeper. The bar stays one: every strip shows the same items, whose pictures
// WaylandItemPainter paints once the event loop is about to wait, once for all strips, sending
// only the part that changed. A menu opens on the strip last clicked (else the first) and holds the
// strips as they are until it closes; a change of placement meanwhile applies then. Every strip
// speaks for the newest item to screen readers. It hosts the bar from construction to destruction.
class LayerShellPanel : public DesktopPanel, public LayerStrip::Owner {
 public:
  LayerShellPanel(StatusBar& bar, RunLoop& runLoop);
  ~LayerShellPanel() override;
  LayerShellPanel(const LayerShellPanel&) = delete;
  LayerShellPanel& operator=(const LayerShellPanel&) = delete;

  void showOnScreen() override;
  void statusItemsDidChange() override;
  void statusItemNeedsDisplay(StatusItem& item) override;
  void statusItemDescriptionDidChange(StatusItem& item) override;
  void popUpMenu(Menu& menu, StatusItem& item) override;
  void statusBarPlacementDidChange() override;

 private:
  void applyPlacement();
  void paintPendingItems();
  LayerStrip* menuStrip() const;
  void waitUntilPlaced(LayerStrip& strip);

  void stripPressed(LayerStrip& strip) override;
  void stripClosed(LayerStrip& strip) override;
  void stripDrawn(LayerStrip& strip) override;
  void stripPressedAccessibly(LayerStrip& strip) override;
  bool menuIsShowing() const override { return mMenus.isShowing(); }
  std::string newestItemDescription() const;
  void pressNewestItem();

  StatusBar& mBar;
  GtkMenuPresenter mMenus;
  FirstFrameTrace mFirstFrame;
  WaylandItemPainter mPainter;  // outlives the strips
  StatusBarEdge mEdge = StatusBarEdge::Top;
  std::unique_ptr<OutputKeeper> mOutputs;
  bool mPlacementPending = false;        // changed while a menu was open
  const LayerStrip* mPressed = nullptr;  // may have gone since
  const LayerStrip* mAwaited = nullptr;
  QEventLoop* mAwaiting = nullptr;
  std::vector<const StatusItem*> mPendingItems;  // asked to be redrawn since the last paint
  QMetaObject::Connection mAboutToBlock;
  QObject mPosted;  // the context of calls posted to the event loop, ended with the panel
};

}  // namespace platform
