/*
 * Checks that the colour scheme reaches what GTK draws, and that the program's own choice is kept
 * apart from the desktop's. One test pops up a mirrored menu, draws it into an image and measures
 * contrast from the pixels; the others change GTK's theme settings and GTK_THEME and compare what
 * WaylandDesktop answers. The default GtkSettings object is shared by the whole process, so the
 * fixture saves the two properties that the tests change and restores them.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/wayland/GtkMenuMirror.h"
#include "platform/desktop/wayland/WaylandDesktop.h"
#include "platform/graphics/ColorContrast.h"
#include "platform/interface/MenuTarget.h"
#include "tests/support/PollEventLoop.h"
#include "tests/unit/ScopedEnvironment.h"

namespace platform {
namespace {

class Enabler : public MenuTarget {
 public:
  bool validateMenuItem(MenuItem&) override { return true; }
  void performAction(std::string_view, MenuItem&) override {}
};

// GTK's settings as the test found them, put back afterwards.
class GtkColorScheme : public ::testing::Test {
 protected:
  // The default member initialisers run before this body, so settings is already set. g_object_get
  // hands back a copy of the theme name, which the destructor has to free.
  GtkColorScheme() {
    g_object_get(settings, "gtk-theme-name", &themeBefore, "gtk-application-prefer-dark-theme",
                 &preferDarkBefore, nullptr);
  }
  ~GtkColorScheme() override {
    g_object_set(settings, "gtk-theme-name", themeBefore, "gtk-application-prefer-dark-theme",
                 preferDarkBefore, nullptr);
    // Freed only after g_object_set, which takes its own copy of the string.
    g_free(themeBefore);
  }
  GtkSettings* settings = gtk_settings_get_default();
  gchar* themeBefore = nullptr;
  gboolean preferDarkBefore = FALSE;
};

// The menu popped up on screen and drawn into a picture, with each line's rectangle.
struct Picture {
  // Owned by the picture; stays null if popUpAndDraw gives up before it draws.
  cairo_surface_t* surface = nullptr;
  // In the order of the menu's lines, so an index here is also the item's index in the menu.
  std::vector<GdkRectangle> lines;
  ~Picture() {
    if (surface) cairo_surface_destroy(surface);
  }
  Color at(int x, int y) const {
    // The stride counts bytes, so the row is found in bytes before the cast to 32-bit pixels.
    // RGB24 keeps red in bits 16 to 23 and has no alpha, hence the fixed 1: 0x336699 becomes 0.2,
    // 0.4, 0.6. Nothing checks x and y, which must lie inside the surface.
    const auto* row = cairo_image_surface_get_data(surface) +
                      std::size_t(y) * std::size_t(cairo_image_surface_get_stride(surface));
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    return Color{((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                 (pixel & 0xFF) / 255.0, 1};
  }
  // The strongest contrast of any pixel of a line against its most common colour.
  double textContrast(const GdkRectangle& line, Color* background = nullptr) const {
    // Counts each exact colour. The background covers more of a line than any single text colour,
    // so the most frequent one stands for it. Smoothed glyph edges add in-between colours, which
    // do no harm because only the strongest ratio is kept.
    std::map<std::tuple<double, double, double>, int> counts;
    for (int y = line.y; y < line.y + line.height; ++y) {
      for (int x = line.x; x < line.x + line.width; ++x) {
        const Color c = at(x, y);
        ++counts[{c.red, c.green, c.blue}];
      }
    }
    // Needs a rectangle of at least one pixel: with no colours counted there would be no element
    // to dereference.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    const Color under{std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first),
                      1};
    if (background) *background = under;
    // A colour against itself has the ratio 1, so a line of a single colour reports 1.
    double best = 1;
    for (const auto& [colour, count] : counts) {
      best = std::max(best, ColorContrast::ratio(Color{std::get<0>(colour), std::get<1>(colour),
                                                       std::get<2>(colour), 1},
                                                 under));
    }
    return best;
  }
};

// An ASSERT leaves only this function, not the test that calls it, so the caller has to check
// HasFatalFailure before it uses the picture.
void popUpAndDraw(GtkWidget* menu, Picture& picture) {
  GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(parent), 200, 22);
  gtk_widget_show(parent);
  // The pop-up is anchored to the parent's GdkWindow, so the parent has to be on screen first.
  ASSERT_TRUE(test::pollEventLoop([&] { return gtk_widget_get_mapped(parent) != FALSE; }));
  const GdkRectangle anchor{0, 0, 10, 22};
  // Asks for the menu's top left corner at the anchor's bottom left one, 22 pixels below the
  // parent's top.
  gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(parent), &anchor,
                         GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  // The allocations read below are those of the menu as it is laid out on screen, so they are
  // taken only after it is mapped.
  ASSERT_TRUE(test::pollEventLoop([&] { return gtk_widget_get_mapped(menu) != FALSE; }));
  GtkAllocation size;
  gtk_widget_get_allocation(menu, &size);
  picture.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  cairo_t* context = cairo_create(picture.surface);
  gtk_widget_draw(menu, context);
  cairo_destroy(context);
  // Cairo requires a flush before the pixels are read directly, as Picture::at does.
  cairo_surface_flush(picture.surface);
  GList* lines = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* line = lines; line != nullptr; line = line->next) {
    GtkAllocation area;
    gtk_widget_get_allocation(GTK_WIDGET(line->data), &area);
    picture.lines.push_back(area);
  }
  // Frees the list's links only; the lines still belong to the menu.
  g_list_free(lines);
  gtk_menu_popdown(GTK_MENU(menu));
  gtk_widget_destroy(parent);
}

// The time line is informational, as the program's menu makes it: in the text colour in the light
// and the dark variant alike, which follow the scheme the desktop applies.
TEST_F(GtkColorScheme, TheTimeLineReadsAtFourAndAHalfAndTheMenuFollowsTheScheme) {
  g_object_set(settings, "gtk-theme-name", "Adwaita", nullptr);
  ScopedEnvironment noForcedTheme("GTK_THEME", std::nullopt);
  Enabler target;
  Menu menu;
  auto title = std::make_shared<MenuItem>("Evening Sine", "");
  title->setInformational(true);
  menu.addItem(title);
  auto time = std::make_shared<MenuItem>("0:04 (-9:56)", "trackElapsedTime:");
  time->setInformational(true);
  menu.addItem(time);
  // Neither informational nor given an action, this line is the dimmed one that the other two are
  // compared with.
  auto disabled = std::make_shared<MenuItem>("Lyrabar 2.1", "");
  menu.addItem(disabled);
  menu.update();

  WaylandDesktop desktop;
  // Light comes round again after dark, so the way back is tested too.
  for (const bool dark : {false, true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    desktop.applyColorScheme(dark);
    GtkMenuMirror mirror(menu);
    Picture picture;
    popUpAndDraw(mirror.gtkMenu(), picture);
    if (HasFatalFailure()) return;
    ASSERT_EQ(picture.lines.size(), 3u);
    Color background;
    EXPECT_GE(picture.textContrast(picture.lines[1], &background), 4.5);
    EXPECT_GE(picture.textContrast(picture.lines[0]), 4.5);
    EXPECT_LT(picture.textContrast(picture.lines[2]), 4.5) << "a disabled line is dimmed";
    // Shows that the background really changed with the scheme; without this, the contrast checks
    // could pass three times on the same variant.
    EXPECT_EQ(ColorContrast::relativeLuminance(background) < 0.2, dark);
  }
}

TEST_F(GtkColorScheme, TheDesktopsOwnChoiceIsItsThemeOrVariantNotTheProgramsOwn) {
  WaylandDesktop desktop;
  int changes = 0;
  desktop.watchColorScheme([&changes] { ++changes; });
  {
    ScopedEnvironment forced("GTK_THEME", std::string("Adwaita:dark"));
    EXPECT_TRUE(desktop.prefersDarkColors());
  }
  ScopedEnvironment noForcedTheme("GTK_THEME", std::nullopt);
  g_object_set(settings, "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme", FALSE,
               nullptr);
  EXPECT_FALSE(desktop.prefersDarkColors());
  // The baseline is taken after the user's settings were made, so the comparisons below count only
  // what follows.
  const int userChanges = changes;
  EXPECT_GT(userChanges, 0) << "the user's own settings are heard";

  desktop.applyColorScheme(true);
  EXPECT_EQ(changes, userChanges) << "the program's own setting is no change of the desktop's";
  // GTK has just been asked for dark, yet the answer is still the desktop's own preference, which
  // is light.
  EXPECT_FALSE(desktop.prefersDarkColors());

  // The theme name alone makes the desktop dark here, whatever the preferred variant says.
  g_object_set(settings, "gtk-theme-name", "Adwaita-dark", nullptr);
  EXPECT_GT(changes, userChanges);
  EXPECT_TRUE(desktop.prefersDarkColors());
  // The handler refers to the local counter, which is destroyed before the desktop, so it is
  // detached while the counter still exists.
  desktop.watchColorScheme(nullptr);
}

// What GTK draws in, which the strip then takes: GTK_THEME outweighs the preferred variant, and a
// dark theme stays dark.
TEST_F(GtkColorScheme, ApplyingTellsTheSchemeGtkDrawsIn) {
  WaylandDesktop desktop;
  struct Case {
    // Empty means that GTK_THEME is not set at all.
    std::optional<std::string> forced;
    const char* theme;
    bool asked;
    bool shown;
  };
  // The answer can differ from the request both ways: with Adwaita forced, asking for dark gives
  // light, and with Adwaita:dark forced, asking for light gives dark.
  const Case cases[] = {
      {std::nullopt, "Adwaita", true, true},       {std::nullopt, "Adwaita", false, false},
      {std::nullopt, "Adwaita-dark", false, true}, {"Adwaita", "Adwaita", true, false},
      {"Adwaita:dark", "Adwaita", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forced.value_or("-") << " " << c.theme << " " << c.asked);
    ScopedEnvironment forced("GTK_THEME", c.forced);
    g_object_set(settings, "gtk-theme-name", c.theme, nullptr);
    EXPECT_EQ(desktop.applyColorScheme(c.asked), c.shown);
  }
}

}  // namespace
}  // namespace platform
