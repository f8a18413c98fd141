/*
 * Carries display options between the settings and the status view, in both directions. Menu
 * commands change the view first and then store what the view reports, while
 * applyStoredViewOptions() reads the settings back onto the view. A lookup in DisplayCommand
 * connects menu items to these operations, for validating as well as for performing.
 * registerDefaults() should run before the options are first applied, and setView() before any
 * command is called directly.
 */
#include "app/DisplayOptions.h"

#include <cstdint>
#include <string>

#include "app/DisplayCommand.h"
#include "app/ViewWidths.h"

namespace {

// Used for both adding and removing observers, which keeps the two matched. An option stored under
// a key missing here would not be noticed when it changes.
constexpr const char* kKeys[] = {
    DisplayOptions::kViewStyleKey,  DisplayOptions::kMaxWidthKey,
    DisplayOptions::kShowArtistKey, DisplayOptions::kShowAlbumKey,
    DisplayOptions::kScrollKey,     DisplayOptions::kScrollWhilePausedKey};

}  // namespace

DisplayOptions::~DisplayOptions() {
  // The observers are registered under this object's address, so they go with it. The settings are
  // held by reference and must still exist here.
  for (const char* key : kKeys) mDefaults.removeObserver(this, key);
}

void DisplayOptions::registerDefaults() {
  // With these values alone the strip shows title and artist at the large width, and long text
  // scrolls, also while paused.
  mDefaults.registerDefaults(
      platform::Dictionary{{kViewStyleKey, platform::Value(0)},
                           {kMaxWidthKey, platform::Value(ViewWidths::kLarge)},
                           {kShowArtistKey, platform::Value(true)},
                           {kShowAlbumKey, platform::Value(false)},
                           {kScrollKey, platform::Value(true)},
                           {kScrollWhilePausedKey, platform::Value(true)}});
}

void DisplayOptions::applyStoredViewOptions() {
  // Lets a settings notice arrive before a view is given or after it has been taken away with
  // setView(nullptr).
  if (!mView) return;
  mView->setViewStyle(std::int32_t(mDefaults.integerForKey(kViewStyleKey)));
  mView->setMaxWidth(ViewWidths::readableStoredWidth(mDefaults.doubleForKey(kMaxWidthKey)));
  mView->setShowArtist(mDefaults.boolForKey(kShowArtistKey));
  mView->setShowAlbum(mDefaults.boolForKey(kShowAlbumKey));
  mView->setShouldScroll(mDefaults.boolForKey(kScrollKey));
  mView->setScrollWhilePaused(mDefaults.boolForKey(kScrollWhilePausedKey));
}

void DisplayOptions::observe(std::function<void()> changed) {
  for (const char* key : kKeys) {
    mDefaults.addObserver(this, key,
                          [changed](const std::string&, platform::KeyValueObservable::Phase phase) {
                            // Notices of other phases are dropped, so changed runs when the new
                            // value can already be read.
                            if (phase == platform::KeyValueObservable::Phase::DidChange) changed();
                          });
  }
}

void DisplayOptions::toggleShowArtist(platform::MenuItem*) {
  mView->setShowArtist(!mView->showArtist());
  mDefaults.setBool(mView->showArtist(), kShowArtistKey);
}

void DisplayOptions::toggleShowAlbum(platform::MenuItem*) {
  mView->setShowAlbum(!mView->showAlbum());
  mDefaults.setBool(mView->showAlbum(), kShowAlbumKey);
}

// Toggling twice does not always lead back: from the title alone in one row, the first call gives
// two rows and turns the artist on, and the second returns to one row with the artist still shown.
void DisplayOptions::toggleTwoLineDisplay(platform::MenuItem*) {
  mView->setViewStyle(mView->viewStyle() == ViewStyleTwoLine ? ViewStyleOneLine : ViewStyleTwoLine);
  mDefaults.setInteger(mView->viewStyle(), kViewStyleKey);
  // The artist comes back on in either direction: a stacked layout without it has no second row.
  if (!mView->showArtist()) toggleShowArtist(nullptr);
}

void DisplayOptions::writeDisplayPreference() {
  mDefaults.setBool(mView->showArtist(), kShowArtistKey);
  mDefaults.setBool(mView->showAlbum(), kShowAlbumKey);
  mDefaults.setInteger(mView->viewStyle(), kViewStyleKey);
}

void DisplayOptions::setTitleOnly(platform::MenuItem*) {
  mView->setShowArtistShowAlbumViewStyle(false, false, ViewStyleOneLine);
  writeDisplayPreference();
}

void DisplayOptions::setTitleAndArtist(platform::MenuItem*) {
  mView->setShowArtistShowAlbumViewStyle(true, false, ViewStyleOneLine);
  writeDisplayPreference();
}

void DisplayOptions::setTitleArtistAlbum(platform::MenuItem*) {
  mView->setShowArtistShowAlbumViewStyle(true, true, ViewStyleOneLine);
  writeDisplayPreference();
}

void DisplayOptions::setTitleAndArtistStacked(platform::MenuItem*) {
  mView->setShowArtistShowAlbumViewStyle(true, false, ViewStyleTwoLine);
  writeDisplayPreference();
}

void DisplayOptions::setTitleArtistAlbumStacked(platform::MenuItem*) {
  mView->setShowArtistShowAlbumViewStyle(true, true, ViewStyleTwoLine);
  writeDisplayPreference();
}

void DisplayOptions::toggleScrollLongText(platform::MenuItem*) {
  mView->setShouldScroll(!mView->shouldScroll());
  mDefaults.setBool(mView->shouldScroll(), kScrollKey);
}

void DisplayOptions::toggleScrollWhilePaused(platform::MenuItem*) {
  mView->setScrollWhilePaused(!mView->scrollsWhilePaused());
  mDefaults.setBool(mView->scrollsWhilePaused(), kScrollWhilePausedKey);
}

void DisplayOptions::setMaxWidth(double maxWidth) {
  mView->setMaxWidth(maxWidth);
  // Stores the width the view reports rather than the argument, so the setting records what the
  // view accepted.
  mDefaults.setDouble(mView->maxWidth(), kMaxWidthKey);
}

void DisplayOptions::setLargeViewWidth(platform::MenuItem*) {
  setMaxWidth(ViewWidths::kLarge);
}

void DisplayOptions::setMediumViewWidth(platform::MenuItem*) {
  setMaxWidth(ViewWidths::kMedium);
}

void DisplayOptions::setSmallViewWidth(platform::MenuItem*) {
  setMaxWidth(ViewWidths::kSmall);
}

bool DisplayOptions::validateMenuItem(platform::MenuItem& item) {
  const DisplayCommand* command = DisplayCommand::find(item.action());
  // An action that is not a display command stays enabled with its mark untouched, and so does
  // every item while there is no view to read.
  if (command == nullptr || !mView) return true;
  item.setState(command->isOn(*mView) ? platform::MenuItemState::On : platform::MenuItemState::Off);
  // The mark is set before this answer, so a disabled item still shows whether its option is on.
  return command->isEnabled == nullptr || command->isEnabled(*mView);
}

void DisplayOptions::performAction(std::string_view action, platform::MenuItem& sender) {
  // The commands use mView without a test of their own, so this one has to come before the
  // dispatch.
  if (!mView) return;
  if (const DisplayCommand* command = DisplayCommand::find(action)) {
    (this->*command->perform)(&sender);
  }
}
