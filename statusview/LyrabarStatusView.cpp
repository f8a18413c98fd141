/*
 * Composes the current track's texts into styled rows, sizes the status view around them and
 * paints them, scrolling rows that are too wide. Display settings and track updates are stored
 * first; updateAppearance then builds the rows, and updateBounds measures them, sets the frame and
 * starts or stops the timer. That order matters, because widths come from the rows and drawing
 * reads the frame. A timer step only moves the scroll offsets and asks for a redraw.
 */
#include "statusview/LyrabarStatusView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/GreyBitmapContext.h"
#include "platform/graphics/MutableAttributedString.h"
#include "platform/interface/StatusBar.h"
#include "statusview/AttributedStringAdditions.h"

namespace {

// Offsets up to zero draw the row at rest, so starting at -90 holds it still for 90 steps, about
// three seconds, before it moves.
constexpr double kScrollRestart = -90;
constexpr double kScrollGap = 20;
constexpr double kScrollInterval = 1.0 / 30.0;

// A text's length, with an absent text as long as an empty one.
std::size_t textLength(const LyrabarStatusView::Text& text) {
  return text ? text->size() : 0;
}

// An absent new text never equals anything, not even an absent old one.
bool isEqualText(const LyrabarStatusView::Text& newText, const LyrabarStatusView::Text& oldText) {
  return newText && oldText && *newText == *oldText;
}

std::size_t rowLength(const LyrabarStatusView::Row& row) {
  return row ? row->length() : 0;
}

LyrabarStatusView::Row styledIn(const std::string& text, std::int64_t flags,
                                const platform::StatusBarAppearance& look) {
  return std::make_shared<const platform::AttributedString>(
      AttributedStringAdditions::menuBarAttributedString(text, flags, look));
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += separator;
    result += parts[i];
  }
  return result;
}

// A frame dimension as whole pixels, fraction dropped; nothing for less than one pixel.
std::size_t wholePixels(double dimension) {
  // Tested before the conversion, since casting NaN, an infinity or a negative value to an
  // unsigned integer is undefined. 22.7 gives 22 and 0.9 gives 0.
  return (std::isfinite(dimension) && dimension >= 1) ? std::size_t(dimension) : 0;
}

}  // namespace

// The loop is kept by reference and must outlive the view.
LyrabarStatusView::LyrabarStatusView(platform::RunLoop& runLoop) : mRunLoop(runLoop) {}

LyrabarStatusView::~LyrabarStatusView() {
  mStatusItem.reset();
  mArtist.reset();
  mName.reset();
  mAlbum.reset();
  mTopRow.reset();
  mBottomRow.reset();
  mAlphaMask.reset();
  // The timer's callback captures this, so it must not fire once the view is gone.
  if (mScrollTimer) {
    mScrollTimer->invalidate();
    mScrollTimer.reset();
  }
}

void LyrabarStatusView::setStatusItem(std::shared_ptr<platform::StatusItem> statusItem) {
  mStatusItem = std::move(statusItem);
}

void LyrabarStatusView::resetScrollOffsets() {
  mTopRowScrollOffset = kScrollRestart;
  mBottomRowScrollOffset = kScrollRestart;
}

void LyrabarStatusView::setHighlighted(bool highlighted) {
  // The scroll offsets stay as they are: only colours change, so a moving row carries on from
  // where it is.
  mHighlighted = highlighted;
  updateAppearance();
}

void LyrabarStatusView::setViewStyle(std::int32_t viewStyle) {
  mViewStyle = viewStyle;
  resetScrollOffsets();
  updateAppearance();
}

void LyrabarStatusView::setMaxWidth(double maxWidth) {
  mMaxWidth = maxWidth;
  resetScrollOffsets();
  updateAppearance();
}

void LyrabarStatusView::setShowArtist(bool showArtist) {
  mShowArtist = showArtist;
  resetScrollOffsets();
  updateAppearance();
}

void LyrabarStatusView::setShowAlbum(bool showAlbum) {
  mShowAlbum = showAlbum;
  resetScrollOffsets();
  updateAppearance();
}

void LyrabarStatusView::setShowArtistShowAlbumViewStyle(bool showArtist, bool showAlbum,
                                                        std::int32_t viewStyle) {
  mShowArtist = showArtist;
  mShowAlbum = showAlbum;
  mViewStyle = viewStyle;
  resetScrollOffsets();
  updateAppearance();
}

