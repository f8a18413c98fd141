#include "platform/desktop/x11/ItemPainter.h"

#include <cmath>

#include <QBackingStore>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "platform/desktop/panel/DevicePixels.h"
#include "platform/graphics/PainterGraphicsContext.h"
#include "platform/interface/StatusBar.h"

namespace platform {

std::optional<int> ItemPainter::wholeRatio(double ratio) {
  // No screen comes near the bound; it keeps a picture's size in pixels well inside an int.
  if (!(ratio >= 1 && ratio <= 16) || ratio != std::floor(ratio)) return std::nullopt;
  return int(ratio);
}

void ItemPainter::paint(QPainter& painter, const PlacedItem& placed, const QColor& background) {
  const std::shared_ptr<View> view = placed.item->view();
  if (const std::optional<int> ratio = wholeRatio(mWindow.devicePixelRatioF())) {
    painter.drawImage(placed.rect.topLeft(),
                      canvasOf(placed.item)
                          .paint(view.get(), placed.rect.size(), pictureFormat(), background,
                                 StatusBar::kThickness, *ratio));
    return;
  }
  // A picture at a fractional ratio would be scaled on its way in; drawn through the window's
  // painter, every shape and glyph lands on the device's own pixels.
  drawView(painter, placed, background);
}

void ItemPainter::drawView(QPainter& painter, const PlacedItem& placed, const QColor& background) {
  const std::shared_ptr<View> view = placed.item->view();
  painter.save();
  painter.setClipRect(placed.rect, Qt::IntersectClip);
  painter.translate(placed.rect.topLeft());
  painter.fillRect(QRect(QPoint(0, 0), placed.rect.size()), background);
  if (view) {
    PainterGraphicsContext context(painter, StatusBar::kThickness);
    view->display(context);
  }
  painter.restore();
}

bool ItemPainter::paintNow(const std::vector<PlacedItem>& items, const QColor& background,
                           const QRegion& vacated) {
  QBackingStore* store = mWindow.backingStore();
  QWindow* window = mWindow.windowHandle();
  // Until the window is on screen at its own size, Qt paints it the usual way; so it does at a
  // fractional ratio, where item places fall between device pixels.
  if (store == nullptr || window == nullptr || !window->isExposed() ||
      store->size() != mWindow.size()) {
    return false;
  }
  const std::optional<int> ratio = wholeRatio(window->devicePixelRatio());
  if (!ratio) return false;
  QRegion area = vacated;
  for (const PlacedItem& placed : items) area += placed.rect;
  store->beginPaint(area);
  auto* image = dynamic_cast<QImage*>(store->paintDevice());
  if (image == nullptr || image->devicePixelRatio() != *ratio ||
      image->size() != store->size() * *ratio || !image->isDetached()) {
    store->endPaint();
    return false;
  }
  mChanges.clear();
  QRegion changed;
  if (!vacated.isEmpty()) {
    QPainter painter(image);
    for (const QRect& rect : vacated) {
      painter.fillRect(rect, background);
      changed += QRect(rect.topLeft() * *ratio, rect.size() * *ratio);
    }
  }
  for (const PlacedItem& placed : items) {
    ItemCanvas& canvas = canvasOf(placed.item);
    canvas.paint(placed.item->view().get(), placed.rect.size(), image->format(), background,
                 StatusBar::kThickness, *ratio);
    const QRect slot(placed.rect.topLeft() * *ratio, placed.rect.size() * *ratio);
    const QRect rect = canvas.copyInto(*image, slot.topLeft());
    if (rect.isEmpty()) continue;
    mChanges.push_back(Change{&canvas, slot, rect});
    changed += rect;
  }
  store->endPaint();
  if (changed.isEmpty()) return true;
  // The changed rows go to the window themselves; the backing store, which holds them too,
  // sends them again only when Qt next flushes it.
  bool sent = true;
  X11ImageSender* x11 = sender(image->format());
  if (!vacated.isEmpty()) {
    // Old and new in one request: the server never shows the one without the other.
    const QRect bounds = changed.boundingRect();
    sent = x11 != nullptr && x11->send(*image, bounds, bounds.topLeft());
    mChanges.clear();
  }
  for (const Change& change : mChanges) {
    sent = sent && x11 != nullptr &&
           x11->send(change.canvas->image(), change.changed.top() - change.slot.top(),
                     change.changed.height(), QPoint(change.slot.left(), change.changed.top()));
  }
  if (!sent)
    store->flush(*ratio == 1 ? changed : DevicePixels::pointsHolding(changed, *ratio), window);
  return true;
}

const QImage* ItemPainter::pictureOf(const StatusItem& item) const {
  if (!wholeRatio(mWindow.devicePixelRatioF())) return nullptr;
  for (const auto& [owner, canvas] : mCanvases) {
    if (owner.lock().get() == &item && !canvas->image().isNull()) return &canvas->image();
  }
  return nullptr;
}

void ItemPainter::forgetGoneItems() {
  std::erase_if(mCanvases, [](const auto& entry) { return entry.first.expired(); });
}

ItemCanvas& ItemPainter::canvasOf(const std::shared_ptr<StatusItem>& item) {
  for (auto& [owner, canvas] : mCanvases) {
    if (owner.lock() == item) return *canvas;
  }
  mCanvases.emplace_back(item, std::make_unique<ItemCanvas>());
  return *mCanvases.back().second;
}

QImage::Format ItemPainter::pictureFormat() const {
  // Pictures in the backing store's own format are copied into it unchanged.
  if (QBackingStore* store = mWindow.backingStore()) {
    if (const auto* image = dynamic_cast<const QImage*>(store->paintDevice())) {
      return image->format();
    }
  }
  return QImage::Format_ARGB32_Premultiplied;
}

X11ImageSender* ItemPainter::sender(QImage::Format format) {
  if (mSender && mSender->serves(mWindow, format)) return mSender.get();
  // Sought once per window: finding out costs round trips to the server.
  if (mSenderSoughtFor == mWindow.internalWinId() && !mSender) return nullptr;
  mSenderSoughtFor = mWindow.internalWinId();
  mSender = X11ImageSender::forWindow(mWindow, format);
  return mSender.get();
}

}  // namespace platform
