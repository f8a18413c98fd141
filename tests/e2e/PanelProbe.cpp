// Answers whether a screenshot shows the panel in a given state, for the end-to-end test:
//   lyrabar_e2e_probe SHOT.png playing|paused|idle|menu|nomenu
// Prints what it saw; exits 0 when the picture matches, 1 when not, 2 on bad use.
#include <cstdio>
#include <cstring>

#include "PanelPicture.h"

namespace {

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
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SHOT.png playing|paused|idle|menu|nomenu\n", argv[0]);
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  const PanelPicture picture(image);
  std::printf("%s\n", picture.describe().c_str());
  if (!picture.isUsable()) return 2;
  return matches(picture, argv[2], image.width()) ? 0 : 1;
}