void LyrabarStatusView::setShouldScroll(bool shouldScroll) {
  // Setting the same value again must not throw a moving row back to its start.
  if (shouldScroll == mShouldScroll) return;
  // Stopped here because updateBounds leaves a running timer alone when a row is too wide,
  // scrolling is off and the view is not resting.
  if (!shouldScroll) stopScrolling();
  mShouldScroll = shouldScroll;
  resetScrollOffsets();
  updateAppearance();
}

void LyrabarStatusView::setScrollWhilePaused(bool scrollWhilePaused) {
  if (scrollWhilePaused == mScrollWhilePaused) return;
  mScrollWhilePaused = scrollWhilePaused;
  // The row texts do not depend on this setting, so only the timer decision is made again.
  updateBounds();
}

void LyrabarStatusView::updateTrackInfo(const TrackInfo& trackInfo) {
  const Text artist = trackInfo.artist();
  const Text name = trackInfo.name();
  const Text album = trackInfo.album();
  const Text stream = trackInfo.streamTitle();
  const Text state = trackInfo.playerState();

  // An absent or empty state matches neither word and shows no pause icon.
  mShowPauseIcon = state == "Stopped" || state == "Paused";
  mPlayerState = state;
  mIsStream = stream.has_value();

  // A stream shows what it plays now as the title and the station's name below it.
  const Text shownName = stream ? stream : name;
  const Text shownAlbum = stream ? name : album;

  // Compared before storing, so the comparison is against the previous update's texts.
  if (isScrolling()) {
    if (!isEqualText(artist, this->artist()) || !isEqualText(shownName, this->name()) ||
        !isEqualText(shownAlbum, this->album())) {
      resetScrollOffsets();
    }
  }

  setArtist(artist);
  setName(shownName);
  setAlbum(shownAlbum);
  updateAppearance();
}

void LyrabarStatusView::mouseDown(const platform::MouseEvent&) {
  if (mStatusItem) {
    if (auto menu = mStatusItem->menu()) mStatusItem->popUpStatusItemMenu(*menu);
  }
  setNeedsDisplay(true);
}

void LyrabarStatusView::rightMouseDown(const platform::MouseEvent& event) {
  mouseDown(event);
}

void LyrabarStatusView::updateAppearance() {
  // A part counts only when it is switched on and has text, so no separator is ever placed beside
  // an empty one.
  const bool artistShown = mShowArtist && textLength(mArtist) > 0;
  const std::size_t titleLength = textLength(mName);
  const bool albumShown = mShowAlbum && textLength(mAlbum) > 0;
  // The flags are distinct bits, so adding them combines them: highlighted, small and bold give 1
  // + 8 + 2 = 11.
  const std::int64_t h = mHighlighted ? std::int64_t{MenuBarTextHighlighted} : 0;
  const platform::StatusBarAppearance look = appearance();
  const auto styled = [&look](const std::string& text, std::int64_t flags) {
    return styledIn(text, flags, look);
  };

  // Only the two-line style fills this row again; a row left from that style would otherwise still
  // be measured and drawn.
  setBottomRow(nullptr);

  if (titleLength == 0) {
    // The icon stays off until the next updateTrackInfo sets it from the player state, even if a
    // title is set before then.
    mShowPauseIcon = false;
    setTopRow(styled("\u266B", h));
  } else if (mViewStyle == ViewStyleTwoLine) {
    setTopRow(styled(*mName, h + MenuBarTextSmall + MenuBarTextBold));
    std::vector<std::string> parts;
    if (artistShown) parts.push_back(*mArtist);
    if (albumShown) parts.push_back(*mAlbum);
    // With neither artist nor album this row exists but has length zero, which makes drawRect
    // centre the title as a single row.
    setBottomRow(styled(joined(parts, " \u2014 "), h + MenuBarTextSmall));
  } else if (mViewStyle == ViewStyleOneLine) {
    // Title, artist and album are styled separately and then appended, because one styled string
    // made by styledIn carries a single font and colour.
    std::vector<Row> segments{styled(*mName, h + MenuBarTextBold)};
    if (artistShown) segments.push_back(styled(*mArtist, h));
    if (albumShown) segments.push_back(styled(*mAlbum, h + MenuBarTextDimmed));
    platform::MutableAttributedString row;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (i > 0) row.appendAttributedString(*styled("  ", h));
      row.appendAttributedString(*segments[i]);
    }
    setTopRow(std::make_shared<const platform::AttributedString>(row.copy()));
  } else {
    std::vector<std::string> parts{*mName};
    if (artistShown) parts.push_back(*mArtist);
    if (albumShown) parts.push_back(*mAlbum);
    setTopRow(styled(joined(parts, " \u2014 "), h));
  }

  updateBounds();
  // A copy: the observer may replace itself.
  if (const std::function<void()> observer = mAppearanceObserver) observer();
}

