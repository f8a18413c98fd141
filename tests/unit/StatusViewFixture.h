#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"
#include "statusview/AttributedStringAdditions.h"
#include "statusview/LyrabarStatusView.h"
#include "support/TrackInfo.h"
#include "tests/doubles/ManualClock.h"

// A status view in an in-memory bar, set up as the controller sets it up, on a hand-driven clock.
class StatusViewFixture : public ::testing::Test {
 protected:
  StatusViewFixture() {
    item = bar.statusItemWithLength(platform::StatusItem::kVariableLength);
    view = std::make_shared<LyrabarStatusView>(runLoop);
    view->setStatusItem(item);
    view->setViewStyle(ViewStyleOneLine);
    view->setMaxWidth(500);
    view->setShowArtist(true);
    view->setShowAlbum(false);
    view->setShouldScroll(true);
    item->setView(view);
  }

  static TrackInfo track(std::optional<std::string> name, std::optional<std::string> artist = {},
                         std::optional<std::string> album = {}, std::string state = "") {
    platform::Dictionary record;
    record.set("Player State", state);
    if (name) record.set("Name", *name);
    if (artist) record.set("Artist", *artist);
    if (album) record.set("Album", *album);
    return TrackInfo(record);
  }

  // Width of a text as the view composes a one-row part of it.
  static double widthOf(const std::string& text, std::int64_t flags) {
    return AttributedStringAdditions::menuBarAttributedString(text, flags).size().width;
  }

  double width() const { return view->frame().size.width; }

  // One scroll step per call, through the run loop.
  void step(int count = 1) {
    for (int i = 0; i < count; ++i) clock.advance(1.0 / 30.0, runLoop);
  }

  // A title whose bold row is wider than the view allows, with the cap given.
  void showScrollingTitle(double cap = 200) {
    view->setMaxWidth(cap);
    view->updateTrackInfo(track(longTitle, "Artist", "Album"));
    ASSERT_TRUE(view->isScrolling());
  }

  // Two rows: a short title over an artist line wider than the cap, so only the bottom row
  // scrolls and its offset is the only one that moves.
  void showScrollingBottomRow(double cap = 200) {
    view->setShowArtistShowAlbumViewStyle(true, true, ViewStyleTwoLine);
    view->setMaxWidth(cap);
    view->updateTrackInfo(track("Title", longTitle, "Album"));
    ASSERT_TRUE(view->scrollsBottomRow());
    ASSERT_FALSE(view->scrollsTopRow());
    ASSERT_TRUE(view->isScrolling());
  }

  const std::string longTitle =
      "An Exceedingly Long Title That Never Fits Into Two Hundred Points Of Menu Bar";

  platform::ManualClock clock;
  platform::RunLoop runLoop{clock};
  platform::StatusBar bar;
  std::shared_ptr<platform::StatusItem> item;
  std::shared_ptr<LyrabarStatusView> view;
};
