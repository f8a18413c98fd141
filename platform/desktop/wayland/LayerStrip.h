#pragma once

#include <vector>

#include <QRect>

#include "platform/desktop/panel/ItemPlaces.h"
#include "platform/desktop/wayland/WaylandItemPainter.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusBarPlacement.h"
#include "platform/interface/StatusItem.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkEventScroll GdkEventScroll;
typedef struct _GdkMonitor GdkMonitor;
typedef struct _GtkTooltip GtkTooltip;
typedef struct _cairo cairo_t;
struct wl_surface;

namespace platform {

// One strip of the bar on one output: a GTK window made a layer surface on the top layer,
// anchored across the top or the bottom edge with an exclusive zone of its height, that takes
// the keyboard only while its menu is open. It paints the bar's background, has the painter
// show the items where ItemPlaces puts them (on subsurfaces of their own, or drawn by GTK), and
// passes clicks and wheel turns to the item views. It shows an item's tool tip while no menu is
// open, and screen readers see its item (StripArea). The output is fixed for the strip's life
// (none: the compositor's choice); the edge may change while it shows.
class LayerStrip {
 public:
  class Owner {
   public:
    virtual ~Owner() = default;
    // A button went down on the strip; the item's view hears of it next.
    virtual void stripPressed(LayerStrip& strip) = 0;
    // The compositor closed the strip, as it does when its output goes.
    virtual void stripClosed(LayerStrip& strip) = 0;
    virtual void stripDrawn(LayerStrip& strip) = 0;
    // A screen reader pressed the strip's button; run from its call, so the work is posted.
    virtual void stripPressedAccessibly(LayerStrip& strip) = 0;
    // While a menu is open no tool tip shows: the menu says all of it, and a tip would cover it.
    virtual bool menuIsShowing() const = 0;
  };

  // The painter outlives the strip.
  LayerStrip(StatusBar& bar, Owner& owner, WaylandItemPainter& painter, GdkMonitor* monitor,
             StatusBarEdge edge);
  ~LayerStrip();
  LayerStrip(const LayerStrip&) = delete;
  LayerStrip& operator=(const LayerStrip&) = delete;

  GdkMonitor* monitor() const { return mMonitor; }
  GtkWidget* area() const { return mArea; }
  bool isShown() const;
  // Whether the compositor has given the strip its width and GTK has drawn it.
  bool isPlaced() const;
  void show();
  void setEdge(StatusBarEdge edge);
  // The keyboard goes to the strip (for its menu) or stays where it is; committed at once.
  void takeKeyboard(bool take);

  std::vector<PlacedItem> layout() const;
  QRect rectOf(const StatusItem& item) const;
  // Items were added or removed, or one changed its view or width.
  void itemsChanged();
  // Shows the new pictures of the items among pending.
  void paint(const std::vector<const StatusItem*>& pending);
  // What screen readers are told the strip shows.
  void describe(const std::string& description);

 private:
  static constexpr int kThickness = static_cast<int>(StatusBar::kThickness);

  // What the painter is to show the items on.
  WaylandItemPainter::Strip painted() const;
  wl_surface* stripSurface() const;
  void draw(cairo_t* context);
  void press(const GdkEventButton& event);
  void scroll(GdkEventScroll& event);
  bool fillToolTip(int x, GtkTooltip& tooltip);

  static int onDraw(GtkWidget* widget, cairo_t* context, void* strip);
  static int onButtonPress(GtkWidget* widget, GdkEventButton* event, void* strip);
  static int onScroll(GtkWidget* widget, GdkEventScroll* event, void* strip);
  static int onQueryTooltip(GtkWidget* widget, int x, int y, int keyboard, GtkTooltip* tooltip,
                            void* strip);
  static void onScaleChanged(void* object, void* property, void* strip);
  static void onUnmap(GtkWidget* widget, void* strip);
  static int onDelete(GtkWidget* widget, void* event, void* strip);

  StatusBar& mBar;
  Owner& mOwner;
  WaylandItemPainter& mPainter;
  GdkMonitor* mMonitor;  // a reference held; none for the compositor's choice
  GtkWidget* mWindow;
  GtkWidget* mArea;
  bool mDrawn = false;
};

}  // namespace platform
