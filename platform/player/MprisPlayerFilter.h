#pragma once

#include <QString>
#include <optional>
#include <string>

namespace platform {

// Which MPRIS players the user asked to follow. A suffix such as "mpv" lets through
// org.mpris.MediaPlayer2.mpv and its instances (org.mpris.MediaPlayer2.mpv.instance42), never
// org.mpris.MediaPlayer2.mpvx; no suffix, or a blank one, lets every player through but the
// proxies that publish another player's state again under a name of their own, which would only
// show that player twice. It also names players that way, so a name given to the user can be
// handed back as a filter.
class MprisPlayerFilter {
 public:
  explicit MprisPlayerFilter(const std::optional<std::string>& suffix = std::nullopt);

  // The player's name that outlives the process: the bus name's suffix, without the instance part
  // a player adds when several of it may run ("vlc" for org.mpris.MediaPlayer2.vlc.instance7389).
  static std::string playerName(const QString& busName);

  // Whether the name is one of a proxy for other players; one asked for by name still matches.
  static bool isProxy(const QString& busName);

  bool matches(const QString& busName) const;
  // The suffix asked for, without MPRIS's prefix; absent when every player passes.
  std::optional<std::string> suffix() const;

 private:
  // The full well-known name asked for; empty for every player.
  QString mName;
};

}  // namespace platform
