/*
 * Plays the part of a media player whose state a test sets directly on ScriptedPlayer. The
 * application and track objects it hands out hold no state: they refer back to the player, so a
 * change made by the test shows through objects already given out. Many calls also add a line to
 * the player's requests, which tells a test what was asked and in which order. Calls with a
 * completion end in answer(), which runs it or keeps it for later.
 */
#include "tests/doubles/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

class ScriptedTrack : public PlayerTrack {
 public:
  // Held by reference, so the player has to outlive its tracks; the same goes for its
  // applications.
  explicit ScriptedTrack(ScriptedPlayer& player) : mPlayer(player) {}

  std::optional<std::string> artist() override { return ask("artist").artist; }
  std::optional<std::string> name() override { return ask("name").name; }
  std::optional<std::string> album() override { return ask("album").album; }
  double duration() override { return ask("duration").duration; }
  void reveal() override { mPlayer.requests.push_back("reveal"); }
  std::optional<std::string> artworkURL() override { return ask("artworkURL").artworkURL; }

 private:
  // The track as the player holds it now; it may have been taken away since.
  ScriptedPlayer::Track ask(const char* request) {
    mPlayer.requests.push_back(request);
    // If the test has cleared the track since currentTrack() was called, the request is still
    // recorded and a default-made Track answers it.
    return mPlayer.track.value_or(ScriptedPlayer::Track{});
  }

  ScriptedPlayer& mPlayer;
};

class ScriptedApplication : public PlayerApplication {
 public:
  explicit ScriptedApplication(ScriptedPlayer& player) : mPlayer(player) {}

  bool isRunning() override {
    mPlayer.requests.push_back("isRunning");
    return mPlayer.running;
  }
  std::optional<std::string> identity() override {
    mPlayer.requests.push_back("identity");
    return mPlayer.identity;
  }
  std::uint32_t playerState() override {
    mPlayer.requests.push_back("playerState");
    return mPlayer.state;
  }
  std::shared_ptr<PlayerTrack> currentTrack() override {
    // Recorded before the check, so asking is seen even when there is no track.
    mPlayer.requests.push_back("currentTrack");
    if (!mPlayer.track) return nullptr;
    return std::make_shared<ScriptedTrack>(mPlayer);
  }
  std::optional<std::string> currentStreamTitle() override {
    mPlayer.requests.push_back("currentStreamTitle");
    return mPlayer.streamTitle;
  }
  std::int64_t playerPosition() override {
    mPlayer.requests.push_back("playerPosition");
    return mPlayer.position;
  }
  // The announced values and the can... flags are read without a line in requests, so a test that
  // compares requests does not see them.
  std::uint32_t announcedPlayerState() override { return mPlayer.announcedState; }
  bool canPlay() override { return mPlayer.canPlay; }
  bool canPause() override { return mPlayer.canPause; }
  bool canGoPrevious() override { return mPlayer.canGoPrevious; }
  bool canGoNext() override { return mPlayer.canGoNext; }
  bool canRaise() override { return mPlayer.canRaise; }
  void playPause() override { mPlayer.requests.push_back("playPause"); }
  void previousTrack() override { mPlayer.requests.push_back("previousTrack"); }
  void nextTrack() override { mPlayer.requests.push_back("nextTrack"); }
  bool canControl() override { return mPlayer.canControl; }
  bool canSeek() override { return mPlayer.canSeek; }
  std::optional<double> announcedVolume() override { return mPlayer.volume; }
  void setVolume(double volume, std::function<void()> done) override {
    // Rounded, since a plain cast would cut off: 0.29 * 100 comes out just below 29 and would be
    // written as 28.
    mPlayer.requests.push_back("setVolume " + std::to_string(int(std::lround(volume * 100))));
    // Taken over before the answer, so announcedVolume() gives the new value even while the
    // completion is held back.
    mPlayer.volume = volume;
    answer(std::move(done));
  }
  void seekBy(std::int64_t microseconds, std::function<void()> done) override {
    // Written in whole seconds, cut towards zero: 2500000 becomes "seekBy 2". The scripted
    // position stays where it is.
    mPlayer.requests.push_back("seekBy " + std::to_string(microseconds / 1000000));
    answer(std::move(done));
  }
  void skipTrack(bool forward, std::function<void()> done) override {
    mPlayer.requests.push_back(forward ? "skipTrack next" : "skipTrack previous");
    answer(std::move(done));
  }

 private:
  // An empty completion is dropped. Otherwise answersAtOnce decides: run inside the call itself,
  // or moved to unanswered, where a test can run it later to play a slow player.
  void answer(std::function<void()> done) {
    if (!done) return;
    if (mPlayer.answersAtOnce) {
      done();
    } else {
      mPlayer.unanswered.push_back(std::move(done));
    }
  }

  ScriptedPlayer& mPlayer;
};

}  // namespace

ScriptedPlayer::ScriptedPlayer(std::string bundleIdentifier)
    : mBundleIdentifier(std::move(bundleIdentifier)) {}

std::shared_ptr<PlayerApplication> ScriptedPlayer::applicationWithBundleIdentifier(
    const std::string& bundleIdentifier) {
  if (!installed || bundleIdentifier != mBundleIdentifier) return nullptr;
  // Counts only the applications really made, not requests refused for another identifier or while
  // not installed.
  ++applicationsMade;
  return std::make_shared<ScriptedApplication>(*this);
}

std::vector<ApplicationFactory::PlayerChoice> ScriptedPlayer::playersSeen() const {
  std::vector<PlayerChoice> seen = seenBefore;
  seen.insert(seen.end(), players.begin(), players.end());
  // Sorted by name alone: entries found in both lists stay double, and the order among equal names
  // is not fixed.
  std::sort(seen.begin(), seen.end(),
            [](const PlayerChoice& a, const PlayerChoice& b) { return a.name < b.name; });
  return seen;
}

}  // namespace platform
