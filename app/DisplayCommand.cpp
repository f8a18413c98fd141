/*
 * Binds the display commands' action strings to DisplayOptions operations and to readings of the
 * status view. Validation looks a command up with find() and calls its readings with the view;
 * dispatch looks it up the same way and invokes perform on the options object. The marks come from
 * the view and not from the stored settings, so they tell what the strip shows at that moment.
 */
#include "app/DisplayCommand.h"

#include "app/DisplayOptions.h"
#include "app/ViewWidths.h"

namespace {

using View = LyrabarStatusView;

bool twoLine(const View& view) {
  return view.viewStyle() == ViewStyleTwoLine;
}

// Whether the view shows the artist and the album as given, in one row or two.
template <bool artist, bool album, bool stacked>
bool showsLayout(const View& view) {
  // The comparison covers the whole layout: with artist on, album off and two rows, only
  // setTitleAndArtistStacked is marked. Two rows with neither artist nor album match no layout
  // command.
  return view.showArtist() == artist && view.showAlbum() == album && twoLine(view) == stacked;
}

}  // namespace

// A command must have an isOn, since validation calls it without a null test; isEnabled may be
// left out.
const DisplayCommand DisplayCommand::toggleShowArtist{
    "toggleShowArtist:", &DisplayOptions::toggleShowArtist,
    [](const View& view) { return view.showArtist(); }};
const DisplayCommand DisplayCommand::toggleShowAlbum{
    "toggleShowAlbum:", &DisplayOptions::toggleShowAlbum,
    [](const View& view) { return view.showAlbum(); }};
// Shares its test with showsLayout, so this mark and the stacked layouts' marks cannot disagree
// about the rows.
const DisplayCommand DisplayCommand::toggleTwoLineDisplay{
    "toggleTwoLineDisplay:", &DisplayOptions::toggleTwoLineDisplay, &twoLine};
const DisplayCommand DisplayCommand::setTitleOnly{"setTitleOnly:", &DisplayOptions::setTitleOnly,
                                                  &showsLayout<false, false, false>};
const DisplayCommand DisplayCommand::setTitleAndArtist{
    "setTitleAndArtist:", &DisplayOptions::setTitleAndArtist, &showsLayout<true, false, false>};
const DisplayCommand DisplayCommand::setTitleArtistAlbum{
    "setTitleArtistAlbum:", &DisplayOptions::setTitleArtistAlbum, &showsLayout<true, true, false>};
const DisplayCommand DisplayCommand::setTitleAndArtistStacked{
    "setTitleAndArtistStacked:", &DisplayOptions::setTitleAndArtistStacked,
    &showsLayout<true, false, true>};
const DisplayCommand DisplayCommand::setTitleArtistAlbumStacked{
    "setTitleArtistAlbumStacked:", &DisplayOptions::setTitleArtistAlbumStacked,
    &showsLayout<true, true, true>};
const DisplayCommand DisplayCommand::toggleScrollLongText{
    "toggleScrollLongText:", &DisplayOptions::toggleScrollLongText,
    [](const View& view) { return view.shouldScroll(); }};
// It says how text scrolls, so it has nothing to say while none does.
const DisplayCommand DisplayCommand::toggleScrollWhilePaused{
    "toggleScrollWhilePaused:", &DisplayOptions::toggleScrollWhilePaused,
    [](const View& view) { return view.scrollsWhilePaused(); },
    [](const View& view) { return view.shouldScroll(); }};
// The three size commands compare the view's width for equality with the constants their
// operations set. A width in between marks none of them.
const DisplayCommand DisplayCommand::setLargeViewWidth{
    "setLargeViewWidth:", &DisplayOptions::setLargeViewWidth,
    [](const View& view) { return view.maxWidth() == ViewWidths::kLarge; }};
const DisplayCommand DisplayCommand::setMediumViewWidth{
    "setMediumViewWidth:", &DisplayOptions::setMediumViewWidth,
    [](const View& view) { return view.maxWidth() == ViewWidths::kMedium; }};
const DisplayCommand DisplayCommand::setSmallViewWidth{
    "setSmallViewWidth:", &DisplayOptions::setSmallViewWidth,
    [](const View& view) { return view.maxWidth() == ViewWidths::kSmall; }};

const DisplayCommand* DisplayCommand::find(std::string_view action) {
  // Holds addresses, not copies, so find() returns the very objects that the class declares. A new
  // command has to be added here as well, or validation and dispatch will not recognise its
  // action.
  static const DisplayCommand* const kAll[] = {
      &toggleShowArtist,         &toggleShowAlbum,
      &toggleTwoLineDisplay,     &setTitleOnly,
      &setTitleAndArtist,        &setTitleArtistAlbum,
      &setTitleAndArtistStacked, &setTitleArtistAlbumStacked,
      &toggleScrollLongText,     &toggleScrollWhilePaused,
      &setLargeViewWidth,        &setMediumViewWidth,
      &setSmallViewWidth};
  for (const DisplayCommand* command : kAll) {
    if (command->action == action) return command;
  }
  // Reached for an empty action or one that belongs to another menu target; callers have to test
  // for null.
  return nullptr;
}
