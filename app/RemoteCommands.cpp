/*
 * Registers this object with the platform's remote control in install(), withdraws it on
 * destruction, and answers with an empty string when no player is followed or no title is shown.
 */
#include "app/RemoteCommands.h"

RemoteCommands::RemoteCommands(platform::Platform& platform, PlaybackControls& playback,
                               PlayerChooser& chooser, LyrabarAppDelegate& controller)
    : mPlatform(platform), mPlayback(playback), mChooser(chooser), mController(controller) {}

RemoteCommands::~RemoteCommands() {
  // Withdraws only its own registration; a handler set since by another object stays.
  if (mPlatform.remoteControl && mPlatform.remoteControl->handler() == this) {
    mPlatform.remoteControl->setHandler(nullptr);
  }
}

void RemoteCommands::install() {
  if (mPlatform.remoteControl) mPlatform.remoteControl->setHandler(this);
}

std::string RemoteCommands::followedPlayer() const {
  return mPlatform.applications.followedPlayerName().value_or("");
}

std::string RemoteCommands::shownTitle() const {
  // Before start-up has made the view there is nothing shown.
  const auto& view = mController.statusView();
  return view ? view->name().value_or("") : "";
}
