/*
 * Checks how GtkMenuMirror turns a Menu into a GtkMenu and keeps the two alike. The tests build a
 * Menu, read the resulting widgets straight out of the GTK containers, then change items, show
 * submenus or activate lines and look again. Choices travel the other way: an activated line is
 * remembered in the mirror until takeChoice hands over its item and menu. The helpers rely on the
 * layout of a line, a box with an image followed by a label.
 */
#include "platform/desktop/wayland/GtkMenuMirror.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/interface/MenuTarget.h"

namespace platform {
namespace {

// Answers validation with a flag that a test can flip, and counts the calls so that a test can
// tell that validation ran.
class SwitchTarget : public MenuTarget {
 public:
  bool enable = true;
  int validations = 0;
  bool validateMenuItem(MenuItem&) override {
    ++validations;
    return enable;
  }
  void performAction(std::string_view, MenuItem&) override {}
};

// The item is given the target's address, so the tests declare the target before the menu, which
// makes it outlive the items.
std::shared_ptr<MenuItem> command(Menu& menu, const std::string& title, MenuTarget& target) {
  auto item = std::make_shared<MenuItem>(title, "act");
  item->setTarget(&target);
  menu.addItem(item);
  return item;
}

// Hidden lines are included. The widgets are borrowed from the container, and the mirror may
// replace a line when its item changes, so the tests call this again after a change instead of
// keeping old pointers.
std::vector<GtkWidget*> children(GtkWidget* container) {
  std::vector<GtkWidget*> widgets;
  GList* list = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* child = list; child != nullptr; child = child->next) {
    widgets.push_back(GTK_WIDGET(child->data));
  }
  g_list_free(list);
  return widgets;
}

// A line's box holds its icon, then its label.
GtkWidget* partOf(GtkWidget* line, std::size_t index) {
  // Throws if the box has fewer parts, instead of reading past the end.
  return children(gtk_bin_get_child(GTK_BIN(line))).at(index);
}
std::string labelOf(GtkWidget* line) {
  return gtk_label_get_text(GTK_LABEL(partOf(line, 1)));
}
// The image widget is there even in a line without a picture, so its presence proves nothing; it
// has to be visible and filled from a cairo surface.
bool hasIcon(GtkWidget* line) {
  GtkWidget* image = partOf(line, 0);
  return gtk_widget_get_visible(image) &&
         gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_SURFACE;
}

TEST(GtkMenuMirrorTest, EachItemBecomesALineThatShowsItsFlags) {
  SwitchTarget target;
  Menu menu;
  command(menu, "Rock & Roll _now", target);
  auto checked = command(menu, "Checked", target);
  checked->setState(MenuItemState::On);
  command(menu, "Hidden", target)->setHidden(true);
  command(menu, "Disabled", target)->setEnabled(false);
  menu.addItem(MenuItem::separatorItem());
  auto pictured = command(menu, "Pictured", target);
  pictured->setImage(std::make_shared<Image>(2, 2, std::vector<std::uint32_t>(4, 0xff336699)));

  GtkMenuMirror mirror(menu);
  const std::vector<GtkWidget*> lines = children(mirror.gtkMenu());
  // The hidden item and the separator have lines too, so the indexes below match the order in
  // which the items were added.
  ASSERT_EQ(lines.size(), 6u);
  // Plain text: neither '&' nor '_' is taken for a mnemonic.
  EXPECT_EQ(labelOf(lines[0]), "Rock & Roll _now");
  EXPECT_FALSE(GTK_IS_CHECK_MENU_ITEM(lines[0]));
  ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(lines[1]));
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(lines[1])));
  EXPECT_FALSE(gtk_widget_get_visible(lines[2]));
  EXPECT_TRUE(gtk_widget_get_visible(lines[3]));
  EXPECT_FALSE(gtk_widget_get_sensitive(lines[3]));
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(lines[4]));
  EXPECT_TRUE(hasIcon(lines[5]));
  EXPECT_FALSE(hasIcon(lines[0]));
  // Building a line that is already checked must not be recorded as a choice.
  EXPECT_EQ(mirror.takeChoice().menu, nullptr);
}

