/*
 * Describes a font by family, size and weight, and measures it through Qt. Each measurement builds
 * its metrics anew and nothing is kept here, so callers that measure the same text often should
 * hold on to the result.
 */
#include "platform/graphics/Font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "platform/graphics/QtFonts.h"

namespace platform {

Font Font::menuFontOfSize(double size) {
  // Without a running GUI there is no desktop font to ask for; the fallback is always installed.
  std::string family = "DejaVu Sans";
  if (QGuiApplication::instance() != nullptr) {
    family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
  }
  return Font(std::move(family), size, false);
}

Font::Font(std::string family, double size, bool bold)
    : mFamily(std::move(family)), mSize(size), mBold(bold) {}

double Font::widthOfText(std::string_view text) const {
  // Returning early lets an empty text be measured without touching the font system.
  if (text.empty()) return 0;
  QFontMetricsF metrics(QtFonts::qfont(*this));
  // The length is passed because a string_view need not end in a null character.
  return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

double Font::lineHeight() const {
  return QFontMetricsF(QtFonts::qfont(*this)).height();
}

double Font::ascent() const {
  return QFontMetricsF(QtFonts::qfont(*this)).ascent();
}

}  // namespace platform
