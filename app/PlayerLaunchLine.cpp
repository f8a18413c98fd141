#include "app/PlayerLaunchLine.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/StringFormat.h"
#include "platform/services/PlayerApplication.h"
#include "platform/services/PlayerNotifications.h"

using platform::PlayerNotifications;

bool PlayerLaunchLine::validate(platform::MenuItem& item) {
  // The player is named as it names itself, after what a click does to it; the design's fixed
  // name would be another's.
  const platform::Bundle& bundle = mPlatform.mainBundle;
  const std::shared_ptr<platform::PlayerApplication> player =
      mPlatform.applications.applicationWithBundleIdentifier(
          PlayerNotifications::kBundleIdentifier);
  if (player && player->isRunning()) {
    const std::optional<std::string> identity = player->identity();
    // TRANSLATORS: the player item for a running player that gives no name of its own.
    const std::string name =
        identity && !identity->empty() ? *identity : bundle.localizedString("Music Player", "", "");
    // TRANSLATORS: the player item for a running player, which it brings to the front; %@ is
    // the player's name, such as "mpv".
    // xgettext: no-c-format
    const std::string format = bundle.localizedString("Show %@", "", "");
    item.setTitle(platform::StringFormat::format(format, {name}));
    // A player that cannot show its window is not started a second time either.
    return player->canRaise();
  }
  // TRANSLATORS: the player item while no music player runs.
  item.setTitle(bundle.localizedString("Launch Music Player", "", ""));
  return mPlatform.workspace.canLaunchAppWithBundleIdentifier(
      PlayerNotifications::kBundleIdentifier);
}
