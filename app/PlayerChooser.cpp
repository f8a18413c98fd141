#include "app/PlayerChooser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/PlayerMenuLines.h"
#include "platform/foundation/StringFormat.h"

namespace {

constexpr const char* kChooseCommand = "choosePlayer:";

using PlayerChoice = platform::ApplicationFactory::PlayerChoice;

}  // namespace

PlayerChooser::PlayerChooser(platform::Platform& platform,
                             std::shared_ptr<platform::Menu> ignoreMenu)
    : mPlatform(platform),
      mMenu(std::make_shared<platform::Menu>(platform.mainBundle.localizedString("Player"))) {
  if (ignoreMenu) {
    auto ignore = std::make_shared<platform::MenuItem>(ignoreMenu->title(), "");
    // The title is read above because this move leaves ignoreMenu null.
    ignore->setSubmenu(std::move(ignoreMenu));
    mClosingItems = {platform::MenuItem::separatorItem(), std::move(ignore)};
  }
  mMenu->setDelegate(this);
  // mClosingItems has to be set by now: this call builds the menu, and later calls that find the
  // same players return before adding anything.
  menuNeedsUpdate(*mMenu);
}

void PlayerChooser::applyStoredChoice() {
  // With nothing stored this passes an empty optional, the same value choosePlayer() passes for
  // the automatic choice.
  mPlatform.applications.setChosenPlayer(mPlatform.userDefaults.stringForKey(kPlayerKey));
}

void PlayerChooser::menuNeedsUpdate(platform::Menu& menu) {
  const platform::ApplicationFactory& players = mPlatform.applications;
  std::vector<platform::ApplicationFactory::PlayerChoice> choices = players.availablePlayers();
  // A chosen player that has gone stays listed, so the choice can be seen and undone.
  for (const std::optional<std::string>& named : {players.fixedPlayer(), players.chosenPlayer()}) {
    if (!named) continue;
    // Tested against the list as it grows, so a fixed and a chosen player of the same name add one
    // line, not two.
    const bool listed = std::any_of(choices.begin(), choices.end(),
                                    [&](const auto& choice) { return choice.name == *named; });
    if (!listed) choices.push_back({*named, *named});
  }

  const std::vector<std::string> titles = PlayerMenuLines::titlesOf(choices);

  // The same lines again are left as they are: remaking them would remake the menu on screen.
  const std::vector<std::shared_ptr<platform::MenuItem>> shown = PlayerMenuLines::linesOf(menu);
  // The items are looked at as well as the lines: with no players both lists are empty and would
  // match on the first call, yet the automatic line and the closing items still have to be added.
  bool unchanged = !menu.items().empty() && shown.size() == choices.size();
  for (std::size_t i = 0; unchanged && i < choices.size(); ++i) {
    // Titles count too: when a second player gives the same identity, a line's title changes while
    // its name does not.
    unchanged = shown[i]->representedObject() == choices[i].name && shown[i]->title() == titles[i];
  }
  if (unchanged) return;

  menu.removeAllItems();
  // Titled by validation after the player it follows.
  auto automatic = std::make_shared<platform::MenuItem>(
      mPlatform.mainBundle.localizedString("Automatic"), kChooseCommand);
  // This line gets no represented object, which is how validation and choosePlayer() know it.
  automatic->setTarget(this);
  menu.addItem(automatic);
  std::vector<std::shared_ptr<platform::MenuItem>> lines;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto line = std::make_shared<platform::MenuItem>(titles[i], kChooseCommand);
    line->setRepresentedObject(choices[i].name);
    line->setTarget(this);
    lines.push_back(std::move(line));
  }
  // TRANSLATORS: the last line of a long list of players, holding the rest of them.
  PlayerMenuLines::addLines(menu, lines, mPlatform.mainBundle.localizedString("More"));
  // The same item objects go back in at each rebuild; mClosingItems keeps them alive while the
  // menu is emptied.
  for (const auto& item : mClosingItems) menu.addItem(item);
}

