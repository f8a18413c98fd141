/*
 * Spreads player lines over a chain of nested menus and reads them back in the same order.
 * addLines() builds the chain, marking each link with an action name that isMoreLine() recognises,
 * and linesOf() follows those links down, so callers can compare what is shown with what they
 * would build. titlesOf() works apart from the menus, on the choices alone.
 */
#include "app/PlayerMenuLines.h"

#include <map>
#include <string_view>

#include "platform/foundation/StringFormat.h"

namespace {

// Marks a "More" line; it has no target, so it never sends it.
constexpr const char* kMoreAction = "morePlayers:";

}  // namespace

void PlayerMenuLines::addLines(platform::Menu& menu,
                               const std::vector<std::shared_ptr<platform::MenuItem>>& lines,
                               const std::string& moreTitle) {
  platform::Menu* into = &menu;
  // Only lines added here count; items the menu already held do not. With 45 lines the menus get
  // 20, 20 and 5. The check comes before adding, so exactly 20 lines make no "More" line.
  std::size_t inMenu = 0;
  for (const auto& line : lines) {
    if (inMenu == kLinesPerMenu) {
      auto more = std::make_shared<platform::MenuItem>(moreTitle, kMoreAction);
      auto rest = std::make_shared<platform::Menu>(moreTitle);
      more->setSubmenu(rest);
      into->addItem(more);
      into = rest.get();
      inMenu = 0;
    }
    into->addItem(line);
    ++inMenu;
  }
}

std::vector<std::shared_ptr<platform::MenuItem>> PlayerMenuLines::linesOf(
    const platform::Menu& menu) {
  std::vector<std::shared_ptr<platform::MenuItem>> lines;
  for (const platform::Menu* level = &menu; level != nullptr;) {
    const platform::Menu* next = nullptr;
    for (const auto& item : level->items()) {
      if (isMoreLine(*item)) {
        next = item->submenu().get();
      } else if (!item->submenu() && !item->isSeparatorItem() &&
                 !item->representedObject().empty()) {
        lines.push_back(item);
      }
    }
    level = next;
  }
  return lines;
}

bool PlayerMenuLines::isMoreLine(const platform::MenuItem& item) {
  return item.submenu() && item.action() == kMoreAction;
}

std::vector<std::string> PlayerMenuLines::titlesOf(
    const std::vector<platform::ApplicationFactory::PlayerChoice>& choices) {
  std::vector<std::string> titles;
  for (const auto& choice : choices) {
    titles.push_back(choice.identity.empty() ? choice.name : choice.identity);
  }
  // Counted once: hundreds of players of long names would make counting for each line slow.
  std::map<std::string_view, std::size_t> uses;
  // The map's keys are views into titles, so titles must stay unchanged while it is in use; the
  // longer forms go into a copy.
  for (const std::string& title : titles) ++uses[title];
  std::vector<std::string> told = titles;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const bool shared = uses[titles[i]] > 1;
    // Names "vlc" and "vlc.2", both with identity "VLC", become "VLC (vlc)" and "VLC (vlc.2)".
    if (shared && titles[i] != choices[i].name) {
      told[i] = platform::StringFormat::format("%@ (%@)", {titles[i], choices[i].name});
    }
  }
  return told;
}
