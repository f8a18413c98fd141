/*
 * Connects the display settings in the preferences with the status view: it registers their
 * defaults, copies them onto a view and reports later changes. It keeps no values of its own, so
 * applyTo() always reads the current ones. A new option needs its key in kKeys, a default in
 * registerDefaults() and a line in applyTo().
 */
#include "app/StoredViewOptions.h"

#include <cstdint>
#include <string>

#include "app/ViewWidths.h"

namespace {

// Both observe() and the destructor walk this list, so the keys observed and the keys released
// stay the same.
constexpr const char* kKeys[] = {
    StoredViewOptions::kViewStyleKey,  StoredViewOptions::kMaxWidthKey,
    StoredViewOptions::kShowArtistKey, StoredViewOptions::kShowAlbumKey,
    StoredViewOptions::kScrollKey,     StoredViewOptions::kScrollWhilePausedKey};

}  // namespace

StoredViewOptions::~StoredViewOptions() {
  for (const char* key : kKeys) mDefaults.removeObserver(this, key);
}

void StoredViewOptions::registerDefaults() {
  mDefaults.registerDefaults(
      platform::Dictionary{{kViewStyleKey, platform::Value(0)},
                           {kMaxWidthKey, platform::Value(ViewWidths::kLarge)},
                           {kShowArtistKey, platform::Value(true)},
                           {kShowAlbumKey, platform::Value(false)},
                           {kScrollKey, platform::Value(true)},
                           {kScrollWhilePausedKey, platform::Value(true)}});
}

void StoredViewOptions::applyTo(LyrabarStatusView& view) const {
  view.setViewStyle(std::int32_t(mDefaults.integerForKey(kViewStyleKey)));
  view.setMaxWidth(ViewWidths::readableStoredWidth(mDefaults.doubleForKey(kMaxWidthKey)));
  view.setShowArtist(mDefaults.boolForKey(kShowArtistKey));
  view.setShowAlbum(mDefaults.boolForKey(kShowAlbumKey));
  view.setShouldScroll(mDefaults.boolForKey(kScrollKey));
  view.setScrollWhilePaused(mDefaults.boolForKey(kScrollWhilePausedKey));
}

// Each key's observer holds its own copy of changed, so whatever that refers to must live as long
// as this object. Other phases are passed over, so that a reader called from changed finds the new
// value.
void StoredViewOptions::observe(std::function<void()> changed) {
  for (const char* key : kKeys) {
    mDefaults.addObserver(this, key,
                          [changed](const std::string&, platform::KeyValueObservable::Phase phase) {
                            if (phase == platform::KeyValueObservable::Phase::DidChange) changed();
                          });
  }
}
