#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QRect>
#include <QSize>

#include "platform/desktop/panel/ItemCanvas.h"
#include "platform/desktop/panel/ItemPlaces.h"
#include "platform/desktop/wayland/ItemSubsurface.h"
#include "platform/desktop/wayland/ItemSurface.h"
#include "platform/desktop/wayland/SubsurfaceGlobals.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"

typedef struct _GdkDisplay GdkDisplay;
typedef struct _cairo cairo_t;
struct wl_surface;

namespace platform {

// Paints the bar's items for every strip of the Wayland panel and keeps what shows them: each
// item's picture is painted at most once a frame at each ratio and copied into every strip's
// subsurface for the item (ItemSubsurface and its buffers) where the compositor offers
// subsurfaces, else into a picture GTK draws with the strip (ItemSurface), of which only what
// changed is given back to be drawn. The strips keep their windows and input and tell it, on
// each call, their surface, scale and where their items stand; it tells strips apart by key and
// never reaches them. Whole scales only.
class WaylandItemPainter {
 public:
  // One strip as the painter sees it.
  struct Strip {
    const void* key;
    wl_surface* surface;  // the strip's, for the subsurfaces; none while unmapped
    int scale;            // GTK's scale factor for the strip; below 1 counts as 1
    std::vector<PlacedItem> slots;
  };

  // On display's compositor; GTK draws the items where it offers no subsurfaces.
  WaylandItemPainter(StatusBar& bar, GdkDisplay* display);
  // With the items' subsurfaces made by makeSurface, or none (GTK draws) when it is empty.
  WaylandItemPainter(StatusBar& bar, ItemSubsurface::MakeSurface makeSurface);
  ~WaylandItemPainter();
  WaylandItemPainter(const WaylandItemPainter&) = delete;
  WaylandItemPainter& operator=(const WaylandItemPainter&) = delete;

  bool onSubsurfaces() const { return static_cast<bool>(mMakeSurface); }
  // Device pixels a point at GTK's scale factor.
  static int ratioOf(int scale);

  // A frame begins: a picture asked for again is painted afresh, once.
  void beginFrame();
  // Items came or went, or one changed its view or width: every picture is painted afresh.
  void itemsChanged();
  // On strip, the items now stand at slots: those without a place lose their subsurfaces, and
  // GTK's pictures are made anew.
  void stripItemsChanged(const void* key, const std::vector<PlacedItem>& slots);
  // Shows the new pictures of the items among pending on strip; returns where GTK is to draw
  // (points of the strip), nothing on subsurfaces.
  std::vector<QRect> paint(const Strip& strip, const std::vector<const StatusItem*>& pending);
  // The strip is off screen: the pictures GTK would draw for pending are let go, and painted
  // afresh when it is next drawn.
  void forgetPictures(const void* key, const std::vector<const StatusItem*>& pending);
  // GTK draws area (points) of strip: its items that GTK shows, and those whose subsurfaces are
  // new or moved.
  void draw(const Strip& strip, cairo_t* context, QRect area);
  // The strip's scale changed: GTK's pictures are made at the new one.
  void scaleChanged(const void* key);
  // The strip's surface may go: its items' subsurfaces are made afresh over the next.
  void stripUnmapped(const void* key);
  // The strip goes: everything it showed, before its surface.
  void stripGone(const void* key);

  // The item's picture at size points and ratio, painted afresh for this frame; none where it
  // could not be painted.
  const ItemCanvas* pictureOf(const StatusItem& item, QSize size, int ratio);

 private:
  struct Picture {
    const StatusItem* item;
    int ratio;
    unsigned frame;
    std::unique_ptr<ItemCanvas> canvas;
  };
  template <typename Shown>
  using PerItem = std::vector<std::pair<std::weak_ptr<StatusItem>, std::unique_ptr<Shown>>>;
  struct Shown {
    const void* key;
    PerItem<ItemSurface> surfaces;
    PerItem<ItemSubsurface> subsurfaces;
  };

  Shown& shownOn(const void* key);
  ItemSurface& surfaceOf(Shown& shown, const std::shared_ptr<StatusItem>& item);
  ItemSubsurface& subsurfaceOf(Shown& shown, const std::shared_ptr<StatusItem>& item);
  void showOnSubsurface(Shown& shown, const Strip& strip, const PlacedItem& slot);

  StatusBar& mBar;
  std::unique_ptr<SubsurfaceGlobals> mGlobals;  // none where GTK draws, or in tests
  ItemSubsurface::MakeSurface mMakeSurface;     // empty where GTK draws
  std::vector<Picture> mPictures;
  unsigned mFrame = 0;
  // The subsurfaces go before the globals they were made from.
  std::vector<std::unique_ptr<Shown>> mShown;
};

}  // namespace platform