void LyrabarStatusView::viewDidChangeEffectiveAppearance() {
  updateAppearance();
}

platform::StatusBarAppearance LyrabarStatusView::appearance() const {
  return mStatusItem ? mStatusItem->statusBar()->appearance() : platform::StatusBarAppearance{};
}

void LyrabarStatusView::updateBounds() {
  const double height = mStatusItem ? mStatusItem->statusBar()->thickness() : 0;
  const double topWidth = mTopRow ? mTopRow->size().width : 0;
  const double bottomWidth = mBottomRow ? mBottomRow->size().width : 0;

  // The 10 is a margin of 5 on each side, the same 5 that drawTextRow and the edge mask use.
  double width = std::max(topWidth, bottomWidth) + 10;
  // A cap of zero or less means no cap. It applies before the pause icon's 13 is added: a row 150
  // wide under a cap of 100 gets a view of 100, or 113 with the icon, and 90 for text either way,
  // so it scrolls.
  if (mMaxWidth > 0) width = std::min(mMaxWidth, width);
  double margins = 10;
  if (mShowPauseIcon) {
    width += 13;
    margins = 23;
  }
  const double available = width - margins;

  mScrollTopRow = topWidth > available;
  mScrollBottomRow = bottomWidth > available;

  // Resting costs nothing: no timer wakes the program until the state changes.
  const bool resting = mShowPauseIcon && !mScrollWhilePaused;
  if (mShouldScroll && !resting && (mScrollTopRow || mScrollBottomRow)) {
    if (!isScrolling()) startScrolling();
  } else if (resting && isScrolling()) {
    stopScrolling();
    // A paused row shows its beginning, and on resuming waits through the full delay again.
    resetScrollOffsets();
  } else if (!mScrollTopRow && !mScrollBottomRow) {
    if (isScrolling()) stopScrolling();
  }

  setFrame(platform::Rect::make(0, 0, width, height));
  setNeedsDisplay(true);
}

void LyrabarStatusView::startScrolling() {
  // A second timer would overwrite the only handle to the first, which could then no longer be
  // stopped from here.
  if (mScrollTimer) return;
  mScrollTimer =
      mRunLoop.scheduledTimer(kScrollInterval, true, platform::TimerMode::Default,
                              [this](platform::Timer& timer) { scrollTimerFired(timer); });
}

void LyrabarStatusView::stopScrolling() {
  if (!mScrollTimer) return;
  mScrollTimer->invalidate();
  mScrollTimer.reset();
}

void LyrabarStatusView::scrollTimerFired(platform::Timer&) {
  if (mScrollTopRow && mTopRow) {
    // Each row advances and wraps by its own width. One 150 wide restarts at 170, so a cycle from
    // -90 takes 260 steps, just under nine seconds.
    mTopRowScrollOffset += 1;
    if (mTopRowScrollOffset >= mTopRow->size().width + kScrollGap)
      mTopRowScrollOffset = kScrollRestart;
  }
  if (mScrollBottomRow && mBottomRow) {
    mBottomRowScrollOffset += 1;
    if (mBottomRowScrollOffset >= mBottomRow->size().width + kScrollGap) {
      mBottomRowScrollOffset = kScrollRestart;
    }
  }
  setNeedsDisplay(true);
}

void LyrabarStatusView::drawRect(platform::GraphicsContext& context, const platform::Rect&) {
  // The background comes before the saved state, so neither shadow nor clip touches it.
  if (mStatusItem) mStatusItem->drawStatusBarBackground(context, bounds(), mHighlighted);

  // Keeps the font smoothing, shadow and clip set below from outlasting this call.
  context.saveGraphicsState();
  context.setShouldSmoothFonts(false);
  if (!mHighlighted) {
    // The shared shadow, in the colour that suits the bar's scheme.
    platform::Shadow shadow = menuBarShadow();
    shadow.shadowColor = appearance().shadow;
    context.setShadow(shadow);
  }

  double leftEdge = 5;
  if (mShowPauseIcon) {
    // Drawn before the mask is set, because the mask blacks out the strip the icon stands in.
    drawPauseIcon(context);
    // The icon's bars end at 13, and another 5 separates them from the text.
    leftEdge = 18;
  }

  // Two rows get fixed heights; otherwise -1 tells drawTextRow to centre the one that has text.
  const bool twoRows = rowLength(mTopRow) != 0 && rowLength(mBottomRow) != 0;

  setEdgeMask(context);
  drawTextRow(context, mTopRow, leftEdge, twoRows ? 11 : -1, mTopRowScrollOffset);
  drawTextRow(context, mBottomRow, leftEdge, twoRows ? 1 : -1, mBottomRowScrollOffset);

  context.restoreGraphicsState();
}

