#include "platform/desktop/panel/MenuMirrorLevels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// A toolkit's level as small as it can be: entries held by pointer, as one toolkit holds them.
struct Entry {
  std::shared_ptr<MenuItem> item;
  std::shared_ptr<Menu> submenu;
};
struct Level {
  Menu* model;
  std::vector<std::unique_ptr<Entry>> entries;
  std::vector<std::unique_ptr<Level>> children;
  bool built = false;
};

struct Toolkit {
  std::vector<std::string> calls;
  bool lineMatches = true;

  void build(Level& level) {
    calls.push_back("build " + level.model->title());
    level.built = true;
    level.entries.clear();
    level.children.clear();
    for (const auto& item : level.model->items()) {
      level.entries.push_back(std::make_unique<Entry>(Entry{item, item->submenu()}));
      if (item->submenu()) {
        level.children.push_back(std::make_unique<Level>(Level{item->submenu().get(), {}, {}}));
      }
    }
  }
  void sync(Level& level) {
    MenuMirrorLevels::sync(
        level, [this](Level& each) { build(each); },
        [this](Level&, Entry& entry) { calls.push_back("refresh " + entry.item->title()); },
        [this](const MenuItem&, const Entry&) { return lineMatches; });
  }
};

// The top menu holds a command and a sub-menu "More", which holds one command of its own.
class MenuMirrorLevelsTest : public ::testing::Test {
 protected:
  MenuMirrorLevelsTest() {
    more->addItem(std::make_shared<MenuItem>("Deep", "deep:"));
    top.addItem(std::make_shared<MenuItem>("Play", "play:"));
    auto opener = std::make_shared<MenuItem>("More", "");
    opener->setSubmenu(more);
    top.addItem(opener);
    MenuMirrorLevels::prepare(level, [this](Level& each) { toolkit.build(each); });
    toolkit.calls.clear();
  }

  Menu top{"Top"};
  std::shared_ptr<Menu> more = std::make_shared<Menu>("More");
  Level level{&top, {}, {}};
  Toolkit toolkit;
};

TEST_F(MenuMirrorLevelsTest, AnUnchangedMenuIsRefreshedLineByLineDownItsBuiltLevels) {
  ASSERT_TRUE(level.children.front()->built);  // prepared: it may open next
  toolkit.sync(level);
  EXPECT_EQ(toolkit.calls,
            (std::vector<std::string>{"refresh Play", "refresh More", "refresh Deep"}));
  EXPECT_EQ(
      MenuMirrorLevels::find(level, [this](const Level& each) { return each.model == more.get(); }),
      level.children.front().get());
}

TEST_F(MenuMirrorLevelsTest, OnlyTheLevelWhoseItemsChangedIsMadeAnew) {
  more->addItem(std::make_shared<MenuItem>("Deeper", "deeper:"));
  toolkit.sync(level);
  EXPECT_EQ(toolkit.calls,
            (std::vector<std::string>{"refresh Play", "refresh More", "build More"}));

  toolkit.calls.clear();
  toolkit.lineMatches = false;  // the toolkit's own reason to make a line anew
  toolkit.sync(level);
  EXPECT_EQ(toolkit.calls, std::vector<std::string>{"build Top"});
}

}  // namespace
}  // namespace platform
