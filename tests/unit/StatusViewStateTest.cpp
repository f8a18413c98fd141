/*
 * Checks what the status view keeps from a track record and which changes send its scroll back to
 * the start. The tests feed records through updateTrackInfo or call a setter, then read the view's
 * state. In the scroll tests a restarted row stands at -90 and one step() moves it by 1, so
 * step(100) leaves it at 10. A positive offset therefore proves that the row has moved since its
 * last restart, and -90 after a change proves that the change restarted it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StatusViewFixture.h"
#include "platform/interface/Menu.h"
#include "tests/doubles/RecordingGraphicsContext.h"

namespace {

using StatusViewState = StatusViewFixture;

// The comparison takes case and spaces into account: "paused" and "Paused " with a trailing space
// show no icon, and neither does a record without the state.
TEST_F(StatusViewState, PauseSymbolOnlyForTheExactStoppedAndPausedStates) {
  const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
      {"Paused", true},  {"Stopped", true},  {"", false},        {"Playing", false},
      {"paused", false}, {"STOPPED", false}, {"Paused ", false}, {std::nullopt, false}};
  for (const auto& [state, paused] : cases) {
    // Built by hand because track() sets "Player State" in any case, while the last case needs the
    // key to be missing.
    platform::Dictionary record{{"Name", platform::Value("Song")}};
    if (state) record.set("Player State", *state);
    view->updateTrackInfo(TrackInfo(record));
    EXPECT_EQ(view->showsPauseIcon(), paused) << state.value_or("(missing)");
  }
}

// The first record fills the view and raises the pause icon, so anything left over from it would
// show after the empty one. The row does not become empty: it falls back to the note sign.
TEST_F(StatusViewState, AbsentRecordEmptiesTheView) {
  view->updateTrackInfo(track("Song", "Artist", "Album", "Paused"));
  view->updateTrackInfo(TrackInfo());
  EXPECT_FALSE(view->showsPauseIcon());
  EXPECT_FALSE(view->isStream());
  EXPECT_EQ(view->artist(), std::nullopt);
  EXPECT_EQ(view->name(), std::nullopt);
  EXPECT_EQ(view->album(), std::nullopt);
  EXPECT_EQ(view->topRow()->string(), "\u266B");
}

// With a stream title present, the record's own album is dropped and the station name moves into
// its place; the artist stays where it was.
TEST_F(StatusViewState, StreamTitleBecomesTheTitleAndTheNameTakesTheAlbumsPlace) {
  platform::Dictionary record{{"Name", platform::Value("Radio Station")},
                              {"Artist", platform::Value("Host")},
                              {"Album", platform::Value("Ignored Album")},
                              {"Stream Title", platform::Value("Now On Air")}};
  view->updateTrackInfo(TrackInfo(record));
  EXPECT_TRUE(view->isStream());
  EXPECT_EQ(view->name(), "Now On Air");
  EXPECT_EQ(view->album(), "Radio Station");
  EXPECT_EQ(view->artist(), "Host");
}

// The presence of the key makes a stream, not its content. The empty title is not replaced by the
// station name, and a view with nothing but the note shows no pause icon even though the state is
// "Paused".
TEST_F(StatusViewState, EmptyStreamTitleCountsAsAStreamAndShowsTheNote) {
  platform::Dictionary record{{"Name", platform::Value("Radio Station")},
                              {"Stream Title", platform::Value("")},
                              {"Player State", platform::Value("Paused")}};
  view->updateTrackInfo(TrackInfo(record));
  EXPECT_TRUE(view->isStream());
  EXPECT_EQ(view->topRow()->string(), "\u266B");
  EXPECT_FALSE(view->showsPauseIcon());
}

// Numbers and booleans are not turned into text: 42 does not become the title "42". With neither
// name nor artist left, the row falls back to the note.
TEST_F(StatusViewState, PayloadValuesOfOtherTypesReadAsAbsent) {
  platform::Dictionary record{{"Name", platform::Value(42)},
                              {"Artist", platform::Value(true)},
                              {"Player State", platform::Value(1.5)}};
  view->updateTrackInfo(TrackInfo(record));
  EXPECT_EQ(view->name(), std::nullopt);
  EXPECT_EQ(view->artist(), std::nullopt);
  EXPECT_FALSE(view->showsPauseIcon());
  EXPECT_EQ(view->topRow()->string(), "\u266B");
}

// The position survives an update only if name, artist and album all equal the earlier ones. The
// steps before an update move the row off -90, as otherwise a restart could not be told from a row
// that never moved.
TEST_F(StatusViewState, WhileScrollingOnlyChangedTextsRestartTheRows) {
  showScrollingTitle();
  step(100);
  ASSERT_EQ(view->topRowScrollOffset(), 10);

  // Play to pause with the same texts keeps the position.
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
  EXPECT_EQ(view->topRowScrollOffset(), 10);

  // An absent text never equals the old one, even an absent one.
  step(5);
  view->updateTrackInfo(track(longTitle, std::nullopt, "Album"));
  EXPECT_EQ(view->topRowScrollOffset(), -90);
  // -90 + 95 = 5, so the -90 expected next can only come from a restart.
  step(95);
  view->updateTrackInfo(track(longTitle, std::nullopt, "Album"));
  EXPECT_EQ(view->topRowScrollOffset(), -90);

  // A change in a text that is not even shown counts too.
  view->updateTrackInfo(track(longTitle, "Artist", "Album"));
  // The update above brought the artist back and so restarted the row as well; these steps take it
  // to 5 before the album alone changes.
  step(95);
  view->updateTrackInfo(track(longTitle, "Artist", "Other Album"));
  EXPECT_EQ(view->topRowScrollOffset(), -90);
  EXPECT_EQ(view->bottomRowScrollOffset(), -90);
}

// The same rule with the bottom row moving. The top row fits its width and stays at -90
// throughout, so the bottom offset carries the proof.
TEST_F(StatusViewState, InTwoRowsAChangedTextRestartsTheScrollingBottomRow) {
  showScrollingBottomRow();
  step(100);
  ASSERT_EQ(view->bottomRowScrollOffset(), 10);
  ASSERT_EQ(view->topRowScrollOffset(), -90);

  // Only the player state differs here, so the row stays at 10.
  view->updateTrackInfo(track("Title", longTitle, "Album", "Paused"));
  EXPECT_EQ(view->bottomRowScrollOffset(), 10);

  // Each record differs from the one before in one text only.
  const std::vector<TrackInfo> changes = {track("Other Title", longTitle, "Album"),
                                          track("Other Title", longTitle + " II", "Album"),
                                          track("Other Title", longTitle + " II", "Other Album")};
  // The first round goes on from 10 and the later ones from -90, which is why the check before the
  // update asks for a positive offset and not for a fixed number.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    step(100);
    ASSERT_GT(view->bottomRowScrollOffset(), 0) << i;
    view->updateTrackInfo(changes[i]);
    EXPECT_EQ(view->bottomRowScrollOffset(), -90) << i;
    EXPECT_EQ(view->topRowScrollOffset(), -90) << i;
  }
}

// One setter call and whether it must send the top row back to -90; the name labels failures and
// also picks out setHighlighted in the check on new rows.
struct SetterCase {
  const char* name;
  std::function<void(LyrabarStatusView&)> apply;
  bool resets;
};

// The setters write back the value the view already has, so a restart comes from the call itself
// and not from a difference. Only setHighlighted really changes its value, and it still keeps the
// position.
TEST_F(StatusViewState, WhichSettersRestartTheScrollEvenWithAnUnchangedValue) {
  const std::vector<SetterCase> cases = {
      {"setViewStyle", [](auto& v) { v.setViewStyle(v.viewStyle()); }, true},
      {"setMaxWidth", [](auto& v) { v.setMaxWidth(v.maxWidth()); }, true},
      {"setShowArtist", [](auto& v) { v.setShowArtist(v.showArtist()); }, true},
      {"setShowAlbum", [](auto& v) { v.setShowAlbum(v.showAlbum()); }, true},
      {"setShowArtistShowAlbumViewStyle",
       [](auto& v) {
         v.setShowArtistShowAlbumViewStyle(v.showArtist(), v.showAlbum(), v.viewStyle());
       },
       true},
      {"setHighlighted", [](auto& v) { v.setHighlighted(!v.highlighted()); }, false},
      {"setShouldScroll unchanged", [](auto& v) { v.setShouldScroll(v.shouldScroll()); }, false},
  };
  showScrollingTitle();
  // The cases share one view, so a case that keeps the offset hands it on to the next.
  for (const auto& c : cases) {
    step(100);
    const double before = view->topRowScrollOffset();
    ASSERT_GT(before, 0) << c.name;
    // The text is the same before and after, so the comparison below tells by identity whether a
    // new row was made.
    const auto rowBefore = view->topRow();
    c.apply(*view);
    EXPECT_EQ(view->topRowScrollOffset(), c.resets ? -90 : before) << c.name;
    // Every setter but the unchanged scroll switch composes the rows anew.
    EXPECT_EQ(view->topRow() != rowBefore, c.resets || std::string(c.name) == "setHighlighted")
        << c.name;
  }
}

// Switching off does not freeze the row where it was: it goes from 10 back to -90 and stays there
// while the clock runs on. Switching on again counts from that start, so 91 steps give -90 + 91 =
// 1.
TEST_F(StatusViewState, SwitchingScrollingOffStopsTheTimerAndOnStartsItAgain) {
  showScrollingTitle();
  step(100);
  view->setShouldScroll(false);
  EXPECT_FALSE(view->isScrolling());
  EXPECT_TRUE(view->scrollsTopRow());  // still too wide, only not moving
  EXPECT_EQ(view->topRowScrollOffset(), -90);
  step(100);
  EXPECT_EQ(view->topRowScrollOffset(), -90);

  view->setShouldScroll(true);
  EXPECT_TRUE(view->isScrolling());
  step(91);
  EXPECT_EQ(view->topRowScrollOffset(), 1);
}

// Opens and closes at once in a bar without a screen, but the delegate sees both.
class RecordingDelegate : public platform::MenuDelegate {
 public:
  void menuWillOpen(platform::Menu&) override { events.push_back("open"); }
  void menuDidClose(platform::Menu&) override { events.push_back("close"); }
  std::vector<std::string> events;
};

// The view is drawn before each click, so that a redraw still pending from earlier cannot pass for
// the one the click asks for. The order of events shows that the first menu was closed before the
// second opened.
TEST_F(StatusViewState, EitherButtonOpensTheItemsMenuAndRedrawsAfterwards) {
  auto menu = std::make_shared<platform::Menu>();
  RecordingDelegate delegate;
  menu->setDelegate(&delegate);
  item->setMenu(menu);

  view->display(*std::make_unique<platform::RecordingGraphicsContext>());
  view->mouseDown({platform::MouseButton::Left, {3, 3}});
  EXPECT_TRUE(view->needsDisplay());
  view->display(*std::make_unique<platform::RecordingGraphicsContext>());
  view->rightMouseDown({platform::MouseButton::Right, {3, 3}});
  EXPECT_TRUE(view->needsDisplay());
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close", "open", "close"}));
}

}  // namespace