// The colour a line's label is drawn in, in the state the line is in.
GdkRGBA labelColour(GtkWidget* line) {
  // A label takes on the insensitive state of its line, so for a disabled line this gives the
  // colour the theme dims it to.
  GtkStyleContext* style = gtk_widget_get_style_context(partOf(line, 1));
  GdkRGBA colour;
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
  return colour;
}

TEST(GtkMenuMirrorTest, InformationalLinesReadAsTextAndLongOrRightToLeftTitlesFit) {
  SwitchTarget target;
  Menu menu;
  command(menu, "Plain", target);
  command(menu, "Disabled", target)->setEnabled(false);
  auto informational = command(menu, "Informational", target);
  informational->setInformational(true);
  const std::string longTitle(2000, 'W');
  command(menu, longTitle, target);
  // The first letters are Hebrew, so the title counts as right to left although it ends in a Latin
  // word.
  command(menu, "\u05E9\u05DC\u05D5\u05DD world", target);

  GtkMenuMirror mirror(menu);
  const std::vector<GtkWidget*> lines = children(mirror.gtkMenu());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_FALSE(gtk_widget_get_sensitive(lines[2])) << "never highlighted nor chosen";
  const GdkRGBA plain = labelColour(lines[0]);
  const GdkRGBA disabled = labelColour(lines[1]);
  const GdkRGBA shownAsText = labelColour(lines[2]);
  EXPECT_TRUE(gdk_rgba_equal(&shownAsText, &plain)) << "drawn as text, not dimmed";
  EXPECT_FALSE(gdk_rgba_equal(&disabled, &plain))
      << "the theme dims a disabled line, so the comparison above means something";

  // gtk_label_get_text returns the text as it was set, not as it is drawn, so finding the ellipsis
  // here means that the title itself was shortened before it reached the label.
  const std::string shown = labelOf(lines[3]);
  EXPECT_LT(shown.size(), longTitle.size());
  EXPECT_NE(shown.find("\u2026"), std::string::npos);
  // Returns a new string, or null for a line without a tooltip; the caller frees it.
  char* tooltip = gtk_widget_get_tooltip_text(lines[3]);
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(tooltip, longTitle) << "the whole title in the tooltip";
  g_free(tooltip);
  EXPECT_EQ(gtk_widget_get_tooltip_text(lines[0]), nullptr);

  EXPECT_EQ(gtk_widget_get_direction(partOf(lines[4], 1)), GTK_TEXT_DIR_RTL);
  EXPECT_NE(gtk_widget_get_direction(partOf(lines[0], 1)), GTK_TEXT_DIR_RTL);
}

TEST(GtkMenuMirrorTest, FollowsChangesWithoutTakingThemForAChoice) {
  SwitchTarget target;
  Menu menu;
  auto item = command(menu, "Before", target);
  GtkMenuMirror mirror(menu);
  // Every change to the menu now reaches the mirror through sync, so none of the steps below calls
  // it by hand.
  menu.setChangeHandler([&] { mirror.sync(); });

  item->setTitle("After");
  item->setHidden(true);
  GtkWidget* line = children(mirror.gtkMenu()).at(0);
  EXPECT_EQ(labelOf(line), "After");
  EXPECT_FALSE(gtk_widget_get_visible(line));

  // Gaining a check mark remakes the line as a check item; setting the mark activates it in
  // GTK, which must not count as the user's choice.
  item->setState(MenuItemState::On);
  line = children(mirror.gtkMenu()).at(0);
  ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(line));
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(line)));
  item->setState(MenuItemState::Off);
  EXPECT_FALSE(GTK_IS_CHECK_MENU_ITEM(children(mirror.gtkMenu()).at(0)));
  EXPECT_EQ(mirror.takeChoice().menu, nullptr);

  auto added = command(menu, "Added", target);
  const std::vector<GtkWidget*> lines = children(mirror.gtkMenu());
  ASSERT_EQ(lines.size(), 2u);
  gtk_menu_item_activate(GTK_MENU_ITEM(lines[1]));
  const GtkMenuMirror::Choice choice = mirror.takeChoice();
  EXPECT_EQ(choice.item, added);
  EXPECT_EQ(choice.menu, &menu);
  EXPECT_EQ(mirror.takeChoice().menu, nullptr);  // taken once
  // The handler refers to the mirror, which is destroyed before the menu.
  menu.setChangeHandler(nullptr);
}

