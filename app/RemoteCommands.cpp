/*
 * Answers the remote control's questions by reading the status view and the followed player afresh
 * each time, so no copy can go stale. install() registers this object as the handler, and the
 * destructor takes it back. Both the remote control and the view may be absent, and each method
 * checks for the one it uses.
 */
#include "app/RemoteCommands.h"

#include <utility>

RemoteCommands::RemoteCommands(platform::Platform& platform, PlaybackControls& playback,
                               PlayerChooser& chooser, LyrabarAppDelegate& controller)
    : mPlatform(platform), mPlayback(playback), mChooser(chooser), mController(controller) {}

// The handler is cleared only while it is still this object, so one installed later by someone
// else stays in place.
RemoteCommands::~RemoteCommands() {
  if (mPlatform.remoteControl && mPlatform.remoteControl->handler() == this) {
    mPlatform.remoteControl->setHandler(nullptr);
  }
}

void RemoteCommands::install() {
  platform::RemoteControl* remote = mPlatform.remoteControl;
  if (!remote) return;
  remote->setHandler(this);
}

void RemoteCommands::shownValuesMayHaveChanged() {
  if (mPlatform.remoteControl) mPlatform.remoteControl->valuesMayHaveChanged();
}

std::string RemoteCommands::followedPlayer() const {
  return mPlatform.applications.followedPlayerName().value_or("");
}

std::string RemoteCommands::shownTitle() const {
  // Before start-up has made the view there is nothing shown.
  const auto& view = mController.statusView();
  return view ? view->name().value_or("") : "";
}

std::string RemoteCommands::shownArtist() const {
  const auto& view = mController.statusView();
  return view ? view->artist().value_or("") : "";
}

std::string RemoteCommands::shownAlbum() const {
  const auto& view = mController.statusView();
  return view ? view->album().value_or("") : "";
}

std::string RemoteCommands::shownText() const {
  const auto& view = mController.statusView();
  if (!view) return "";
  const std::string title = view->name().value_or("");
  if (title.empty()) return "";
  std::string text = title;
  for (const auto& [shown, part] : {std::pair{view->showArtist(), view->artist()},
                                    std::pair{view->showAlbum(), view->album()}}) {
    if (shown && part && !part->empty()) text += " \u2014 " + *part;
  }
  return text;
}

// An empty answer means there is no view or no followed player, which differs from "Stopped". Any
// state other than "Paused" or "Stopped" counts as playing.
std::string RemoteCommands::playbackState() const {
  const auto& view = mController.statusView();
  if (!view || followedPlayer().empty()) return "";
  const std::optional<std::string>& state = view->playerState();
  // Nothing told is nothing playing; the start-up query tells a playing player by an empty state.
  if (!state || *state == "Paused" || *state == "Stopped") return state.value_or("Stopped");
  return "Playing";
}
