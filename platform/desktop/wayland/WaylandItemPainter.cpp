/*
 * Paints status items into pictures and takes those pictures to the strips by one of two routes.
 * paint() serves items that changed and draw() serves areas GTK exposes; both get a picture from
 * pictureOf() and give it to a holder that surfaceOf() or subsurfaceOf() finds or makes for that
 * strip and item. mPictures is shared by all strips, while mShown keeps one record per strip key.
 * A picture of the right size is reused while its frame number equals mFrame, so beginFrame() or
 * itemsChanged() has to come before the paint() that should show new content.
 */
#include "platform/desktop/wayland/WaylandItemPainter.h"

#include <algorithm>

#include "platform/desktop/panel/DesktopLog.h"
#include "platform/desktop/panel/QtColor.h"
#include "platform/desktop/wayland/WaylandSubsurface.h"

namespace platform {

namespace {

bool among(const std::vector<const StatusItem*>& items, const StatusItem* item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

WaylandItemPainter::WaylandItemPainter(StatusBar& bar, GdkDisplay* display)
    : mBar(bar), mGlobals(SubsurfaceGlobals::bind(display)) {
  if (!mGlobals) {
    DesktopLog::tookFallback(DesktopLog::Fallback::DrawnByGtk,
                             QStringLiteral("the compositor offers no subsurfaces or no shared "
                                            "memory: GTK draws the items with the strip"));
    // mMakeSurface stays empty, and since onSubsurfaces() tests just that, this painter keeps to
    // GTK's route for its whole life.
    return;
  }
  mMakeSurface = [globals = mGlobals.get()](wl_surface* parent) {
    return std::unique_ptr<ItemSubsurface::Surface>(WaylandSubsurface::make(*globals, parent));
  };
}

WaylandItemPainter::WaylandItemPainter(StatusBar& bar, ItemSubsurface::MakeSurface makeSurface)
    : mBar(bar), mMakeSurface(std::move(makeSurface)) {}

WaylandItemPainter::~WaylandItemPainter() {
  mShown.clear();
}

int WaylandItemPainter::ratioOf(int scale) {
  return std::max(1, scale);
}

void WaylandItemPainter::beginFrame() {
  ++mFrame;
}

void WaylandItemPainter::itemsChanged() {
  // Pictures are found by the item's address, so an entry left behind by a destroyed item could be
  // mistaken for that of a new item at the same address.
  mPictures.clear();
}

WaylandItemPainter::Shown& WaylandItemPainter::shownOn(const void* key) {
  for (const auto& shown : mShown) {
    if (shown->key == key) return *shown;
  }
  // A separate allocation keeps references to a record valid while mShown grows. An unknown key
  // gets an empty record here, so callers need not register a strip first.
  mShown.push_back(std::make_unique<Shown>(Shown{key, {}, {}}));
  return *mShown.back();
}

ItemSurface& WaylandItemPainter::surfaceOf(Shown& shown, const std::shared_ptr<StatusItem>& item) {
  for (auto& [owner, surface] : shown.surfaces) {
    // An item that is gone locks to null and so does not match a living one, even at a reused
    // address.
    if (owner.lock() == item) return *surface;
  }
  shown.surfaces.emplace_back(item, std::make_unique<ItemSurface>());
  return *shown.surfaces.back().second;
}

ItemSubsurface& WaylandItemPainter::subsurfaceOf(Shown& shown,
                                                 const std::shared_ptr<StatusItem>& item) {
  for (auto& [owner, subsurface] : shown.subsurfaces) {
    if (owner.lock() == item) return *subsurface;
  }
  shown.subsurfaces.emplace_back(item, std::make_unique<ItemSubsurface>(mMakeSurface));
  return *shown.subsurfaces.back().second;
}

void WaylandItemPainter::stripItemsChanged(const void* key, const std::vector<PlacedItem>& slots) {
  Shown& shown = shownOn(key);
  std::erase_if(shown.surfaces, [](const auto& entry) { return entry.first.expired(); });
  // A subsurface stays on screen while it lives: it goes once its item has no place.
  std::erase_if(shown.subsurfaces, [&slots](const auto& entry) {
    const std::shared_ptr<StatusItem> item = entry.first.lock();
    return std::none_of(slots.begin(), slots.end(), [&item](const PlacedItem& slot) {
      return slot.item == item && !slot.rect.isEmpty();
    });
  });
  // A new view or a new width: every picture is painted afresh with the whole strip.
  for (auto& entry : shown.surfaces) entry.second = std::make_unique<ItemSurface>();
}

const ItemCanvas* WaylandItemPainter::pictureOf(const StatusItem& item, QSize size, int ratio) {
  auto picture = std::find_if(mPictures.begin(), mPictures.end(), [&](const Picture& p) {
    return p.item == &item && p.ratio == ratio;
  });
  if (picture == mPictures.end()) {
    mPictures.push_back({&item, ratio, 0, std::make_unique<ItemCanvas>()});
    picture = std::prev(mPictures.end());
  } else if (picture->frame == mFrame && picture->canvas->image().size() == size * ratio) {
    // The image is measured in device pixels: a slot of 30x22 points at ratio 2 needs 60x44. Size
    // is not part of the search above, so an item asked for in two sizes at the same ratio is
    // repainted into the same canvas at each switch.
    return picture->canvas.get();
  }
  const QImage& painted = picture->canvas->paint(item.view().get(), size, ItemSubsurface::kFormat,
                                                 QtColor::from(mBar.appearance().background),
                                                 StatusBar::kThickness, ratio);
  if (painted.isNull()) {
    DesktopLog::tookFallback(
        DesktopLog::Fallback::PaintFailed,
        QStringLiteral("an item's picture of %1x%2 pixels could not be made: the item is not shown")
            .arg(size.width() * ratio)
            .arg(size.height() * ratio));
    // The frame number is not stamped, so a failed paint does not count as this frame's picture.
    return nullptr;
  }
  picture->frame = mFrame;
  return picture->canvas.get();
}

void WaylandItemPainter::showOnSubsurface(Shown& shown, const Strip& strip,
                                          const PlacedItem& slot) {
  const ItemCanvas* picture = pictureOf(*slot.item, slot.rect.size(), ratioOf(strip.scale));
  // Without a picture subsurfaceOf() is not called: no subsurface is made for nothing, and one
  // already there is left as it was.
  if (picture != nullptr) {
    subsurfaceOf(shown, slot.item).show(strip.surface, slot.rect.topLeft(), *picture);
  }
}

std::vector<QRect> WaylandItemPainter::paint(const Strip& strip,
                                             const std::vector<const StatusItem*>& pending) {
  std::vector<QRect> toDraw;
  Shown& shown = shownOn(strip.key);
  // A strip without a surface takes GTK's route even where subsurfaces are offered, as they need a
  // parent.
  const bool onSubsurfaces = strip.surface != nullptr && this->onSubsurfaces();
  const int ratio = ratioOf(strip.scale);
  for (const PlacedItem& slot : strip.slots) {
    if (slot.rect.isEmpty() || !among(pending, slot.item.get())) continue;
    if (onSubsurfaces) {
      showOnSubsurface(shown, strip, slot);
      continue;
    }
    const ItemCanvas* picture = pictureOf(*slot.item, slot.rect.size(), ratio);
    if (picture == nullptr) continue;
    const QRect changed = surfaceOf(shown, slot.item).update(*picture);
    if (changed.isEmpty()) continue;
    toDraw.push_back(changed.translated(slot.rect.left(), 0));
  }
  return toDraw;
}

void WaylandItemPainter::forgetPictures(const void* key,
                                        const std::vector<const StatusItem*>& pending) {
  // Dropping the entry is enough: surfaceOf() makes a new one when the item is next painted or
  // drawn.
  std::erase_if(shownOn(key).surfaces, [&pending](const auto& entry) {
    const std::shared_ptr<StatusItem> item = entry.first.lock();
    return among(pending, item.get());
  });
}

void WaylandItemPainter::draw(const Strip& strip, cairo_t* context, QRect area) {
  Shown& shown = shownOn(strip.key);
  const bool onSubsurfaces = strip.surface != nullptr && this->onSubsurfaces();
  const int ratio = ratioOf(strip.scale);
  for (const PlacedItem& slot : strip.slots) {
    if (slot.rect.isEmpty() || !slot.rect.intersects(area)) continue;
    if (onSubsurfaces) {
      // Its own surface covers it; this is only its first showing or a move.
      if (!subsurfaceOf(shown, slot.item)
               .fits(strip.surface, slot.rect.topLeft(), slot.rect.size(), ratio)) {
        showOnSubsurface(shown, strip, slot);
      }
      continue;
    }
    ItemSurface& surface = surfaceOf(shown, slot.item);
    if (!surface.fits(slot.rect.size(), ratio)) {
      if (const ItemCanvas* picture = pictureOf(*slot.item, slot.rect.size(), ratio)) {
        surface.update(*picture);
      }
    }
    surface.draw(context, slot.rect.topLeft());
  }
}

void WaylandItemPainter::scaleChanged(const void* key) {
  // Subsurfaces need no reset: draw() passes the new ratio to fits() and shows again those that no
  // longer match.
  for (auto& entry : shownOn(key).surfaces) entry.second = std::make_unique<ItemSurface>();
}

void WaylandItemPainter::stripUnmapped(const void* key) {
  shownOn(key).subsurfaces.clear();
}

void WaylandItemPainter::stripGone(const void* key) {
  // Erases directly instead of going through shownOn(), which would add a record for an unknown
  // key.
  std::erase_if(mShown, [key](const auto& shown) { return shown->key == key; });
}

}  // namespace platform
