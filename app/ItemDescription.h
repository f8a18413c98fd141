#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"
#include "statusview/LyrabarStatusView.h"
#include "support/TrackInfo.h"

// The status item's words for those who do not see the strip or want more of it: what a screen
// reader says it shows, and its tool tip. Plain text from the view's state and a track record.
class ItemDescription {
 public:
  // What the strip shows, in words: the title and, as the view shows them, the artist and the
  // album, joined by commas, and "paused" beside them while the pause symbol shows; "Not
  // Playing" while only the note shows.
  static std::string spoken(const LyrabarStatusView& view, const platform::Bundle& bundle);
  // The whole title (a stream's title and its station), artist and album, each on a line of its
  // own where known, and the time line below them; the time line alone with no track.
  static std::string toolTip(const TrackInfo& trackInfo, const std::optional<std::string>& time);
};
