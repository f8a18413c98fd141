/*
 * Shapes each run of a styled text once, in the constructor, and replays the stored runs at any
 * position. Drawing in colour and drawing in opaque white share the same offsets, so both put
 * glyphs on the same pixels. A raster request that misses the small cache has TextRaster::make
 * call both drawing methods back, which must therefore leave the cache alone.
 */
#include "platform/graphics/TextLayout.h"

#include <QFontMetricsF>
#include <algorithm>

#include "platform/graphics/QtFonts.h"

namespace platform {

TextLayout::TextLayout(const AttributedString& text, bool smoothFonts) : mBoxSize(text.size()) {
  double ascent = 0;
  for (const auto& run : text.runs()) ascent = std::max(ascent, run.attributes.font.ascent());
  double x = 0;
  for (const auto& run : text.runs()) {
    Run laidOut;
    laidOut.font = QtFonts::qfont(run.attributes.font, smoothFonts);
    laidOut.text = QStaticText(QString::fromStdString(run.text));
    laidOut.text.setTextFormat(Qt::PlainText);
    laidOut.text.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.text.prepare(QTransform(), laidOut.font);
    laidOut.color = run.attributes.foregroundColor;
    // Runs of different sizes share one baseline.
    const QFontMetricsF metrics(laidOut.font);
    // Qt places static text by its top, so with a tallest ascent of 12 a run of ascent 9 starts 3
    // lower.
    laidOut.offset = QPointF(x, ascent - metrics.ascent());
    x += metrics.horizontalAdvance(QString::fromStdString(run.text));
    mEmPixels = std::max(mEmPixels, double(laidOut.font.pixelSize()));
    mRuns.push_back(std::move(laidOut));
  }
}

void TextLayout::draw(QPainter& painter, QPointF topLeft,
                      const std::optional<Color>& shadowColor) const {
  for (const auto& run : mRuns) {
    const Color& c = shadowColor ? *shadowColor : run.color;
    // Opacities multiply: a shadow at 1/3 under a run at 0.5 is drawn at 1/6.
    const double alpha = shadowColor ? shadowColor->alpha * run.color.alpha : run.color.alpha;
    painter.setFont(run.font);
    painter.setPen(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue),
                                    float(std::clamp(alpha, 0.0, 1.0))));
    painter.drawStaticText(topLeft + run.offset, run.text);
  }
}

void TextLayout::drawOpaque(QPainter& painter, QPointF topLeft) const {
  painter.setPen(Qt::white);
  for (const auto& run : mRuns) {
    painter.setFont(run.font);
    painter.drawStaticText(topLeft + run.offset, run.text);
  }
}

const TextRaster* TextLayout::raster(const TextRaster::Key& key) const {
  for (const KeptRaster& kept : mRasters) {
    if (kept.key == key) return kept.raster.get();
  }
  // A text that cannot be kept is remembered as such, so it is not tried at every step.
  KeptRaster& slot = mRasters[mNextRaster];
  // Slots are reused in turn, whichever was used last, so a returned pointer holds only until four
  // more misses.
  mNextRaster = (mNextRaster + 1) % kKeptRasters;
  slot.key = key;
  slot.raster = TextRaster::make(*this, key);
  return slot.raster.get();
}

}  // namespace platform
