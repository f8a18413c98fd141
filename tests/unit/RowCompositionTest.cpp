/*
 * Checks the rows of styled text that a status view builds from a track: which parts appear, how
 * they are joined, their size, weight and opacity, and when the pause symbol shows. A
 * parameterised suite feeds a table of styles, flags and texts to the view and compares the rows,
 * as described by describeRuns(), with the expected lists. The other tests cover a missing title,
 * texts that contain separators themselves, and the highlight.
 */
#include <gtest/gtest.h>

#include "StatusViewFixture.h"

namespace {

using RowComposition = StatusViewFixture;

// A run as "text|size|bold|alpha", enough to tell the styles apart.
std::vector<std::string> describeRuns(const LyrabarStatusView::Row& row) {
  std::vector<std::string> runs;
  // A missing row and a row without runs both give an empty list, so callers that care about the
  // difference must test the pointer themselves.
  if (!row) return runs;
  for (const auto& run : row->runs()) {
    const auto& a = run.attributes;
    // Size and alpha are cut to whole numbers, the alpha in tenths: "T|12|b|10" is the text T at
    // 12 points, bold and fully opaque.
    runs.push_back(run.text + "|" + std::to_string(int(a.font.pointSize())) + "|" +
                   (a.font.isBold() ? "b" : "r") + "|" +
                   std::to_string(int(a.foregroundColor.alpha * 10)));
  }
  return runs;
}

struct RowCase {
  std::int32_t style;
  bool showArtist;
  bool showAlbum;
  std::optional<std::string> artist;
  std::optional<std::string> album;
  std::vector<std::string> top;
  std::optional<std::vector<std::string>> bottom;  // absent row: nullopt
};

class RowsOfEveryStyle : public StatusViewFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowsOfEveryStyle, PartsAreJoinedWithoutEmptyPartsOrDoubledSeparators) {
  const RowCase& c = GetParam();
  view->setShowArtistShowAlbumViewStyle(c.showArtist, c.showAlbum, c.style);
  view->updateTrackInfo(track("T", c.artist, c.album));
  EXPECT_EQ(describeRuns(view->topRow()), c.top);
  if (c.bottom) {
    // The pointer is checked first because describeRuns() would show a missing row as an empty
    // list, and the last case of the table would then pass without any bottom row.
    ASSERT_NE(view->bottomRow(), nullptr);
    EXPECT_EQ(describeRuns(view->bottomRow()), *c.bottom);
  } else {
    EXPECT_EQ(view->bottomRow(), nullptr);
  }
}

const std::string kDash = " \u2014 ";

// For the bottom row a bare {} is an empty optional, meaning no row at all, while
// std::vector<std::string>{} is a row that exists but has no runs. Style 0 parts its runs with two
// spaces, the joined rows use kDash inside a single run.
INSTANTIATE_TEST_SUITE_P(
    Styles, RowsOfEveryStyle,
    ::testing::Values(
        RowCase{0,
                true,
                true,
                "A",
                "L",
                {"T|12|b|10", "  |12|r|10", "A|12|r|10", "  |12|r|10", "L|12|r|6"},
                {}},
        RowCase{0, false, false, "A", "L", {"T|12|b|10"}, {}},
        // An empty artist is left out with its separator.
        RowCase{0, true, true, "", "L", {"T|12|b|10", "  |12|r|10", "L|12|r|6"}, {}},
        RowCase{0, true, true, std::nullopt, std::nullopt, {"T|12|b|10"}, {}},
        RowCase{1, true, true, "A", "L", {"T" + kDash + "A" + kDash + "L|12|r|10"}, {}},
        RowCase{1, false, true, "A", "L", {"T" + kDash + "L|12|r|10"}, {}},
        RowCase{1, true, true, "A", "", {"T" + kDash + "A|12|r|10"}, {}},
        // Any style but 0 and 2 is the plain joined row.
        RowCase{3, true, false, "A", "L", {"T" + kDash + "A|12|r|10"}, {}},
        RowCase{-1, true, false, "A", "L", {"T" + kDash + "A|12|r|10"}, {}},
        RowCase{2,
                true,
                true,
                "A",
                "L",
                {"T|9|b|10"},
                std::vector<std::string>{"A" + kDash + "L|9|r|10"}},
        RowCase{2, false, true, "A", "L", {"T|9|b|10"}, std::vector<std::string>{"L|9|r|10"}},
        RowCase{2, true, true, "", "L", {"T|9|b|10"}, std::vector<std::string>{"L|9|r|10"}},
        // Nothing below the title: a present but empty row.
        RowCase{2, false, false, "A", "L", {"T|9|b|10"}, std::vector<std::string>{}}));

TEST_F(RowComposition, NoTitleGivesTheNoteInEveryStyleAndDropsThePauseSymbol) {
  for (std::int32_t style : {0, 1, 2, 7}) {
    // An empty and an absent title must behave alike.
    for (const std::optional<std::string>& title :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
      view->setViewStyle(style);
      view->updateTrackInfo(track(title, "Artist", "Album", "Paused"));
      // The note is 12 points and regular even in style 2, where a title would be 9 points and
      // bold, and that style's bottom row goes away too.
      EXPECT_EQ(describeRuns(view->topRow()), std::vector<std::string>{"\u266B|12|r|10"});
      EXPECT_EQ(view->bottomRow(), nullptr);
      EXPECT_FALSE(view->showsPauseIcon());
    }
  }
}

TEST_F(RowComposition, PauseSymbolStaysOffAfterAnEmptyTitleUntilTheNextTrackUpdate) {
  view->updateTrackInfo(track("", "Artist", std::nullopt, "Paused"));
  // Neither a changed option nor the highlight may bring the symbol back, although the track is
  // still paused.
  view->setShowAlbum(true);
  view->setHighlighted(true);
  EXPECT_FALSE(view->showsPauseIcon());
  view->updateTrackInfo(track("Title", "Artist", std::nullopt, "Paused"));
  EXPECT_TRUE(view->showsPauseIcon());
}

TEST_F(RowComposition, TextsAreUsedAsTheyStand) {
  view->setShowArtistShowAlbumViewStyle(true, false, ViewStyleOneLinePlain);
  // The title holds the separator and the artist a double space; neither is split, trimmed or
  // collapsed when the parts are joined.
  view->updateTrackInfo(track("A \u2014 B", "C  D"));
  EXPECT_EQ(view->topRow()->string(), "A \u2014 B \u2014 C  D");
}

TEST_F(RowComposition, HighlightTurnsEveryRowWhiteWithoutChangingWidths) {
  view->setShowArtistShowAlbumViewStyle(true, true, ViewStyleTwoLine);
  view->updateTrackInfo(track("Title", "Artist", "Album"));
  // The widths are taken before the highlight, to be compared exactly with those after it.
  const double topWidth = view->topRow()->size().width;
  const double bottomWidth = view->bottomRow()->size().width;
  const double frameWidth = width();

  view->setHighlighted(true);
  for (const auto& row : {view->topRow(), view->bottomRow()}) {
    for (const auto& run : row->runs()) EXPECT_EQ(run.attributes.foregroundColor.red, 1.0);
  }
  EXPECT_EQ(view->topRow()->size().width, topWidth);
  EXPECT_EQ(view->bottomRow()->size().width, bottomWidth);
  EXPECT_EQ(width(), frameWidth);
}

}  // namespace
