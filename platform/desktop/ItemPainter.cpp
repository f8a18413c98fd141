#include "platform/desktop/ItemPainter.h"

#include <QBackingStore>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "platform/interface/StatusBar.h"

namespace platform {

const QImage& ItemPainter::picture(const Placed& placed, const QColor& background) {
  return canvasOf(placed.item)
      .paint(placed.item->view().get(), placed.rect.size(), pictureFormat(), background,
             StatusBar::kThickness);
}

bool ItemPainter::paintNow(const std::vector<Placed>& items, const QColor& background) {
  QBackingStore* store = mWindow.backingStore();
  QWindow* window = mWindow.windowHandle();
  // Until the window is on screen at its own size, Qt paints it the usual way.
  if (store == nullptr || window == nullptr || !window->isExposed() ||
      store->size() != mWindow.size()) {
    return false;
  }
  QRegion area;
  for (const Placed& placed : items) area += placed.rect;
  store->beginPaint(area);
  auto* image = dynamic_cast<QImage*>(store->paintDevice());
  if (image == nullptr || image->devicePixelRatio() != 1 || !image->isDetached()) {
    store->endPaint();
    return false;
  }
  mChanges.clear();
  QRegion changed;
  for (const Placed& placed : items) {
    ItemCanvas& canvas = canvasOf(placed.item);
    canvas.paint(placed.item->view().get(), placed.rect.size(), image->format(), background,
                 StatusBar::kThickness);
    const QRect rect = canvas.copyInto(*image, placed.rect.topLeft());
    if (rect.isEmpty()) continue;
    mChanges.push_back(Change{&canvas, placed.rect, rect});
    changed += rect;
  }
  store->endPaint();
  if (changed.isEmpty()) return true;
  // The changed rows go to the window themselves; the backing store, which holds them too,
  // sends them again only when Qt next flushes it.
  bool sent = true;
  X11ImageSender* x11 = sender(image->format());
  for (const Change& change : mChanges) {
    sent = sent && x11 != nullptr &&
           x11->send(change.canvas->image(), change.changed.top() - change.slot.top(),
                     change.changed.height(), QPoint(change.slot.left(), change.changed.top()));
  }
  if (!sent) store->flush(changed, window);
  return true;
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
