#pragma once

#include <string>

#include "app/LyrabarAppDelegate.h"
#include "app/PlaybackControls.h"
#include "app/PlayerChooser.h"
#include "platform/Platform.h"
#include "platform/services/RemoteControl.h"

// The program's answers to other programs of the session: the playback commands as the menu
// gives them, the next player as if chosen in the Player sub-menu, and what the strip shows,
// telling the remote control each time the strip composes its rows anew. It hands itself to
// the platform's remote control for as long as it lives.
class RemoteCommands : public platform::RemoteControl::Handler {
 public:
  RemoteCommands(platform::Platform& platform, PlaybackControls& playback, PlayerChooser& chooser,
                 LyrabarAppDelegate& controller);
  ~RemoteCommands() override;
  RemoteCommands(const RemoteCommands&) = delete;
  RemoteCommands& operator=(const RemoteCommands&) = delete;

  // From now on the platform's remote control reaches this object; once the view is made.
  void install();
  // The strip composed its rows anew: what it shows, or the player, may have changed.
  void shownValuesMayHaveChanged();

  void playPause() override { mPlayback.playPause(nullptr); }
  void nextTrack() override { mPlayback.nextTrack(nullptr); }
  void previousTrack() override { mPlayback.previousTrack(nullptr); }
  void nextPlayer() override { mChooser.chooseNextPlayer(); }
  std::string followedPlayer() const override;
  std::string shownTitle() const override;
  std::string shownArtist() const override;
  std::string shownAlbum() const override;
  std::string shownText() const override;
  std::string playbackState() const override;

 private:
  platform::Platform& mPlatform;
  PlaybackControls& mPlayback;
  PlayerChooser& mChooser;
  LyrabarAppDelegate& mController;
};
