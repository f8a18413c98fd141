#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"

namespace platform {

class TextLayout;

// A laid-out text drawn once onto a clear raster, at one fraction of a device pixel, one whole
// device pixel ratio and under one shadow, together with the pixels its glyphs touch. Copied onto
// clear pixels it gives exactly what drawing the text there gives, because it is that drawing;
// where the text would touch pixels already drawn on, it is not the same, and the text must be
// drawn itself. Its pixels are device pixels.
class TextRaster {
 public:
  struct Key {
    // How far past a whole device pixel the text box's top-left corner stands, in device pixels.
    double phaseX = 0;
    double phaseY = 0;
    // Device pixels a point: the text is drawn at that scale, as on a device of that ratio.
    int ratio = 1;
    bool shadow = false;
    double shadowX = 0;  // points, y downward
    double shadowY = 0;
    Color shadowColor;
    QPainter::RenderHints hints;
    bool operator==(const Key&) const = default;
  };

  // Absent when the text is too large to keep, or its glyphs reach past the room left for them.
  static std::unique_ptr<TextRaster> make(const TextLayout& layout, const Key& key);

  // Null when the text touches no pixel.
  const QImage& image() const { return mImage; }
  // From the whole device pixel at the text box's top-left corner to the image's first pixel.
  QPoint offset() const { return mOffset; }
  // Whether a glyph covers part of the pixel (image coordinates), whether or not that left a mark.
  bool touched(int x, int y) const {
    return (mTouched[std::size_t(y) * mTouchedStride + std::size_t(x) / 8] >> (x % 8)) & 1;
  }
  // The image placed over pixels all filled with colour, in a picture of format painted with
  // hints, the same calls as placing it there: opaque, so copying it anywhere filled alike gives
  // the same pixels as placing the image, for less work. Kept for the last colour asked.
  const QImage& over(const QColor& colour, QImage::Format format,
                     QPainter::RenderHints hints) const;

 private:
  TextRaster() = default;

  QImage mImage;
  QPoint mOffset;
  std::vector<std::uint8_t> mTouched;  // a bit a pixel
  std::size_t mTouchedStride = 0;
  struct Over {
    QColor colour;
    QImage::Format format;
    QPainter::RenderHints hints;
    QImage image;
  };
  mutable std::optional<Over> mOver;
};

}  // namespace platform
