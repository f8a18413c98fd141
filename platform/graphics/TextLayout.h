#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QStaticText>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/TextRaster.h"

namespace platform {

// A styled text laid out once for drawing: each run's font, glyph layout and place. Kept with
// the text, so a row drawn thirty times a second is shaped only once; so are the last few
// rasters drawn from it.
class TextLayout {
 public:
  TextLayout(const AttributedString& text, bool smoothFonts);

  // Draws with the box's top-left corner at topLeft (painter coordinates); a shadow colour
  // replaces each run's own colour, keeping the run's opacity.
  void draw(QPainter& painter, QPointF topLeft, const std::optional<Color>& shadowColor) const;
  // Draws every run in opaque white: which pixels the glyphs touch at all.
  void drawOpaque(QPainter& painter, QPointF topLeft) const;

  // The text drawn once for key, made on first request; absent where no raster can stand in.
  const TextRaster* raster(const TextRaster::Key& key) const;

  // The text's box as measured, and the largest font size in pixels.
  Size boxSize() const { return mBoxSize; }
  double emPixels() const { return mEmPixels; }

 private:
  struct Run {
    QFont font;
    QStaticText text;
    Color color;
    QPointF offset;  // from the box's top-left corner to the run's top-left corner
  };
  struct KeptRaster {
    std::optional<TextRaster::Key> key;
    std::shared_ptr<const TextRaster> raster;
  };
  // A scrolling row needs two (its copy stands at another fraction of a pixel).
  static constexpr std::size_t kKeptRasters = 4;

  std::vector<Run> mRuns;
  Size mBoxSize;
  double mEmPixels = 0;
  mutable std::array<KeptRaster, kKeptRasters> mRasters;
  mutable std::size_t mNextRaster = 0;
};

}  // namespace platform
