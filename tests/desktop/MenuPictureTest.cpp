#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/x11/QtMenuMirror.h"
#include "platform/desktop/x11/X11Desktop.h"
#include "tests/unit/AppDelegateFixture.h"

namespace platform {
namespace {

// A picture of a menu as it is drawn on screen, with the rectangle of each line in it.
struct Picture {
  QImage image;
  std::vector<QRect> lines;
};

// Columns [left, right] of a picture.
struct Span {
  int left;
  int right;
  int width() const { return right - left + 1; }
};

// The words in a line's picture, left to right: runs of columns with ink (a pixel unlike the
// line's top-left one), apart where more than a few columns in a row have none, as a space
// leaves and no gap inside a word does.
std::vector<Span> wordsOf(const QImage& line) {
  constexpr int kWordGap = 3;
  const QRgb background = line.pixel(0, 0);
  const auto inked = [&](int x) {
    for (int y = 0; y < line.height(); ++y) {
      const QRgb pixel = line.pixel(x, y);
      const int difference = std::abs(qRed(pixel) - qRed(background)) +
                             std::abs(qGreen(pixel) - qGreen(background)) +
                             std::abs(qBlue(pixel) - qBlue(background));
      if (difference > 60) return true;
    }
    return false;
  };
  std::vector<Span> words;
  int blank = kWordGap + 1;
  for (int x = 0; x < line.width(); ++x) {
    if (!inked(x)) {
      ++blank;
      continue;
    }
    if (blank > kWordGap || words.empty()) {
      words.push_back({x, x});
    } else {
      words.back().right = x;
    }
    blank = 0;
  }
  return words;
}

// Opens the mirror's menu, as the desktop shows it, and takes its picture.
Picture openAndGrab(QtMenuMirror& mirror) {
  QMenu& qmenu = mirror.qmenu();
  qmenu.popup(QPoint(0, 0));
  QApplication::processEvents();
  Picture picture{qmenu.grab().toImage().convertToFormat(QImage::Format_RGB32), {}};
  picture.image.setDevicePixelRatio(1);
  const double ratio = qmenu.devicePixelRatioF();
  for (QAction* action : qmenu.actions()) {
    const QRect r = qmenu.actionGeometry(action);
    picture.lines.push_back(
        QRect(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
              QPoint(int((r.right() + 1) * ratio) - 1, int((r.bottom() + 1) * ratio) - 1)));
  }
  return picture;
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(QRgb pixel) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
         0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isRed(QRgb pixel) {
  return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// What a line shows: the strongest contrast of any pixel but the icon's against the line's
// background (its most common colour), and how many pixels show the icon's own red.
struct Looks {
  double textContrast = 1;
  int redPixels = 0;
};

Looks looksOf(const QImage& picture, const QRect& rect) {
  std::map<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) ++counts[picture.pixel(x, y)];
  }
  QRgb background = 0;
  int most = 0;
  for (const auto& [colour, count] : counts) {
    if (count > most) background = colour, most = count;
  }
  Looks looks;
  for (const auto& [colour, count] : counts) {
    if (isRed(colour)) {
      looks.redPixels += count;
    } else {
      looks.textContrast = std::max(looks.textContrast, contrast(colour, background));
    }
  }
  return looks;
}

std::shared_ptr<const Image> redSquare() {
  const int side = MenuItem::kIconSize;
  return std::make_shared<const Image>(side, side,
                                       std::vector<std::uint32_t>(side * side, 0xFFFF0000u));
}

// The program's own menu, with a track and its cover, in the desktop's light or dark scheme as
// the X11 desktop applies it.
class ProgramMenuPicture : public AppDelegate {
 protected:
  ~ProgramMenuPicture() override {
    QApplication::setStyle(QStyleFactory::create(styleBefore));
    QApplication::setPalette(paletteBefore);
  }
  const QString styleBefore = QApplication::style()->name();
  const QPalette paletteBefore = QApplication::palette();
};

TEST_F(ProgramMenuPicture, TrackAndTimeLinesAreDrawnInTheTextColourInBothSchemes) {
  playing();
  start();
  postPlayerInfo({{"Name", Value("Evening Sine")},
                  {"Artist", Value("Test Tones")},
                  {"Album", Value("Generated Sounds")}});
  // Set as the cover's reader sets it, which its own tests follow from the player's notice.
  menu().items()[0]->setImage(redSquare());
  X11Desktop desktop;
  desktop.applicationStarted();

  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    desktop.applyColorScheme(dark);
    openMenu();
    QtMenuMirror mirror(*interface->menu());
    const Picture picture = openAndGrab(mirror);
    const QList<QAction*> actions = mirror.qmenu().actions();
    const auto line = [&](const QString& start) {
      const auto found = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) {
        return action->text().startsWith(start);
      });
      EXPECT_NE(found, actions.end()) << start.toStdString();
      return std::size_t(found - actions.begin());
    };
    const std::size_t time = line(QStringLiteral("1:23 (-2:15)"));
    const std::size_t version = line(QStringLiteral("Lyrabar "));
    if (HasFailure()) return;

