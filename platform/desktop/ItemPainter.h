#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>

#include "platform/desktop/ItemCanvas.h"
#include "platform/desktop/X11ImageSender.h"
#include "platform/interface/StatusItem.h"

class QWidget;

namespace platform {

// Paints status items into a window: each item's picture is kept in its own canvas, so that a
// redraw outside Qt's paint events can go straight into the window's backing store, change only
// the pixels that differ, and send only the rows that changed to the screen.
class ItemPainter {
 public:
  struct Placed {
    std::shared_ptr<StatusItem> item;
    QRect rect;
  };

  explicit ItemPainter(QWidget& window) : mWindow(window) {}

  // The item's picture, painted afresh in the format the window's pixels are kept in.
  const QImage& picture(const Placed& placed, const QColor& background);
  // Paints the items into the backing store and sends what changed to the screen; false, having
  // done nothing, where the window cannot be painted that way now.
  bool paintNow(const std::vector<Placed>& items, const QColor& background);
  // Lets go of the pictures of items that are gone.
  void forgetGoneItems();

 private:
  ItemCanvas& canvasOf(const std::shared_ptr<StatusItem>& item);
  QImage::Format pictureFormat() const;
  X11ImageSender* sender(QImage::Format format);

  // Where a picture changed in the last paint.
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
