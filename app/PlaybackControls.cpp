/*
 * Sends play/pause, previous and next to the player and sets the state of their menu lines.
 * Commands and validation alike look the player up through runningPlayer() each time, so no player
 * is kept between calls.
 */
#include "app/PlaybackControls.h"

PlaybackControls::PlaybackControls(platform::Platform& platform) : mPlatform(platform) {}

// Null covers both no player found and one found but not running, so callers need a single test.
std::shared_ptr<platform::PlayerApplication> PlaybackControls::runningPlayer() {
  std::shared_ptr<platform::PlayerApplication> player =
      mPlatform.applications.applicationWithBundleIdentifier(
          platform::PlayerNotifications::kBundleIdentifier);
  return player && player->isRunning() ? player : nullptr;
}

void PlaybackControls::playPause(platform::MenuItem*) {
  if (auto player = runningPlayer()) player->playPause();
}

void PlaybackControls::previousTrack(platform::MenuItem*) {
  if (auto player = runningPlayer()) player->previousTrack();
}

void PlaybackControls::nextTrack(platform::MenuItem*) {
  if (auto player = runningPlayer()) player->nextTrack();
}

bool PlaybackControls::validateMenuItem(platform::MenuItem& item) {
  const std::shared_ptr<platform::PlayerApplication> player = runningPlayer();
  // Set before the early return, so a line hidden while no player ran reappears once one does.
  item.setHidden(!player);
  if (!player) return false;

  const std::string& action = item.action();
  if (action == kPlayPauseCommand) {
    const bool playing = player->announcedPlayerState() == platform::kPlayerStatePlaying;
    const platform::Bundle& bundle = mPlatform.mainBundle;
    item.setTitle(playing ? bundle.localizedString("Pause") : bundle.localizedString("Play"));
    // Matches the title just set: while playing, the line reads "Pause" and canPause() decides; in
    // any other state canPlay() does.
    return playing ? player->canPause() : player->canPlay();
  }
  if (action == kPreviousCommand) return player->canGoPrevious();
  if (action == kNextCommand) return player->canGoNext();
  return true;
}

void PlaybackControls::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == kPlayPauseCommand) playPause(&sender);
  if (action == kPreviousCommand) previousTrack(&sender);
  if (action == kNextCommand) nextTrack(&sender);
}
