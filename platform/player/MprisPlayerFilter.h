#pragma once

#include <QString>
#include <optional>
#include <string>

namespace platform {

// Which MPRIS players the user asked to follow. A suffix such as "mpv" lets through
// org.mpris.MediaPlayer2.mpv and its instances (org.mpris.MediaPlayer2.mpv.instance42), never
// org.mpris.MediaPlayer2.mpvx; no suffix, or a blank one, lets every player through.
class MprisPlayerFilter {
 public:
  explicit MprisPlayerFilter(const std::optional<std::string>& suffix);

  bool matches(const QString& busName) const;

 private:
  // The full well-known name asked for; empty for every player.
  QString mName;
};

}  // namespace platform