void LyrabarStatusView::drawTextRow(platform::GraphicsContext& context, const Row& row,
                                    double leftEdge, double yPosition, double scrollOffset) {
  // Also covers a null row, so the row can be dereferenced below.
  if (rowLength(row) == 0) return;
  const platform::Rect frame = this->frame();
  const double rightEdge = frame.size.width - 5;
  const platform::Size size = row->size();
  const double offset = scrollOffset > 0 ? scrollOffset : 0;
  // A row 15 high in a frame of 22 gives 3.5, rounded up to 4, plus 1: y is 5.
  const double y =
      yPosition < 0 ? std::ceil((frame.size.height - size.height) * 0.5) + 1 : yPosition;
  // A row that fits is set against the right edge, one that does not starts at the left. In a
  // frame of 100 with a left edge of 5, a row 60 wide starts at 35 and one 150 wide at 5.
  const double restX = rightEdge - size.width > leftEdge ? rightEdge - size.width : leftEdge;
  const double x = std::floor(restX - offset);
  row->drawAtPoint({x, y}, context);
  // The second copy follows the first across the gap. It reaches the resting place just as the
  // offset hits the wrap point, so the restart shows no jump.
  if (offset != 0) row->drawAtPoint({x + size.width + kScrollGap, y}, context);
}

void LyrabarStatusView::drawPauseIcon(platform::GraphicsContext& context) {
  const platform::StatusBarAppearance look = appearance();
  context.setFillColor(mHighlighted ? look.highlightedText : look.text);
  context.fillRect(platform::Rect::make(5, 7, 3, 9));
  context.fillRect(platform::Rect::make(10, 7, 3, 9));
}

const platform::Shadow& LyrabarStatusView::menuBarShadow() {
  static std::optional<platform::Shadow> shared;
  // Built on the first call and then shared by reference, which is why drawRect recolours a copy.
  if (!shared) {
    shared.emplace();
    shared->shadowColor = platform::Color::deviceWhite(1.0, 0.25);
    shared->shadowOffset = platform::Size{0, -1};
    shared->shadowBlurRadius = 0;
  }
  return *shared;
}

// The mask is kept between draws, so scrolling steps, which change neither the frame nor the icon,
// reuse it.
void LyrabarStatusView::setEdgeMask(platform::GraphicsContext& context) {
  const platform::Rect frame = this->frame();
  // A fractional or non-numeric frame size never matches the mask's whole pixels: rebuilt.
  if (!mAlphaMask || double(mAlphaMask->width()) != frame.size.width ||
      double(mAlphaMask->height()) != frame.size.height ||
      mAlphaMaskAccountsForPauseIcon != mShowPauseIcon) {
    generateEdgeMask();
  }
  context.clipToMask(bounds(), mAlphaMask.get());
}

void LyrabarStatusView::generateEdgeMask() {
  const platform::Rect frame = this->frame();
  const std::size_t pixelWidth = wholePixels(frame.size.width);
  const std::size_t pixelHeight = wholePixels(frame.size.height);
  const bool accountsForPauseIcon = mShowPauseIcon;

  // Less than a pixel gives no bitmap; the clip then lets no text through.
  std::unique_ptr<platform::GreyBitmapContext> bitmap =
      platform::GreyBitmapContext::create(pixelWidth, pixelHeight);
  if (bitmap) {
    // White lets text through and black hides it: all is filled white first, then the margins are
    // painted black over it.
    bitmap->setGrayFillColor(1.0, 1.0);
    bitmap->fillRect(bounds());
    bitmap->setGrayFillColor(0.0, 1.0);
    bitmap->fillRect(platform::Rect::make(frame.size.width - 5, 0, 5, frame.size.height));
    const double extra = accountsForPauseIcon ? 13 : 0;
    // The strip ends where drawRect starts the text, at 5 or 18. In a view 113 wide with the icon,
    // text shows from 18 to 108, the 90 that updateBounds allowed.
    bitmap->fillRect(platform::Rect::make(0, 0, 5 + extra, frame.size.height));
  }

  mAlphaMask = bitmap ? bitmap->createImage() : nullptr;
  // Recorded with the mask so setEdgeMask can tell when the icon has come or gone, even if the
  // frame size is the same.
  mAlphaMaskAccountsForPauseIcon = mShowPauseIcon;
}
