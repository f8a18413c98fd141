/*
 * Builds a QFont whose pixel size is the rounded point size, at least 1, so 0.3 still gives 1.
 */
#include "platform/graphics/QtFonts.h"

#include <cmath>

namespace platform {

QFont QtFonts::qfont(const Font& font, bool smooth) {
  QFont result(QString::fromStdString(font.family()));
  result.setPixelSize(std::max(1, int(std::lround(font.pointSize()))));
  result.setBold(font.isBold());
  result.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoSubpixelAntialias);
  return result;
}

}  // namespace platform
