#pragma once

#include <cstdint>

#include "platform/player/MprisBridge.h"

namespace platform::test {

// The panel's query of the player: every request in the panel's order; the position it read in
// whole seconds, or -1 with no player running.
inline std::int64_t panelQuery(MprisBridge& bridge) {
  const auto player = bridge.applicationWithBundleIdentifier("com.apple.iTunes");
  if (!player || !player->isRunning()) return -1;
  player->playerState();
  if (const auto track = player->currentTrack()) {
    track->artist();
    track->name();
    track->album();
  }
  player->currentStreamTitle();
  const std::int64_t position = player->playerPosition();
  if (const auto track = player->currentTrack()) track->duration();
  return position;
}

}  // namespace platform::test
