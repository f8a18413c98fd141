#include "app/ItemDescription.h"

#include <vector>

#include "platform/foundation/StringFormat.h"

namespace {

bool hasText(const std::optional<std::string>& text) {
  return text && !text->empty();
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string result;
  for (const std::string& part : parts) {
    if (!result.empty()) result += separator;
    result += part;
  }
  return result;
}

}  // namespace

std::string ItemDescription::spoken(const LyrabarStatusView& view, const platform::Bundle& bundle) {
  // TRANSLATORS: what a screen reader says the strip shows while no track plays.
  if (!hasText(view.name())) return bundle.localizedString("Not Playing", "", "");
  std::vector<std::string> parts{*view.name()};
  if (view.showArtist() && hasText(view.artist())) parts.push_back(*view.artist());
  if (view.showAlbum() && hasText(view.album())) parts.push_back(*view.album());
  const std::string shown = joined(parts, ", ");
  if (!view.showsPauseIcon()) return shown;
  // TRANSLATORS: what a screen reader says the strip shows while the player is paused; %@ is
  // the title, artist and album as the strip shows them, such as "Song, Band".
  // xgettext: no-c-format
  const std::string format = bundle.localizedString("%@, paused", "", "");
  return platform::StringFormat::format(format, {shown});
}

std::string ItemDescription::toolTip(const TrackInfo& trackInfo,
                                     const std::optional<std::string>& time) {
  std::vector<std::string> lines;
  for (const std::optional<std::string>& text :
       {trackInfo.streamTitle(), trackInfo.name(), trackInfo.artist(), trackInfo.album()}) {
    if (hasText(text)) lines.push_back(*text);
  }
  if (hasText(time)) lines.push_back(*time);
  return joined(lines, "\n");
}
