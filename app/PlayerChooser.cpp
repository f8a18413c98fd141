#include "app/PlayerChooser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kChooseCommand = "choosePlayer:";

std::string titleOf(const platform::ApplicationFactory::PlayerChoice& choice) {
  return choice.identity.empty() ? choice.name : choice.identity;
}

}  // namespace

PlayerChooser::PlayerChooser(platform::Platform& platform)
    : mPlatform(platform),
      mMenu(std::make_shared<platform::Menu>(platform.mainBundle.localizedString("Player"))) {
  mMenu->setDelegate(this);
  menuNeedsUpdate(*mMenu);
}

void PlayerChooser::applyStoredChoice() {
  mPlatform.applications.setChosenPlayer(mPlatform.userDefaults.stringForKey(kPlayerKey));
}

void PlayerChooser::menuNeedsUpdate(platform::Menu& menu) {
  const platform::ApplicationFactory& players = mPlatform.applications;
  std::vector<platform::ApplicationFactory::PlayerChoice> choices = players.availablePlayers();
  // A chosen player that has gone stays listed, so the choice can be seen and undone.
  for (const std::optional<std::string>& named : {players.fixedPlayer(), players.chosenPlayer()}) {
    if (!named) continue;
    const bool listed = std::any_of(choices.begin(), choices.end(),
                                    [&](const auto& choice) { return choice.name == *named; });
    if (!listed) choices.push_back({*named, *named});
  }

  // The same lines again are left as they are: remaking them would remake the menu on screen.
  const auto& items = menu.items();
  const bool unchanged = items.size() == choices.size() + 1 &&
                         std::equal(choices.begin(), choices.end(), items.begin() + 1,
                                    [](const auto& choice, const auto& item) {
                                      return item->representedObject() == choice.name &&
                                             item->title() == titleOf(choice);
                                    });
  if (unchanged) return;

  menu.removeAllItems();
  auto automatic = std::make_shared<platform::MenuItem>(
      mPlatform.mainBundle.localizedString("Automatic"), kChooseCommand);
  automatic->setTarget(this);
  menu.addItem(automatic);
  for (const auto& choice : choices) {
    auto line = std::make_shared<platform::MenuItem>(titleOf(choice), kChooseCommand);
    line->setRepresentedObject(choice.name);
    line->setTarget(this);
    menu.addItem(line);
  }
}

bool PlayerChooser::validateMenuItem(platform::MenuItem& item) {
  const platform::ApplicationFactory& players = mPlatform.applications;
  const std::optional<std::string> fixed = players.fixedPlayer();
  const std::optional<std::string> chosen = fixed ? fixed : players.chosenPlayer();
  const std::optional<std::string> followed = players.followedPlayerName();

  const std::string& name = item.representedObject();
  const bool on = name.empty() ? !chosen : (chosen ? *chosen == name : followed == name);
  item.setState(on ? platform::MenuItemState::On : platform::MenuItemState::Off);
  // Named at start, the player is not ours to change.
  return !fixed;
}

void PlayerChooser::choosePlayer(platform::MenuItem* sender) {
  if (sender == nullptr || mPlatform.applications.fixedPlayer()) return;
  const std::string& name = sender->representedObject();
  const std::optional<std::string> choice =
      name.empty() ? std::nullopt : std::optional<std::string>(name);
  mPlatform.applications.setChosenPlayer(choice);
  if (choice) {
    mPlatform.userDefaults.setObject(platform::Value(*choice), kPlayerKey);
  } else {
    mPlatform.userDefaults.removeObjectForKey(kPlayerKey);
  }
}

void PlayerChooser::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == kChooseCommand) choosePlayer(&sender);
}
