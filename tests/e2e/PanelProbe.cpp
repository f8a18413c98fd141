// Answers whether a screenshot shows the panel in a given state, for the end-to-end test:
//   lyrabar_e2e_probe SHOT.png STATE...      every state must hold:
//     playing | paused | idle | menu | nomenu | highlighted | onerow | tworows | narrow | wide
//   lyrabar_e2e_probe --menu-changed A.png B.png
//     the menu's picture changed from A to B while the bar stayed as it was
//   lyrabar_e2e_probe --resized A.png B.png
//     the item's text takes another width in B than in A, and no menu hangs below the bar in B
// Prints what it saw; exits 0 when the picture matches, 1 when not, 2 on bad use.
#include <cstdio>
#include <cstring>

#include "PanelPicture.h"

namespace {

// The widest the item may be at the smallest width setting, with a pixel of slack.
constexpr int kNarrowWidth = 211;

bool matches(const PanelPicture& picture, const char* state, int width) {
  const bool bar = picture.barIsPlainAndExactlyThick() && picture.barGrey() > 200 &&
                   picture.barGrey() < 250 && picture.plainLeftOfDark();
  const bool black = picture.darkest() < 40;
  const bool atRightEnd = picture.darkRight() >= width - 30;
  const int extent = picture.darkRight() - picture.darkLeft() + 1;
  if (std::strcmp(state, "playing") == 0) {
    return bar && black && atRightEnd && extent > 40 && !picture.pauseBarsAtDarkLeft();
  }
  if (std::strcmp(state, "paused") == 0) {
    return bar && black && atRightEnd && extent > 40 && picture.pauseBarsAtDarkLeft();
  }
  if (std::strcmp(state, "idle") == 0) {
    return bar && black && atRightEnd && extent <= 16 && !picture.pauseBarsAtDarkLeft();
  }
  if (std::strcmp(state, "menu") == 0) return picture.menuBelowBar();
  if (std::strcmp(state, "nomenu") == 0) return !picture.menuBelowBar();
  if (std::strcmp(state, "highlighted") == 0) return picture.highlightedAtRightEnd();
  if (std::strcmp(state, "onerow") == 0) return picture.textBands() == 1;
  if (std::strcmp(state, "tworows") == 0) return picture.textBands() == 2;
  if (std::strcmp(state, "narrow") == 0) return extent > 40 && extent <= kNarrowWidth;
  if (std::strcmp(state, "wide") == 0) return extent > kNarrowWidth;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--menu-changed") == 0) {
    const PanelPicture before{QImage(QString::fromLocal8Bit(argv[2]))};
    const PanelPicture after{QImage(QString::fromLocal8Bit(argv[3]))};
    if (!before.isUsable() || !after.isUsable()) return 2;
    const bool barStill = before.sameBarAs(after);
    const bool menuChanged = !before.sameMenuAs(after);
    std::printf("bar %s, menu %s\n", barStill ? "unchanged" : "changed",
                menuChanged ? "changed" : "unchanged");
    return barStill && menuChanged ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--resized") == 0) {
    const PanelPicture before{QImage(QString::fromLocal8Bit(argv[2]))};
    const PanelPicture after{QImage(QString::fromLocal8Bit(argv[3]))};
    if (!before.isUsable() || !after.isUsable()) return 2;
    const int widthBefore = before.darkRight() - before.darkLeft() + 1;
    const int widthAfter = after.darkRight() - after.darkLeft() + 1;
    std::printf("%d wide, then %d wide; %s\n", widthBefore, widthAfter,
                after.menuBelowBar() ? "a menu below" : "nothing below");
    return widthAfter != widthBefore && after.darkLeft() >= 0 && !after.menuBelowBar() ? 0 : 1;
  }
  if (argc < 3) {
    std::fprintf(
        stderr,
        "usage: %s SHOT.png STATE... | --menu-changed A.png B.png | --resized A.png B.png\n",
        argv[0]);
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  const PanelPicture picture(image);
  std::printf("%s\n", picture.describe().c_str());
  if (!picture.isUsable()) return 2;
  for (int i = 2; i < argc; ++i) {
    if (!matches(picture, argv[i], image.width())) return 1;
  }
  return 0;
}
