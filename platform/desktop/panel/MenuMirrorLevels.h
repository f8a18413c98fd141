#pragma once

#include <cstddef>
#include <memory>

#include "platform/interface/Menu.h"
#include "platform/interface/MenuItem.h"

namespace platform {

// How a toolkit's mirror of a model menu keeps its levels in step with the model, the same for
// every toolkit. A level is one model menu and the toolkit menu that shows it: its entries are
// one for each item (in place or behind a pointer), its children one for each sub-menu. A level
// is built when it can show next (itself and the sub-menus it may open), made anew once its items
// no longer match its entries, and refreshed entry by entry otherwise. Building a level and
// refreshing an entry are the toolkit's.
class MenuMirrorLevels {
 public:
  MenuMirrorLevels() = delete;

  // Gives the level, and each sub-menu it may open, their entries.
  template <typename Level, typename Build>
  static void prepare(Level& level, Build&& build) {
    if (!level.built) build(level);
    for (const auto& child : level.children) {
      if (!child->built) build(*child);
    }
  }

  // The first of level and the levels below it that isIt names; none when none does.
  template <typename Level, typename IsIt>
  static Level* find(Level& level, const IsIt& isIt) {
    if (isIt(level)) return &level;
    for (const auto& child : level.children) {
      if (Level* found = find(*child, isIt)) return found;
    }
    return nullptr;
  }

  // Whether the level's entries still stand for its model's items, one for one with the same
  // sub-menus, and sameLine(item, entry) holds for each: the toolkit may need more to match.
  template <typename Level, typename SameLine>
  static bool matches(const Level& level, const SameLine& sameLine) {
    const auto& items = level.model->items();
    if (items.size() != level.entries.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& entry = entryOf(level.entries[i]);
      if (entry.item != items[i] || entry.submenu != items[i]->submenu()) return false;
      if (!sameLine(*items[i], entry)) return false;
    }
    return true;
  }

  // Brings a built level and those below it up to date: made anew where the items changed,
  // refresh(level, entry) for each entry elsewhere.
  template <typename Level, typename Build, typename Refresh, typename SameLine>
  static void sync(Level& level, const Build& build, const Refresh& refresh,
                   const SameLine& sameLine) {
    if (!level.built) return;
    if (!matches(level, sameLine)) {
      build(level);
      return;
    }
    for (auto& entry : level.entries) refresh(level, entryOf(entry));
    for (const auto& child : level.children) sync(*child, build, refresh, sameLine);
  }

 private:
  template <typename Held>
  static auto& entryOf(Held& held) {
    if constexpr (requires { *held; }) {
      return *held;
    } else {
      return held;
    }
  }
};

}  // namespace platform
