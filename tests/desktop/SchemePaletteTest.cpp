/*
 * Checks the built-in dark palette for legibility, and how the X11 desktop chooses between that
 * sort of palette and the desktop's own. The first test measures contrast ratios between text and
 * background roles. The second installs a light or a dark application palette, starts a desktop on
 * it and asks for each scheme in turn.
 */
#include "platform/desktop/x11/SchemePalette.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include "platform/desktop/x11/X11Desktop.h"
#include "platform/graphics/ColorContrast.h"

namespace platform {
namespace {

Color colourOf(const QColor& colour) {
  return Color{colour.redF(), colour.greenF(), colour.blueF(), 1};
}

double contrast(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole text,
                QPalette::ColorRole under) {
  return ColorContrast::ratio(colourOf(palette.color(group, text)),
                              colourOf(palette.color(group, under)));
}

TEST(SchemePaletteTest, TheDarkPaletteReadsAtFourAndAHalfAndDimsWhatCannotBeChosen) {
  const QPalette dark = SchemePalette::dark();
  EXPECT_TRUE(SchemePalette::isDark(dark));
  // Each text role is paired with the background it is drawn on; contrast against any other role
  // would say nothing about legibility.
  for (const auto& [text, under] : {std::pair{QPalette::WindowText, QPalette::Window},
                                    std::pair{QPalette::Text, QPalette::Base},
                                    std::pair{QPalette::ButtonText, QPalette::Button},
                                    std::pair{QPalette::HighlightedText, QPalette::Highlight},
                                    std::pair{QPalette::ToolTipText, QPalette::ToolTipBase}}) {
    EXPECT_GE(contrast(dark, QPalette::Active, text, under), 4.5) << text;
  }
  EXPECT_LT(contrast(dark, QPalette::Disabled, QPalette::WindowText, QPalette::Window), 4.5);
}

// The X11 desktop keeps Qt's palette for the desktop where it already has the scheme's
// lightness, and that palette is the desktop's own choice where no settings daemon runs (here,
// on the offscreen platform, none can).
class X11DesktopPalette : public ::testing::Test {
 protected:
  // The application palette is shared by the whole process, so it is put back for the tests that
  // follow.
  ~X11DesktopPalette() override { QApplication::setPalette(before); }
  const QPalette before = QApplication::palette();
};

TEST_F(X11DesktopPalette, TheDesktopsOwnPaletteDecidesAndIsKeptWhenItFits) {
  QPalette desktopDark = SchemePalette::dark();
  // A window colour of its own tells this palette from the built-in dark one; otherwise the
  // comparison below could not show which of the two was applied.
  desktopDark.setColor(QPalette::Window, QColor(0x10, 0x20, 0x30));
  for (const bool desktopIsDark : {false, true}) {
    SCOPED_TRACE(desktopIsDark);
    const QPalette desktopPalette =
        desktopIsDark ? desktopDark : QApplication::style()->standardPalette();
    QApplication::setPalette(desktopPalette);
    X11Desktop desktop;
    desktop.applicationStarted();
    EXPECT_EQ(desktop.prefersDarkColors(), desktopIsDark);
    for (const bool dark : {false, true}) {
      EXPECT_EQ(desktop.applyColorScheme(dark), dark);
      EXPECT_EQ(SchemePalette::isDark(QApplication::palette()), dark);
      // With a dark desktop, asking for dark must leave the window at 0x102030, and asking for
      // light must change it; with a light desktop it is the other way round.
      EXPECT_EQ(
          QApplication::palette().color(QPalette::Window) == desktopPalette.color(QPalette::Window),
          dark == desktopIsDark)
          << "the desktop's own colours where they fit";
    }
  }
}

}  // namespace
}  // namespace platform
