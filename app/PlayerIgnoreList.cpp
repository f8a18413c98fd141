/*
 * Keeps the ignored players as one comma-separated text in the preferences and presents them as
 * check lines. That text is the source for everything here: updating the menu merges its names
 * with the players seen, validation ticks the lines from it, and a click rewrites it and passes
 * the new names on to the platform's applications object. A line is tied to its player by the name
 * in its represented object, never by its title.
 */
#include "app/PlayerIgnoreList.h"

#include <algorithm>

#include "app/PlayerMenuLines.h"

namespace {

constexpr const char* kToggleCommand = "toggleIgnorePlayer:";

}  // namespace

PlayerIgnoreList::PlayerIgnoreList(platform::Platform& platform)
    : mPlatform(platform),
      // TRANSLATORS: the sub-menu of players never to follow.
      mMenu(std::make_shared<platform::Menu>(platform.mainBundle.localizedString("Ignore"))) {
  mMenu->setDelegate(this);
}

// For " mpv, ,vlc,mpv" the result is "mpv", "vlc": the blank piece and the repeat drop out, and
// the order of first mention stays.
std::vector<std::string> PlayerIgnoreList::namesFromText(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view name = text.substr(0, comma);
    // The piece after the last comma leaves text empty, which ends the loop; this must happen
    // before the continue below, or a blank piece would be read forever.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  return names;
}

// The cache starts as empty text with no names, so the two agree before the first read. The
// returned reference changes under its holder when a later call finds other text, so copy the
// names before editing them.
const std::vector<std::string>& PlayerIgnoreList::storedNames() const {
  std::string text = mPlatform.userDefaults.stringForKey(kIgnoredKey).value_or("");
  if (text != mStoredText) {
    mStoredNames = namesFromText(text);
    mStoredText = std::move(text);
  }
  return mStoredNames;
}

void PlayerIgnoreList::applyStoredList() {
  mPlatform.applications.setIgnoredPlayers(storedNames());
}

void PlayerIgnoreList::menuNeedsUpdate(platform::Menu& menu) {
  std::vector<platform::ApplicationFactory::PlayerChoice> lines =
      mPlatform.applications.playersSeen();
  for (const std::string& name : storedNames()) {
    const bool listed = std::any_of(lines.begin(), lines.end(),
                                    [&](const auto& line) { return line.name == name; });
    // An ignored player that has not been seen still needs a line, or it could not be unticked.
    // With no identity given, titlesOf() falls back to the name.
    if (!listed) lines.push_back({name, ""});
  }

  const std::vector<std::string> titles = PlayerMenuLines::titlesOf(lines);

  const std::vector<std::shared_ptr<platform::MenuItem>> shown = PlayerMenuLines::linesOf(menu);
  bool unchanged = shown.size() == lines.size();
  for (std::size_t i = 0; unchanged && i < lines.size(); ++i) {
    unchanged = shown[i]->representedObject() == lines[i].name && shown[i]->title() == titles[i];
  }
  // Ticks are not compared, since validateMenuItem() sets them on the existing items.
  if (unchanged) return;

  menu.removeAllItems();
  std::vector<std::shared_ptr<platform::MenuItem>> items;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto item = std::make_shared<platform::MenuItem>(titles[i], kToggleCommand);
    item->setRepresentedObject(lines[i].name);
    item->setTarget(this);
    items.push_back(std::move(item));
  }
  PlayerMenuLines::addLines(menu, items, mPlatform.mainBundle.localizedString("More"));
}

bool PlayerIgnoreList::validateMenuItem(platform::MenuItem& item) {
  const std::vector<std::string>& names = storedNames();
  const bool ignored =
      std::find(names.begin(), names.end(), item.representedObject()) != names.end();
  item.setState(ignored ? platform::MenuItemState::On : platform::MenuItemState::Off);
  return true;
}

void PlayerIgnoreList::toggleIgnorePlayer(platform::MenuItem* sender) {
  if (sender == nullptr || sender->representedObject().empty()) return;
  std::vector<std::string> names = storedNames();
  const auto found = std::find(names.begin(), names.end(), sender->representedObject());
  if (found == names.end()) {
    names.push_back(sender->representedObject());
  } else {
    names.erase(found);
  }
  std::string text;
  // The comma goes before every name but the first, so "mpv" and "vlc" give "mpv,vlc".
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  if (text.empty()) {
    // An empty list is stored as a missing key, which storedNames() reads as no names.
    mPlatform.userDefaults.removeObjectForKey(kIgnoredKey);
  } else {
    mPlatform.userDefaults.setObject(platform::Value(text), kIgnoredKey);
  }
  mPlatform.applications.setIgnoredPlayers(names);
}

void PlayerIgnoreList::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == kToggleCommand) toggleIgnorePlayer(&sender);
}
