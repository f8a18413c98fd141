#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/PlayerTrack.h"

namespace platform {

// Four-character player-state codes, most significant byte first.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
  return (std::uint32_t(std::uint8_t(code[0])) << 24) |
         (std::uint32_t(std::uint8_t(code[1])) << 16) |
         (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}
constexpr std::uint32_t kPlayerStateStopped = fourCharCode("kPSS");
constexpr std::uint32_t kPlayerStatePlaying = fourCharCode("kPSP");
constexpr std::uint32_t kPlayerStatePaused = fourCharCode("kPSp");

// A music player reached through its scripting interface. Each request is answered from the
// player as it is now; asking isRunning() never starts it.
class PlayerApplication {
 public:
  virtual ~PlayerApplication() = default;
  virtual bool isRunning() = 0;
  // The name the player gives itself, such as "VLC media player"; absent when it gives none.
  virtual std::optional<std::string> identity() = 0;
  virtual std::uint32_t playerState() = 0;
  // The current track, or null when there is none.
  virtual std::shared_ptr<PlayerTrack> currentTrack() = 0;
  virtual std::optional<std::string> currentStreamTitle() = 0;
  // Whole seconds into the current track.
  virtual std::int64_t playerPosition() = 0;

  // What the player last said of itself, answered without asking it again: its state, and
  // whether it can play, pause and go to the previous or next track. A player that has said
  // nothing reads as stopped and able to do none of it.
  virtual std::uint32_t announcedPlayerState() { return kPlayerStateStopped; }
  virtual bool canPlay() { return false; }
  virtual bool canPause() { return false; }
  virtual bool canGoPrevious() { return false; }
  virtual bool canGoNext() { return false; }
  // Whether it may be asked to show its window; false for a player that has said it cannot.
  virtual bool canRaise() { return false; }
  // Commands, sent without waiting for the player's answer.
  virtual void playPause() {}
  virtual void previousTrack() {}
  virtual void nextTrack() {}

  // Whether the player takes commands at all and can move within its track, and its volume
  // from 0 to 1 as it last said; answered without asking it again, like the abilities above.
  virtual bool canControl() { return false; }
  virtual bool canSeek() { return false; }
  virtual std::optional<double> announcedVolume() { return std::nullopt; }
  // Commands whose answer is waited for without blocking: done runs once, on the main thread,
  // when the player has answered, refused or been given up on.
  virtual void setVolume(double volume, std::function<void()> done) {
    (void)volume;
    if (done) done();
  }
  virtual void seekBy(std::int64_t microseconds, std::function<void()> done) {
    (void)microseconds;
    if (done) done();
  }
  virtual void skipTrack(bool forward, std::function<void()> done) {
    forward ? nextTrack() : previousTrack();
    if (done) done();
  }
};

}  // namespace platform