    for (const std::size_t informational : {std::size_t{0}, std::size_t{1}, std::size_t{2}, time}) {
      SCOPED_TRACE(actions[int(informational)]->text().toStdString());
      EXPECT_FALSE(actions[int(informational)]->isEnabled()) << "nothing to choose";
      EXPECT_GE(looksOf(picture.image, picture.lines[informational]).textContrast, 4.5);
    }
    EXPECT_GT(looksOf(picture.image, picture.lines[0]).redPixels,
              MenuItem::kIconSize * MenuItem::kIconSize / 2);
    // A disabled line of the same menu, the version line, is drawn as the track lines were.
    EXPECT_LT(looksOf(picture.image, picture.lines[version]).textContrast, 4.5);
    // The menu itself is light or dark as the strip is.
    const QColor background =
        picture.image.pixelColor(picture.lines[time].center().x(), picture.lines[time].top() + 1);
    EXPECT_EQ(background.lightness() < 128, dark) << background.name().toStdString();
    mirror.qmenu().hide();
    closeMenu();
  }
}

TEST_F(ProgramMenuPicture, TheFirstRunQuestionTakesTheSchemeToo) {
  X11Desktop desktop;
  desktop.applicationStarted();
  for (const bool dark : {true, false}) {
    desktop.applyColorScheme(dark);
    QMessageBox box;
    box.setText(QStringLiteral("Start Lyrabar at login?"));
    box.addButton(QMessageBox::Yes);
    const QImage picture = box.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(2, 2)).lightness() < 128, dark) << dark;
  }
}

TEST(MenuPictureTest, AnInformationalLineKeepsItsIconsColoursAndIsNeverHighlighted) {
  Menu menu;
  auto informational = std::make_shared<MenuItem>("Song", "");
  informational->setInformational(true);
  informational->setImage(redSquare());
  menu.addItem(informational);
  auto dimmed = std::make_shared<MenuItem>("Song", "");
  dimmed->setImage(redSquare());
  menu.addItem(dimmed);
  menu.update();
  QtMenuMirror mirror(menu);
  const Picture before = openAndGrab(mirror);
  EXPECT_GT(looksOf(before.image, before.lines[0]).redPixels, 0);
  EXPECT_EQ(looksOf(before.image, before.lines[1]).redPixels, 0) << "a dimmed icon is grey";

  QMenu& qmenu = mirror.qmenu();
  qmenu.setActiveAction(qmenu.actions()[0]);
  QImage after = qmenu.grab().toImage().convertToFormat(QImage::Format_RGB32);
  after.setDevicePixelRatio(1);
  EXPECT_EQ(after, before.image);
  qmenu.hide();
}

TEST(MenuPictureTest, ALineThatBeginsRightToLeftIsLaidOutRightToLeft) {
  // Right to left, "שלום abc" reads from the right: the Latin word stands at the left, as the
  // left-to-right "abc שלום" puts it. Left to right, the Hebrew word would come first.
  Menu menu;
  menu.addItem(std::make_shared<MenuItem>("\u05E9\u05DC\u05D5\u05DD abc", ""));
  menu.addItem(std::make_shared<MenuItem>("abc \u05E9\u05DC\u05D5\u05DD", ""));
  QtMenuMirror mirror(menu);
  const Picture picture = openAndGrab(mirror);
  ASSERT_EQ(picture.lines.size(), 2u);
  // Inside the lines, clear of the menu's frame above the first and below the last.
  const QImage first = picture.image.copy(picture.lines[0].adjusted(2, 2, -2, -2));
  const QImage second = picture.image.copy(picture.lines[1].adjusted(2, 2, -2, -2));
  ASSERT_GT(looksOf(picture.image, picture.lines[0]).textContrast, 1.5) << "the line shows text";
  // The same words in the same places, to a pixel or two: glyphs may fall on other fractions
  // of a pixel in the two directions, so the pictures need not be equal.
  const std::vector<Span> words = wordsOf(first);
  ASSERT_EQ(words.size(), 2u) << "the Latin and the Hebrew word apart";
  const std::vector<Span> expected = wordsOf(second);
  ASSERT_EQ(expected.size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_NEAR(words[i].left, expected[i].left, 2) << "word " << i;
    EXPECT_NEAR(words[i].right, expected[i].right, 2) << "word " << i;
  }
  ASSERT_GT(std::abs(words[0].width() - words[1].width()), 4) << "words told apart by their widths";
  mirror.qmenu().hide();
}

}  // namespace
}  // namespace platform
