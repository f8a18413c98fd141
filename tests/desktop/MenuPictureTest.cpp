#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/x11/MenuMirror.h"

namespace platform {
namespace {

// The menu as it is drawn on screen, read back pixel by pixel.
class MenuPictureTest : public ::testing::Test {
 protected:
  std::shared_ptr<MenuItem> line(const std::string& title) {
    // No command: the menu's validation disables it.
    auto item = std::make_shared<MenuItem>(title, "");
    menu.addItem(item);
    return item;
  }

  // Opens the mirror's menu and takes its picture, and the rectangle of each line in it.
  QImage openAndGrab() {
    menu.update();
    mirror = std::make_unique<MenuMirror>(menu);
    QMenu& qmenu = mirror->qmenu();
    qmenu.popup(QPoint(0, 0));
    QApplication::processEvents();
    QImage picture = qmenu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture.setDevicePixelRatio(1);
    const double ratio = qmenu.devicePixelRatioF();
    rects.clear();
    for (QAction* action : qmenu.actions()) {
      const QRect r = qmenu.actionGeometry(action);
      rects.push_back(
          QRect(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
                QPoint(int((r.right() + 1) * ratio) - 1, int((r.bottom() + 1) * ratio) - 1)));
    }
    return picture;
  }

  void TearDown() override {
    if (mirror) mirror->qmenu().hide();
  }

  Menu menu;
  std::unique_ptr<MenuMirror> mirror;
  std::vector<QRect> rects;
};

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

TEST_F(MenuPictureTest, AnInformationalLineIsDrawnInTheTextColourAndItsIconInItsOwn) {
  auto informational = line("Informational Song Title");
  informational->setInformational(true);
  informational->setImage(redSquare());
  auto dimmed = line("Dimmed Song Title");
  dimmed->setImage(redSquare());

  const QImage picture = openAndGrab();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FALSE(informational->isEnabled()) << "still nothing to choose";
  EXPECT_FALSE(mirror->qmenu().actions()[0]->isEnabled());

  const Looks read = looksOf(picture, rects[0]);
  EXPECT_GE(read.textContrast, 4.5);
  EXPECT_GT(read.redPixels, MenuItem::kIconSize * MenuItem::kIconSize / 2);
  // The same line without the mark is the dimmed one this replaces: faint text, a grey icon.
  const Looks faint = looksOf(picture, rects[1]);
  EXPECT_LT(faint.textContrast, 4.5);
  EXPECT_EQ(faint.redPixels, 0);
}

TEST_F(MenuPictureTest, AnInformationalLineIsNeverHighlighted) {
  auto informational = line("Song");
  informational->setInformational(true);
  const QImage before = openAndGrab();
  QMenu& qmenu = mirror->qmenu();
  qmenu.setActiveAction(qmenu.actions()[0]);
  QImage after = qmenu.grab().toImage().convertToFormat(QImage::Format_RGB32);
  after.setDevicePixelRatio(1);
  EXPECT_EQ(after, before);
}

TEST_F(MenuPictureTest, ALineThatBeginsRightToLeftIsLaidOutRightToLeft) {
  // Right to left, "שלום abc" reads from the right: the Latin word stands at the left, as the
  // left-to-right "abc שלום" puts it. Left to right, the Hebrew word would come first.
  line("\u05E9\u05DC\u05D5\u05DD abc");
  line("abc \u05E9\u05DC\u05D5\u05DD");
  const QImage picture = openAndGrab();
  ASSERT_EQ(rects.size(), 2u);
  // Inside the lines, clear of the menu's frame above the first and below the last.
  const QImage first = picture.copy(rects[0].adjusted(2, 2, -2, -2));
  const QImage second = picture.copy(rects[1].adjusted(2, 2, -2, -2));
  ASSERT_GT(looksOf(picture, rects[0]).textContrast, 1.5) << "the line shows text";
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace platform
