/*
 * Turns wheel movement into player calls, one at a time. Each move is added to a sum per axis, and
 * whole notches are taken from the sums, sideways before vertical. A call that goes out blocks the
 * next until its answer, which looks at the sums again and so sends what gathered meanwhile. The
 * vertical action is read from the user defaults at each send, so a new menu choice also applies
 * to notches still waiting.
 */
#include "app/WheelActions.h"

#include <algorithm>
#include <cmath>

#include "platform/services/PlayerNotifications.h"

namespace {

constexpr double kVolumeStep = 0.05;
constexpr std::int64_t kSeekStepMicroseconds = 5'000'000;

struct ChoiceLine {
  const char* title;
  const char* action;
  const char* stored;
};
// The order must match the Choice enum, as validateMenuItem compares an index here with the enum's
// value. The first line is the registered default.
constexpr ChoiceLine kChoices[] = {{"Volume", "setWheelVolume:", "volume"},
                                   {"Seek", "setWheelSeek:", "seek"},
                                   {"Tracks", "setWheelTracks:", "tracks"},
                                   {"Nothing", "setWheelNothing:", "nothing"}};

// Adds a move to what has added up; a turn the other way starts afresh.
void addUp(double& pending, double delta) {
  // With 0.6 pending, a move of -0.2 leaves -0.2, not 0.4, so turning back responds without first
  // undoing the old remainder.
  pending = (pending * delta < 0) ? delta : pending + delta;
}

}  // namespace

WheelActions::WheelActions(platform::Platform& platform)
    : mPlatform(platform),
      mMenu(std::make_shared<platform::Menu>(platform.mainBundle.localizedString("Wheel"))) {
  const platform::Bundle& bundle = mPlatform.mainBundle;
  // Listed here for the translation template, which reads literal texts only.
  // TRANSLATORS: what turning the wheel over the bar item does: the player's volume, moving
  // within the track, going to the next or previous track, or nothing.
  (void)bundle.localizedString("Volume");
  (void)bundle.localizedString("Seek");
  (void)bundle.localizedString("Tracks");
  (void)bundle.localizedString("Nothing");
  for (const ChoiceLine& line : kChoices) {
    auto item =
        std::make_shared<platform::MenuItem>(bundle.localizedString(line.title), line.action);
    item->setTarget(this);
    mMenu->addItem(item);
  }
}

WheelActions::~WheelActions() = default;

void WheelActions::registerDefaults() {
  mPlatform.userDefaults.registerDefaults(
      platform::Dictionary{{kWheelKey, platform::Value(kChoices[0].stored)}});
}

// A missing or unknown stored value counts as Volume.
WheelActions::Choice WheelActions::choice() const {
  const std::optional<std::string> stored = mPlatform.userDefaults.stringForKey(kWheelKey);
  if (stored == "seek") return Choice::Seek;
  if (stored == "tracks") return Choice::Tracks;
  if (stored == "nothing") return Choice::Nothing;
  return Choice::Volume;
}

void WheelActions::scrollWheel(const platform::ScrollWheelEvent& event) {
  addUp(mPendingX, event.deltaX);
  addUp(mPendingY, event.deltaY);
  sendPending();
}

void WheelActions::sendPending() {
  if (mAwaitingAnswer) return;
  std::shared_ptr<platform::PlayerApplication> player =
      mPlatform.applications.applicationWithBundleIdentifier(
          platform::PlayerNotifications::kBundleIdentifier);
  // Moves made with no player running are dropped, so they cannot act on one started later.
  if (!player || !player->isRunning()) {
    mPendingX = mPendingY = 0;
    return;
  }
  if (sendHorizontal(*player) || sendVertical(*player)) return;
  // All that added up is sent and answered: the player's own volume counts again.
  mVolumeSent.reset();
}

bool WheelActions::sendHorizontal(platform::PlayerApplication& player) {
  // Truncation is toward zero in both directions: 2.7 sends 2 notches and keeps 0.7, -2.7 sends -2
  // and keeps -0.7.
  const double notches = std::trunc(mPendingX);
  if (notches == 0) return false;
  // Taken off before sendSeek checks the player, so refused notches are dropped rather than saved
  // up.
  mPendingX -= notches;
  return sendSeek(player, notches);
}

bool WheelActions::sendSeek(platform::PlayerApplication& player, double notches) {
  if (!player.canControl() || !player.canSeek()) return false;
  const std::int64_t offset = std::int64_t(notches) * kSeekStepMicroseconds;
  // Capturing the player by reference works because send runs this lambda before returning, while
  // sendPending still holds the player.
  send([&player, offset](std::function<void()> done) { player.seekBy(offset, std::move(done)); });
  return true;
}

bool WheelActions::sendVertical(platform::PlayerApplication& player) {
  const double notches = std::trunc(mPendingY);
  if (notches == 0) return false;
  switch (choice()) {
    case Choice::Nothing:
      // Cleared so that these notches do not act once another choice is made.
      mPendingY = 0;
      return false;
    case Choice::Volume: {
      mPendingY -= notches;
      // From an announced 0.50, one notch asks for 0.55 and the next for 0.60, even if the player
      // still announces 0.50.
      const std::optional<double> volume = mVolumeSent ? mVolumeSent : player.announcedVolume();
      if (!player.canControl() || !volume) return false;
      // Up to full volume, and never down from above it on a turn up: some players go louder.
      const double wanted =
          std::clamp(*volume + notches * kVolumeStep, 0.0, std::max(1.0, *volume));
      // At 1.0, or at 1.2 in a louder player, a turn up changes nothing, so no call is made.
      if (wanted == *volume) return false;
      mVolumeSent = wanted;
      send([&player, wanted](std::function<void()> done) {
        player.setVolume(wanted, std::move(done));
      });
      return true;
    }
    case Choice::Seek:
      mPendingY -= notches;
      return sendSeek(player, notches);
    case Choice::Tracks: {
      // One track a call, away from the user for the next one.
      const bool forward = notches > 0;
      // Three notches leave two, sent one by one as answers arrive.
      mPendingY -= forward ? 1 : -1;
      if (!(forward ? player.canGoNext() : player.canGoPrevious())) {
        mPendingY = 0;
        return false;
      }
      send([&player, forward](std::function<void()> done) {
        player.skipTrack(forward, std::move(done));
      });
      return true;
    }
  }
  return false;
}

void WheelActions::send(const std::function<void(std::function<void()>)>& call) {
  // Set before the call, since an answer given during it must find the flag to clear. Until done
  // runs, moves only add up.
  mAwaitingAnswer = true;
  std::weak_ptr<bool> alive = mAlive;
  call([this, alive] {
    // Must come before any member is touched: mAlive goes with the object, and this would then
    // dangle.
    if (alive.expired()) return;
    mAwaitingAnswer = false;
    sendPending();
  });
}

bool WheelActions::validateMenuItem(platform::MenuItem& item) {
  const auto chosen = std::size_t(choice());
  for (std::size_t i = 0; i < std::size(kChoices); ++i) {
    if (item.action() == kChoices[i].action) {
      item.setState(i == chosen ? platform::MenuItemState::On : platform::MenuItemState::Off);
    }
  }
  return true;
}

void WheelActions::performAction(std::string_view action, platform::MenuItem&) {
  for (const ChoiceLine& line : kChoices) {
    if (action == line.action) {
      mPlatform.userDefaults.setObject(platform::Value(line.stored), kWheelKey);
    }
  }
}
