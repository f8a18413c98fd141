#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>

#include "platform/desktop/panel/ItemCanvas.h"
#include "platform/desktop/panel/ItemPlaces.h"
#include "platform/desktop/x11/X11ImageSender.h"
#include "platform/interface/StatusItem.h"

class QPainter;
class QWidget;

namespace platform {

// Paints status items into a window: each item's picture is kept in its own canvas, so that a
// redraw outside Qt's paint events can go straight into the window's backing store, change only
// the pixels that differ, and send only the rows that changed to the screen. Pictures are kept
// at the window's device pixel ratio when it is whole; at a fractional ratio the views are drawn
// through Qt's own scaling in paint events instead.
class ItemPainter {
 public:
  explicit ItemPainter(QWidget& window) : mWindow(window) {}

  // The ratio as a whole number of device pixels a point; absent when it is not one.
  static std::optional<int> wholeRatio(double ratio);

  // Paints the item at its place with painter, a paint event's painter on the window: from its
  // picture, painted afresh, or at a fractional ratio by drawing its view straight through it.
  void paint(QPainter& painter, const PlacedItem& placed, const QColor& background);
  // Paints the items into the backing store and sends what changed to the screen; false, having
  // done nothing, where the window cannot be painted that way now. vacated (points), where items
  // stood before and stand no more, is painted with the background and sent with them, so that
  // no frame shows an item's old pixels beside its new ones.
  bool paintNow(const std::vector<PlacedItem>& items, const QColor& background,
                const QRegion& vacated = QRegion());
  // Lets go of the pictures of items that are gone.
  void forgetGoneItems();
  // The item's picture as last painted, for showing it elsewhere too; null where none is kept,
  // as at a fractional ratio.
  const QImage* pictureOf(const StatusItem& item) const;
  // Draws the item's view straight through painter, over the background.
  static void drawView(QPainter& painter, const PlacedItem& placed, const QColor& background);

 private:
  ItemCanvas& canvasOf(const std::shared_ptr<StatusItem>& item);
  QImage::Format pictureFormat() const;
  X11ImageSender* sender(QImage::Format format);

  // Where a picture changed in the last paint, in device pixels.
  struct Change {
    const ItemCanvas* canvas;
    QRect slot;
    QRect changed;
  };

  QWidget& mWindow;
  std::vector<std::pair<std::weak_ptr<StatusItem>, std::unique_ptr<ItemCanvas>>> mCanvases;
  std::vector<Change> mChanges;
  std::unique_ptr<X11ImageSender> mSender;
  WId mSenderSoughtFor = 0;
};

}  // namespace platform
