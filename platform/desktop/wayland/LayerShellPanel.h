#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QRect>

#include "platform/desktop/common/DesktopPanel.h"
#include "platform/desktop/common/ItemPlaces.h"
#include "platform/desktop/wayland/GtkMenuPresenter.h"
#include "platform/desktop/wayland/ItemSubsurface.h"
#include "platform/desktop/wayland/ItemSurface.h"
#include "platform/desktop/wayland/OutputKeeper.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkEventScroll GdkEventScroll;
typedef struct _GtkTooltip GtkTooltip;
struct wl_surface;

namespace platform {

// The status bar on a Wayland desktop: a GTK window made a layer surface on the top layer,
// anchored to the top edge across the whole output, with an exclusive zone of its height, that
// takes keyboard focus only while its menu is open. It paints the bar's background and its items
// at the right end, newest rightmost, passes clicks and wheel turns to the item views and pops up
// their menus. An item that asks to be redrawn is painted once the event loop is about to wait, and
// only the part of it that changed is sent: on a subsurface of the item's own where the compositor
// offers them, so that GTK redraws the strip only when its layout changes, else drawn by GTK. It
// follows the outputs: when its own goes away it moves to one that exists. It shows an item's tool
// tip while no menu is open, and screen readers see the strip's item (StripArea). It hosts the
// bar from construction to destruction.
class LayerShellPanel : public DesktopPanel {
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

 private:
  static constexpr int kThickness = static_cast<int>(StatusBar::kThickness);
  using Slot = ItemPlaces::Placed;

  std::vector<Slot> layout() const;
  QRect rectOf(const StatusItem& item) const;
  int ratio() const;
  ItemSurface& surfaceOf(const std::shared_ptr<StatusItem>& item);
  ItemSubsurface& subsurfaceOf(const std::shared_ptr<StatusItem>& item);
  wl_surface* stripSurface() const;
  void paintPendingItems();
  void draw(cairo_t* context);
  void press(const GdkEventButton& event);
  void scroll(GdkEventScroll& event);
  bool fillToolTip(int x, GtkTooltip& tooltip);
  void pressNewestItem();

  static int onDraw(GtkWidget* widget, cairo_t* context, void* panel);
  static int onButtonPress(GtkWidget* widget, GdkEventButton* event, void* panel);
  static int onScroll(GtkWidget* widget, GdkEventScroll* event, void* panel);
  static int onQueryTooltip(GtkWidget* widget, int x, int y, int keyboard, GtkTooltip* tooltip,
                            void* panel);
  static void onScaleChanged(void* object, void* property, void* panel);
  static void onUnmap(GtkWidget* widget, void* panel);

  StatusBar& mBar;
  GtkMenuPresenter mMenus;
  GtkWidget* mWindow;
  GtkWidget* mArea;
  bool mTraceFirstFrame;
  std::unique_ptr<OutputKeeper> mOutputs;
  std::vector<std::pair<std::weak_ptr<StatusItem>, std::unique_ptr<ItemSurface>>> mSurfaces;
  std::unique_ptr<SubsurfaceGlobals> mGlobals;  // none where items are drawn by GTK
  std::vector<std::pair<std::weak_ptr<StatusItem>, std::unique_ptr<ItemSubsurface>>> mSubsurfaces;
  std::vector<const StatusItem*> mPendingItems;  // asked to be redrawn since the last paint
  QMetaObject::Connection mAboutToBlock;
  QObject mPosted;  // the context of calls posted to the event loop, ended with the panel
};

}  // namespace platform
