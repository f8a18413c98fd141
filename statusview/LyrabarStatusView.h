#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GreyImage.h"
#include "platform/graphics/Shadow.h"
#include "platform/interface/StatusBarAppearance.h"
#include "platform/interface/StatusItem.h"
#include "platform/interface/View.h"
#include "support/TrackInfo.h"

// View styles; any other value is composed like ViewStyleOneLinePlain.
enum ViewStyle : std::int32_t {
  ViewStyleOneLine = 0,
  ViewStyleOneLinePlain = 1,
  ViewStyleTwoLine = 2,
};

// The view in the status item: the current track's title, artist and album in one or two
// styled rows, a pause symbol while the player is paused or stopped, sideways scrolling of rows
// too wide for the width cap (unless told to rest while paused), and the status menu on a click.
// Its scroll timer runs on the run loop it is given, in the default mode only.
class LyrabarStatusView : public platform::View {
 public:
  using Row = std::shared_ptr<const platform::AttributedString>;
  using Text = std::optional<std::string>;

  explicit LyrabarStatusView(platform::RunLoop& runLoop);
  ~LyrabarStatusView() override;

  std::shared_ptr<platform::StatusItem> statusItem() const { return mStatusItem; }
  void setStatusItem(std::shared_ptr<platform::StatusItem> statusItem);
  bool highlighted() const { return mHighlighted; }
  void setHighlighted(bool highlighted);
  std::int32_t viewStyle() const { return mViewStyle; }
  void setViewStyle(std::int32_t viewStyle);
  double maxWidth() const { return mMaxWidth; }
  void setMaxWidth(double maxWidth);
  bool showArtist() const { return mShowArtist; }
  void setShowArtist(bool showArtist);
  bool showAlbum() const { return mShowAlbum; }
  void setShowAlbum(bool showAlbum);
  // The three display values at once, re-composing once.
  void setShowArtistShowAlbumViewStyle(bool showArtist, bool showAlbum, std::int32_t viewStyle);
  bool shouldScroll() const { return mShouldScroll; }
  void setShouldScroll(bool shouldScroll);
  // Off, the rows rest at their start while the pause symbol shows, with no timer running.
  bool scrollsWhilePaused() const { return mScrollWhilePaused; }
  void setScrollWhilePaused(bool scrollWhilePaused);

  const Text& artist() const { return mArtist; }
  void setArtist(Text artist) { mArtist = std::move(artist); }
  const Text& name() const { return mName; }
  void setName(Text name) { mName = std::move(name); }
  const Text& album() const { return mAlbum; }
  void setAlbum(Text album) { mAlbum = std::move(album); }
  // The player's state as last told: "Playing", "Paused", "Stopped", or empty or absent.
  const Text& playerState() const { return mPlayerState; }
  const Row& topRow() const { return mTopRow; }
  void setTopRow(Row topRow) { mTopRow = std::move(topRow); }
  const Row& bottomRow() const { return mBottomRow; }
  void setBottomRow(Row bottomRow) { mBottomRow = std::move(bottomRow); }

  void updateTrackInfo(const TrackInfo& trackInfo);
  // Run whenever the rows are composed anew (never for a scrolling step): what the view shows may
  // have changed.
  void setAppearanceObserver(std::function<void()> observer) {
    mAppearanceObserver = std::move(observer);
  }
  void mouseDown(const platform::MouseEvent& event) override;
  void rightMouseDown(const platform::MouseEvent& event) override;

  // Row composition.
  void updateAppearance();
  // The rows are composed again in the colours of the bar's new scheme.
  void viewDidChangeEffectiveAppearance() override;
  // The look of the bar the view stands in; the light one before it has an item.
  platform::StatusBarAppearance appearance() const;

  // Sizing and scrolling.
  void updateBounds();
  bool isScrolling() const { return mScrollTimer != nullptr; }
  void startScrolling();
  void stopScrolling();
  void scrollTimerFired(platform::Timer& timer);

  // Drawing.
  void drawRect(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;
  void drawTextRow(platform::GraphicsContext& context, const Row& row, double leftEdge,
                   double yPosition, double scrollOffset);
  void drawPauseIcon(platform::GraphicsContext& context);
  static const platform::Shadow& menuBarShadow();

  // The text clip.
  void setEdgeMask(platform::GraphicsContext& context);
  void generateEdgeMask();

  // Read-only views of the internal state, for tests and benchmarks.
  bool showsPauseIcon() const { return mShowPauseIcon; }
  // Whether the item shows only the note, having no title to show.
  bool showsNoteOnly() const { return !mName || mName->empty(); }
  bool isStream() const { return mIsStream; }
  double topRowScrollOffset() const { return mTopRowScrollOffset; }
  double bottomRowScrollOffset() const { return mBottomRowScrollOffset; }
  bool scrollsTopRow() const { return mScrollTopRow; }
  bool scrollsBottomRow() const { return mScrollBottomRow; }
  const std::shared_ptr<const platform::GreyImage>& alphaMask() const { return mAlphaMask; }
  bool alphaMaskAccountsForPauseIcon() const { return mAlphaMaskAccountsForPauseIcon; }

 private:
  void resetScrollOffsets();

  platform::RunLoop& mRunLoop;

  std::shared_ptr<platform::StatusItem> mStatusItem;
  std::function<void()> mAppearanceObserver;
  bool mHighlighted = false;
  std::int32_t mViewStyle = 0;
  double mMaxWidth = 0;
  bool mShowArtist = false;
  bool mShowAlbum = false;
  bool mShouldScroll = false;
  bool mScrollWhilePaused = true;
  bool mShowPauseIcon = false;
  bool mIsStream = false;
  Text mArtist;
  Text mName;
  Text mAlbum;
  Text mPlayerState;
  Row mTopRow;
  Row mBottomRow;
  double mTopRowScrollOffset = 0;
  double mBottomRowScrollOffset = 0;
  bool mScrollTopRow = false;
  bool mScrollBottomRow = false;
  std::shared_ptr<platform::Timer> mScrollTimer;
  std::shared_ptr<const platform::GreyImage> mAlphaMask;
  bool mAlphaMaskAccountsForPauseIcon = false;
};
