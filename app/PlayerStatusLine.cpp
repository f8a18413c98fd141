#include "app/PlayerStatusLine.h"

#include <optional>
#include <string>

#include "platform/foundation/StringFormat.h"

PlayerStatusLine::PlayerStatusLine(platform::Platform& platform)
    : mPlatform(platform), mItem(std::make_shared<platform::MenuItem>("", kCommand)) {
  mItem->setTarget(this);
  mItem->setHidden(true);
}

bool PlayerStatusLine::validateMenuItem(platform::MenuItem& item) {
  const platform::ApplicationFactory& players = mPlatform.applications;
  const platform::Bundle& bundle = mPlatform.mainBundle;
  std::optional<std::string> title;
  if (players.playersUnreachable()) {
    // TRANSLATORS: a menu line shown when Lyrabar cannot reach the D-Bus session bus.
    title = bundle.localizedString("No session bus: players cannot be found", "", "");
  } else if (const std::optional<std::string> fixed = players.fixedPlayer();
             fixed && !players.followedPlayerName()) {
    // TRANSLATORS: a menu line while the player named in the environment variable
    // LYRABAR_PLAYER (keep that name as it is) does not run; %@ is the player's name.
    // xgettext: no-c-format
    const std::string format = bundle.localizedString("Waiting for %@, named by LYRABAR_PLAYER");
    title = platform::StringFormat::format(format, {*fixed});
  }
  item.setHidden(!title);
  if (title) item.setTitle(*title);
  return false;
}
