#pragma once

#include <string>

#include <QImage>

// Reads a screenshot of the screen's top edge the way a person looks at the panel: the bar's
// colour and thickness, where the dark (text) pixels are, whether two pause bars open the view,
// and whether a menu hangs below the bar. Knows nothing of how the program draws.
class PanelPicture {
 public:
  static constexpr int kThickness = 22;

  explicit PanelPicture(QImage image);

  bool isUsable() const;
  // The bar's grey, taken at its far left where no item reaches.
  int barGrey() const;
  // Whether the rows of the bar, and only they, carry the bar's colour at the left end.
  bool barIsPlainAndExactlyThick() const;
  // Columns holding dark pixels inside the bar; -1 when none.
  int darkLeft() const { return mDarkLeft; }
  int darkRight() const { return mDarkRight; }
  int darkest() const { return mDarkest; }
  // Everything left of the dark pixels is plain bar.
  bool plainLeftOfDark() const;
  // Two solid bars, 3 wide and 9 high with a gap of 2, starting at the leftmost dark column,
  // rows 6..14, with the lighter shadow row under them.
  bool pauseBarsAtDarkLeft() const;
  // Something other than the empty root window shows under the bar.
  bool menuBelowBar() const;
  // The selection colour (blue well above red) fills the item's end of the bar.
  bool highlightedAtRightEnd() const;
  // Bands of rows that hold dark pixels inside the bar: one for a single row of text, two for
  // stacked rows.
  int textBands() const;
  // Whether the bar, or the area below it where the menu hangs, looks the same in both pictures.
  bool sameBarAs(const PanelPicture& other) const;
  bool sameMenuAs(const PanelPicture& other) const;

  std::string describe() const;

 private:
  int grey(int x, int y) const;
  bool isDark(int x, int y) const { return grey(x, y) < 100; }
  bool isSolid(int x, int y) const { return grey(x, y) < 60; }

  QImage mImage;
  int mDarkLeft = -1;
  int mDarkRight = -1;
  int mDarkest = 255;
};
