/*
 * Ties menu action strings to the delegate operations that perform them and to the functions that
 * read their check marks and availability. find() turns an action into one of these objects;
 * perform then needs a delegate to be invoked on, and the readings take one as argument. The
 * readings keep no state: each asks the delegate for its status view or login controller at the
 * moment of the call, so a mark follows changes made elsewhere. Commands that only act leave isOn
 * null, and toggleScrollWhilePaused alone has an isEnabled.
 */
#include "app/ControllerCommand.h"

#include "app/LyrabarAppDelegate.h"
#include "app/ViewWidths.h"

namespace {

using Delegate = LyrabarAppDelegate;

const LyrabarStatusView& view(const Delegate& delegate) {
  // Dereferenced without a check, so a reading that goes through here may run only once the
  // delegate has its status view.
  return *delegate.statusView();
}

bool twoLine(const Delegate& delegate) {
  return view(delegate).viewStyle() == ViewStyleTwoLine;
}

// Whether the view shows the artist and the album as given, in one row or two.
template <bool artist, bool album, bool stacked>
bool showsLayout(const Delegate& delegate) {
  // All three must match, so at most one of the five layout commands is marked. The album without
  // the artist, in one row, matches none of them and leaves all five unmarked.
  return view(delegate).showArtist() == artist && view(delegate).showAlbum() == album &&
         twoLine(delegate) == stacked;
}

}  // namespace

const ControllerCommand ControllerCommand::trackElapsedTime{"trackElapsedTime:",
                                                            &Delegate::trackElapsedTime};
// The lambda captures nothing, which is what lets it convert to the plain function pointer a
// Reading is; state has to come in through the delegate.
const ControllerCommand ControllerCommand::toggleShowArtist{
    "toggleShowArtist:", &Delegate::toggleShowArtist,
    [](const Delegate& delegate) { return view(delegate).showArtist(); }};
const ControllerCommand ControllerCommand::toggleShowAlbum{
    "toggleShowAlbum:", &Delegate::toggleShowAlbum,
    [](const Delegate& delegate) { return view(delegate).showAlbum(); }};
// Reads the rows alone, so this mark can show together with that of a stacked layout.
const ControllerCommand ControllerCommand::toggleTwoLineDisplay{
    "toggleTwoLineDisplay:", &Delegate::toggleTwoLineDisplay, &twoLine};
// The template arguments fix the layout at compile time, which gives each layout a function of its
// own with Reading's signature.
const ControllerCommand ControllerCommand::setTitleOnly{"setTitleOnly:", &Delegate::setTitleOnly,
                                                        &showsLayout<false, false, false>};
const ControllerCommand ControllerCommand::setTitleAndArtist{
    "setTitleAndArtist:", &Delegate::setTitleAndArtist, &showsLayout<true, false, false>};
const ControllerCommand ControllerCommand::setTitleArtistAlbum{
    "setTitleArtistAlbum:", &Delegate::setTitleArtistAlbum, &showsLayout<true, true, false>};
const ControllerCommand ControllerCommand::setTitleAndArtistStacked{
    "setTitleAndArtistStacked:", &Delegate::setTitleAndArtistStacked,
    &showsLayout<true, false, true>};
const ControllerCommand ControllerCommand::setTitleArtistAlbumStacked{
    "setTitleArtistAlbumStacked:", &Delegate::setTitleArtistAlbumStacked,
    &showsLayout<true, true, true>};
const ControllerCommand ControllerCommand::toggleScrollLongText{
    "toggleScrollLongText:", &Delegate::toggleScrollLongText,
    [](const Delegate& delegate) { return view(delegate).shouldScroll(); }};
// It says how text scrolls, so it has nothing to say while none does.
const ControllerCommand ControllerCommand::toggleScrollWhilePaused{
    "toggleScrollWhilePaused:", &Delegate::toggleScrollWhilePaused,
    [](const Delegate& delegate) { return view(delegate).scrollsWhilePaused(); },
    [](const Delegate& delegate) { return view(delegate).shouldScroll(); }};
// The comparison is exact: a width that is none of the three constants leaves all three size
// commands unmarked.
const ControllerCommand ControllerCommand::setLargeViewWidth{
    "setLargeViewWidth:", &Delegate::setLargeViewWidth,
    [](const Delegate& delegate) { return view(delegate).maxWidth() == ViewWidths::kLarge; }};
const ControllerCommand ControllerCommand::setMediumViewWidth{
    "setMediumViewWidth:", &Delegate::setMediumViewWidth,
    [](const Delegate& delegate) { return view(delegate).maxWidth() == ViewWidths::kMedium; }};
const ControllerCommand ControllerCommand::setSmallViewWidth{
    "setSmallViewWidth:", &Delegate::setSmallViewWidth,
    [](const Delegate& delegate) { return view(delegate).maxWidth() == ViewWidths::kSmall; }};
const ControllerCommand ControllerCommand::toggleLaunchAtLogin{
    "toggleLaunchAtLogin:", &Delegate::toggleLaunchAtLogin, [](const Delegate& delegate) {
      const LaunchAtLoginController* controller = delegate.launchAtLoginController();
      // Without a controller the mark reads as off. The null test has to come first, since the
      // call goes through the pointer.
      return controller != nullptr && controller->launchAtLogin();
    }};
const ControllerCommand ControllerCommand::launchITunes{"launchITunes:", &Delegate::launchITunes};

// Compares characters, the trailing colon included: "toggleShowArtist:" finds its command,
// "toggleShowArtist" gives null. The result points at a static object, so the caller never frees
// it.
const ControllerCommand* ControllerCommand::find(std::string_view action) {
  // Kept by hand: a command that is declared and defined but not listed here still compiles, yet
  // find() answers null for it.
  static const ControllerCommand* const kAll[] = {&trackElapsedTime,
                                                  &toggleShowArtist,
                                                  &toggleShowAlbum,
                                                  &toggleTwoLineDisplay,
                                                  &setTitleOnly,
                                                  &setTitleAndArtist,
                                                  &setTitleArtistAlbum,
                                                  &setTitleAndArtistStacked,
                                                  &setTitleArtistAlbumStacked,
                                                  &toggleScrollLongText,
                                                  &toggleScrollWhilePaused,
                                                  &setLargeViewWidth,
                                                  &setMediumViewWidth,
                                                  &setSmallViewWidth,
                                                  &toggleLaunchAtLogin,
                                                  &launchITunes};
  for (const ControllerCommand* command : kAll) {
    if (command->action == action) return command;
  }
  return nullptr;
}
