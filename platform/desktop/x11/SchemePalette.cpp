/*
 * Chooses between the desktop's palette, a built-in dark one and the current style's standard one,
 * by comparing how light windows and their text are.
 */
#include "platform/desktop/x11/SchemePalette.h"

#include <QApplication>
#include <QColor>
#include <QStyle>

#include "platform/interface/StatusBarAppearance.h"

namespace platform {

QPalette SchemePalette::dark() {
  const Color& selected = StatusBarAppearance::darkAppearance().highlight;
  const QColor window(0x2d, 0x2d, 0x2d);
  const QColor text(0xec, 0xec, 0xec);
  // Dimmed, as the light palette dims: lines that cannot be chosen read as such.
  const QColor disabled(0x80, 0x80, 0x80);
  // The arguments are window text, button, light, dark, mid, text, bright text, base and window.
  // The shades come from window's 45: darker(150) gives 45 / 1.5 = 30.
  QPalette palette(text, window, window.lighter(150), window.darker(150), window.darker(120), text,
                   Qt::white, QColor(0x1e, 0x1e, 0x1e), window);
  palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, QColor::fromRgbF(float(selected.red), float(selected.green),
                                                         float(selected.blue)));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, disabled);
  palette.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
  // Must follow the setColor() calls without a group, which write every colour group and would
  // overwrite the disabled ButtonText.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabled);
  }
  palette.setColor(QPalette::Disabled, QPalette::Light, window);
  return palette;
}

bool SchemePalette::isDark(const QPalette& palette) {
  // Equal lightness counts as light. For dark(), 45 / 255 = 0.18 is below 236 / 255 = 0.93, so it
  // is dark.
  return palette.color(QPalette::Window).lightnessF() <
         palette.color(QPalette::WindowText).lightnessF();
}

QPalette SchemePalette::forScheme(bool dark, const QPalette& desktop) {
  if (isDark(desktop) == dark) return desktop;
  if (dark) return SchemePalette::dark();
  // Depends on the style set at this moment, so X11Desktop::applyColorScheme() switches to Fusion
  // before calling.
  if (QStyle* style = QApplication::style()) return style->standardPalette();
  return QPalette();
}

}  // namespace platform
