#include "app/PlayerStatusLine.h"

#include <optional>
#include <string>

#include "platform/foundation/StringFormat.h"

PlayerStatusLine::PlayerStatusLine(platform::Platform& platform,
                                   std::shared_ptr<platform::Menu> playerMenu)
    : mPlatform(platform),
      mItem(std::make_shared<platform::MenuItem>("", kCommand)),
      mChoiceItem(std::make_shared<platform::MenuItem>("", "")) {
  mItem->setTarget(this);
  mItem->setHidden(true);
  mChoiceItem->setSubmenu(std::move(playerMenu));
  mChoiceItem->setHidden(true);
}

bool PlayerStatusLine::validateMenuItem(platform::MenuItem& item) {
  const platform::ApplicationFactory& players = mPlatform.applications;
  const platform::Bundle& bundle = mPlatform.mainBundle;
  const bool followsOne = players.followedPlayerName().has_value();
  std::optional<std::string> title;
  std::optional<std::string> choiceTitle;
  if (players.playersUnreachable()) {
    // TRANSLATORS: a menu line shown when Lyrabar cannot reach the D-Bus session bus.
    title = bundle.localizedString("No session bus: players cannot be found", "", "");
  } else if (const std::optional<std::string> fixed = players.fixedPlayer()) {
    if (!followsOne) {
      // TRANSLATORS: a menu line while the player named in the environment variable
      // LYRABAR_PLAYER (keep that name as it is) does not run; %@ is the player's name.
      // xgettext: no-c-format
      const std::string format = bundle.localizedString("Waiting for %@, named by LYRABAR_PLAYER");
      title = platform::StringFormat::format(format, {*fixed});
    }
  } else if (const std::optional<std::string> chosen = players.chosenPlayer();
             chosen && !followsOne) {
    // TRANSLATORS: a menu line, opening the Player sub-menu, while the player chosen there
    // does not run; %@ is the player's name.
    // xgettext: no-c-format
    const std::string format = bundle.localizedString("Waiting for %@");
    choiceTitle = platform::StringFormat::format(format, {*chosen});
  }
  item.setHidden(!title);
  if (title) item.setTitle(*title);
  // Its own validation is passed over, as a sub-menu's line is: this one decides for it.
  mChoiceItem->setHidden(!choiceTitle);
  if (choiceTitle) mChoiceItem->setTitle(*choiceTitle);
  return false;
}
