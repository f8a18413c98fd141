#pragma once

namespace platform {

// The names by which the player's news travels between the bridge and the program, each written
// once: the player's bundle identifier, the distributed notification that carries its state and
// track and the keys of that record, and the workspace's notification that an application ended
// with the key that names it.
class PlayerNotifications {
 public:
  PlayerNotifications() = delete;

  static constexpr const char* kBundleIdentifier = "com.apple.iTunes";
  static constexpr const char* kPlayerInfo = "com.apple.iTunes.playerInfo";
  static constexpr const char* kDidTerminateApplication =
      "NSWorkspaceDidTerminateApplicationNotification";
  static constexpr const char* kBundleIdentifierKey = "NSApplicationBundleIdentifier";

  // The player-info record's keys; the last two only in what the program asks of the player.
  static constexpr const char* kPlayerStateKey = "Player State";
  static constexpr const char* kNameKey = "Name";
  static constexpr const char* kArtistKey = "Artist";
  static constexpr const char* kAlbumKey = "Album";
  static constexpr const char* kStreamTitleKey = "Stream Title";
  static constexpr const char* kArtworkURLKey = "Artwork URL";
  static constexpr const char* kPlayerPositionKey = "Player Position";
  static constexpr const char* kDurationKey = "Duration";
};

}  // namespace platform