bool PlayerChooser::validateMenuItem(platform::MenuItem& item) {
  const platform::ApplicationFactory& players = mPlatform.applications;
  const std::optional<std::string> fixed = players.fixedPlayer();
  // A fixed player takes the place of any stored choice, so the check lands on the player really
  // asked for.
  const std::optional<std::string> chosen = fixed ? fixed : players.chosenPlayer();
  const std::optional<std::string> followed = players.followedPlayerName();

  const std::string& name = item.representedObject();
  // Only the choice is checked; the player the automatic choice follows is named in its line.
  const bool on = name.empty() ? !chosen : chosen == name;
  item.setState(on ? platform::MenuItemState::On : platform::MenuItemState::Off);
  // The followed player is named only while the choice is automatic; otherwise the line reads
  // plain "Automatic".
  if (name.empty()) item.setTitle(automaticTitle(chosen ? std::nullopt : followed));
  // Named at start, the player is not ours to change.
  return !fixed;
}

std::string PlayerChooser::automaticTitle(const std::optional<std::string>& followed) const {
  const platform::Bundle& bundle = mPlatform.mainBundle;
  // Searching the laid-out lines, those behind "More" included, gives the bracketed name the same
  // title as the player's own line.
  const std::vector<std::shared_ptr<platform::MenuItem>> lines = PlayerMenuLines::linesOf(*mMenu);
  const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& item) {
    return followed && item->representedObject() == *followed;
  });
  if (line == lines.end()) return bundle.localizedString("Automatic");
  // TRANSLATORS: the automatic choice of player; %@ is the player it follows now.
  // xgettext: no-c-format
  return platform::StringFormat::format(bundle.localizedString("Automatic (%@)"),
                                        {(*line)->title()});
}

void PlayerChooser::choosePlayer(platform::MenuItem* sender) {
  if (sender == nullptr || mPlatform.applications.fixedPlayer()) return;
  const std::string& name = sender->representedObject();
  const std::optional<std::string> choice =
      name.empty() ? std::nullopt : std::optional<std::string>(name);
  // The factory takes the choice now, and the preference lets applyStoredChoice() bring it back.
  // Choosing automatic removes the key instead of storing an empty name.
  mPlatform.applications.setChosenPlayer(choice);
  if (choice) {
    mPlatform.userDefaults.setObject(platform::Value(*choice), kPlayerKey);
  } else {
    mPlatform.userDefaults.removeObjectForKey(kPlayerKey);
  }
}

void PlayerChooser::chooseNextPlayer() {
  const platform::ApplicationFactory& players = mPlatform.applications;
  if (players.fixedPlayer()) return;
  menuNeedsUpdate(*mMenu);
  const std::vector<platform::ApplicationFactory::PlayerChoice> running =
      players.availablePlayers();
  // "Automatic" leads the sub-menu.
  const std::shared_ptr<platform::MenuItem> automatic =
      mMenu->items().empty() ? nullptr : mMenu->items().front();
  std::vector<std::shared_ptr<platform::MenuItem>> lines;
  // Those behind "More" too, in the order the menu shows them.
  for (const auto& item : PlayerMenuLines::linesOf(*mMenu)) {
    const std::string& name = item->representedObject();
    const bool runs = std::any_of(running.begin(), running.end(),
                                  [&](const auto& choice) { return choice.name == name; });
    if (item->action() == kChooseCommand && runs) lines.push_back(item);
  }

  // Automatic, then each running player, then Automatic again: a key bound to this can pin a
  // player and let it go. A chosen player that has gone is let go.
  const std::optional<std::string> chosen = players.chosenPlayer();
  std::shared_ptr<platform::MenuItem> next = automatic;
  if (!chosen) {
    if (lines.empty()) return;
    next = lines.front();
  } else {
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
      return line->representedObject() == *chosen;
    });
    if (at != lines.end() && std::next(at) != lines.end()) next = *std::next(at);
  }
  if (next) choosePlayer(next.get());
}

void PlayerChooser::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == kChooseCommand) choosePlayer(&sender);
}
