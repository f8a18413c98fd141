#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"
#include "support/TrackInfo.h"

// The menu's time line as words: "Not Playing" while nothing plays, else the time into the
// track and, when its length is known, the time left, as "1:02 (-2:58)".
class TrackTimeLine {
 public:
  TrackTimeLine() = delete;

  static std::optional<std::string> timeStringFromTrackInfo(const TrackInfo& trackInfo,
                                                            const platform::Bundle& bundle);
};