TEST(GtkMenuMirrorTest, SubmenusAreBuiltValidatedWhenTheyShowAndChosenFrom) {
  SwitchTarget target;
  Menu menu;
  auto options = std::make_shared<Menu>("Options");
  auto holder = std::make_shared<MenuItem>("Options", "");
  holder->setSubmenu(options);
  menu.addItem(holder);
  auto inner = command(*options, "Inner", target);

  GtkMenuMirror mirror(menu);
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(children(mirror.gtkMenu()).at(0)));
  ASSERT_NE(submenu, nullptr);
  GtkWidget* line = children(submenu).at(0);
  EXPECT_EQ(labelOf(line), "Inner");
  EXPECT_TRUE(gtk_widget_get_sensitive(line));

  // Flipping the flag tells the menu nothing, so only a new validation, made as the submenu shows,
  // can disable the line.
  target.enable = false;
  gtk_widget_show(submenu);
  EXPECT_GT(target.validations, 0);
  line = children(submenu).at(0);
  EXPECT_FALSE(gtk_widget_get_sensitive(line));
  gtk_widget_hide(submenu);

  // The line is insensitive by now, yet activating it from code still counts as a choice. The
  // submenu is already hidden, so the choice has to outlast its closing.
  gtk_menu_item_activate(GTK_MENU_ITEM(line));
  const GtkMenuMirror::Choice choice = mirror.takeChoice();
  EXPECT_EQ(choice.item, inner);
  // The choice names the submenu that holds the item, not the menu at the top.
  EXPECT_EQ(choice.menu, options.get());
}

// A chain of menus, as "More" makes of a long list of players: each has lines only once the menu
// above it has shown.
TEST(GtkMenuMirrorTest, OnlyTheMenusThatCanShowNextHaveLines) {
  SwitchTarget target;
  Menu menu;
  Menu* level = &menu;
  // Gives three nested menus, each with a line and a "More" holder, and an empty fourth one under
  // the last holder.
  for (int i = 0; i < 3; ++i) {
    command(*level, "Line " + std::to_string(i), target);
    auto more = std::make_shared<Menu>("More");
    auto holder = std::make_shared<MenuItem>("More", "");
    holder->setSubmenu(more);
    level->addItem(holder);
    // The holder shares ownership of the submenu, so this pointer stays valid after the local one
    // goes.
    level = more.get();
  }
  GtkMenuMirror mirror(menu);
  GtkWidget* first = gtk_menu_item_get_submenu(GTK_MENU_ITEM(children(mirror.gtkMenu()).at(1)));
  ASSERT_EQ(children(first).size(), 2u);
  GtkWidget* second = gtk_menu_item_get_submenu(GTK_MENU_ITEM(children(first).at(1)));
  // The widget for the second submenu exists already, but its lines wait until the first one
  // shows.
  EXPECT_TRUE(children(second).empty());
  gtk_widget_show(first);
  ASSERT_EQ(children(second).size(), 2u);
  EXPECT_EQ(labelOf(children(second).at(0)), "Line 2");
  gtk_widget_hide(first);
}

// However long its titles, the menu stays within a third of the monitor.
TEST(GtkMenuMirrorTest, ALongTitleKeepsTheMenuWithinAThirdOfTheMonitor) {
  SwitchTarget target;
  Menu menu;
  std::string title;
  while (title.size() < 1000) title += "A title that goes on and on ";
  command(menu, title, target);

  GtkMenuMirror mirror(menu);
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A display need not name a primary monitor, in which case the first one is used.
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  ASSERT_NE(monitor, nullptr);
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  int width = 0;
  // Takes the natural width, the one the menu asks for when nothing squeezes it; the minimum is
  // not needed.
  gtk_widget_get_preferred_width(mirror.gtkMenu(), nullptr, &width);
  // The division drops the remainder: a work area 1000 wide allows 333.
  EXPECT_LE(width, area.width / 3);
}

}  // namespace
}  // namespace platform
