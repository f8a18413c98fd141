/*
 * Shows a Menu model as a GTK menu and keeps the two in step. Each Level pairs one model menu with
 * one GtkMenu and holds an Entry for each item, so sub-menus form a tree under mTop. build() makes
 * a level's lines anew, refresh() writes one item's state into the widgets it already has, and
 * sync() applies both through MenuMirrorLevels. A sub-menu updates its model when it is shown.
 * Choosing a line runs nothing here: it is recorded in mChoice until takeChoice() collects it.
 */
#include "platform/desktop/wayland/GtkMenuMirror.h"

#include <gtk/gtk.h>

#include <QString>

#include <algorithm>
#include <cstring>

#include "platform/desktop/panel/MenuLineElider.h"
#include "platform/desktop/panel/MenuMirrorLevels.h"
#include "platform/interface/MenuItem.h"

namespace platform {

namespace {

// An icon as a cairo surface, which holds premultiplied ARGB in native words as the model does,
// at a scale that fits it in the menu's icon square.
cairo_surface_t* iconSurface(const Image& image) {
  // The caller owns the surface that is returned. cairo reports failure through a surface in an
  // error state, not a null pointer, so the status is checked and null returned in its place.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::size_t rowBytes = std::size_t(image.width()) * 4;
  // Copied row by row because cairo decides the stride, while the model's rows follow each other
  // without a gap. The flush before and the mark after are what cairo asks for around direct
  // writes to its pixels.
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(data + std::size_t(y) * std::size_t(stride),
                image.pixels().data() + std::size_t(y) * std::size_t(image.width()), rowBytes);
  }
  cairo_surface_mark_dirty(surface);
  const double side = std::max(image.width(), image.height());
  // An icon whose longer side is twice kIconSize gets scale 2 and is drawn at kIconSize. One that
  // is smaller keeps scale 1 and is not enlarged.
  const double scale = std::max(1.0, side / MenuItem::kIconSize);
  cairo_surface_set_device_scale(surface, scale, scale);
  return surface;
}

constexpr const char* kInformationalClass = "lyrabar-informational";

// An informational line is insensitive, so that it is never highlighted nor chosen, but drawn as
// a sensitive one: in the text colour, its icon undimmed. Installed once per screen.
void installInformationalStyle() {
  static bool installed = false;
  GdkScreen* screen = gdk_screen_get_default();
  // Without a screen the flag stays unset, so the next mirror made tries again.
  if (installed || screen == nullptr) return;
  installed = true;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider,
                                  "menuitem.lyrabar-informational:disabled,"
                                  "menuitem.lyrabar-informational:disabled label {"
                                  "  color: @theme_fg_color; }"
                                  "menuitem.lyrabar-informational:disabled image {"
                                  "  -gtk-icon-effect: none; opacity: 1; }",
                                  -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// The width of the screen the menu will show on; a small screen's when none is known.
double screenWidth() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // The display may name no primary monitor; the first one then stands in.
  if (monitor == nullptr && display != nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return 1024;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return area.width > 0 ? area.width : 1024;
}

double pixelWidth(GtkWidget* label, std::string_view text) {
  // Pango gets a terminated string here, which a string_view does not promise.
  const std::string copy(text);
  PangoLayout* layout = gtk_widget_create_pango_layout(label, copy.c_str());
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return width;
}

}  // namespace

// A new GTK menu has a floating reference; sinking it gives the mirror one of its own, which the
// destructor releases. Without a cache from the caller, the mirror's own is used.
GtkMenuMirror::GtkMenuMirror(Menu& menu, ElidedTitleCache* titles)
    : mRoot(GTK_WIDGET(g_object_ref_sink(gtk_menu_new()))),
      mTitles(titles ? *titles : mOwnTitles),
      mTop{this, &menu, mRoot, {}, {}} {
  installInformationalStyle();
  prepare(mTop);
}

GtkMenuMirror::~GtkMenuMirror() {
  mTop.children.clear();
  gtk_widget_destroy(mRoot);
  g_object_unref(mRoot);
}

// Throws away the level's lines and sub-levels and makes them from the model, so pointers to its
// old entries or child levels are invalid afterwards.
void GtkMenuMirror::build(Level& level) {
  level.built = true;
  // The sub-menus go with their lines.
  level.children.clear();
  GList* children = gtk_container_get_children(GTK_CONTAINER(level.gtkMenu));
  // The list is a copy of the container's, so destroying widgets while walking it is sound. They
  // go before the entries because each activate handler holds a raw pointer to its entry.
  for (GList* child = children; child != nullptr; child = child->next) {
    gtk_widget_destroy(GTK_WIDGET(child->data));
  }
  g_list_free(children);
  level.entries.clear();

  for (const std::shared_ptr<MenuItem>& item : level.model->items()) {
    auto entry = std::make_unique<Entry>(
        Entry{this, &level, item, item->submenu(), false, nullptr, nullptr, nullptr, {}});
    if (item->isSeparatorItem()) {
      entry->widget = gtk_separator_menu_item_new();
    } else {
      // Only an item that is on gets a check item; one that is off is a plain line, with no empty
      // box. A line with a sub-menu shows no mark whatever its state.
      entry->checkable = !entry->submenu && item->state() == MenuItemState::On;
      entry->widget = entry->checkable ? gtk_check_menu_item_new() : gtk_menu_item_new();
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
      // Not shown here, unlike the label: refresh() shows it only when the item has an icon.
      entry->image = gtk_image_new();
      entry->label = gtk_label_new(nullptr);
      gtk_label_set_xalign(GTK_LABEL(entry->label), 0);
      gtk_box_pack_start(GTK_BOX(box), entry->image, FALSE, FALSE, 0);
      gtk_box_pack_start(GTK_BOX(box), entry->label, TRUE, TRUE, 0);
      gtk_widget_show(box);
      gtk_widget_show(entry->label);
      gtk_container_add(GTK_CONTAINER(entry->widget), box);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(level.gtkMenu), entry->widget);
    if (entry->submenu) {
      GtkWidget* submenu = gtk_menu_new();
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry->widget), submenu);
      level.children.emplace_back(
          std::make_unique<Level>(Level{this, entry->submenu.get(), submenu, {}, {}}));
      // The handler gets the mirror, not the level, and finds the level by its widget, since a
      // rebuild replaces Level objects.
      g_signal_connect(submenu, "show", G_CALLBACK(onSubmenuShow), this);
    } else if (!item->isSeparatorItem()) {
      // The entry is on the heap, so this pointer stays good when its owner moves into the list
      // below.
      g_signal_connect(entry->widget, "activate", G_CALLBACK(onActivate), entry.get());
    }
    refresh(*entry);
    level.entries.push_back(std::move(entry));
  }
}

void GtkMenuMirror::prepare(Level& level) {
  MenuMirrorLevels::prepare(level, [this](Level& each) { build(each); });
}

GtkMenuMirror::Level* GtkMenuMirror::levelShowing(Level& level, const GtkWidget* gtkMenu) {
  return MenuMirrorLevels::find(level,
                                [gtkMenu](const Level& each) { return each.gtkMenu == gtkMenu; });
}

void GtkMenuMirror::sync() {
  sync(mTop);
}

void GtkMenuMirror::sync(Level& level) {
  MenuMirrorLevels::sync(
      level, [this](Level& each) { build(each); }, [this](Level&, Entry& entry) { refresh(entry); },
      // A line gains or loses its check mark only by being made anew.
      [](const MenuItem& item, const Entry& entry) {
        // Must match the rule in build(). An item that turns on while its line is plain gives true
        // against false, so the entry no longer fits.
        const bool checkable =
            !entry.submenu && !item.isSeparatorItem() && item.state() == MenuItemState::On;
        return entry.checkable == checkable;
      });
}

void GtkMenuMirror::refresh(Entry& entry) {
  const MenuItem& item = *entry.item;
  gtk_widget_set_visible(entry.widget, !item.isHidden());
  // A separator has neither label nor image, so nothing below may run for it.
  if (item.isSeparatorItem()) return;
  // The full title is remembered, not the shortened one: otherwise a cut line would differ at each
  // refresh and be set again.
  if (entry.shownTitle != item.title()) {
    const std::string& shown = shownTitle(entry);
    gtk_label_set_text(GTK_LABEL(entry.label), shown.c_str());
    // Only a shortened line needs a tooltip, which gives the full title; null removes one left
    // from an earlier title.
    gtk_widget_set_tooltip_text(entry.widget,
                                shown == item.title() ? nullptr : item.title().c_str());
    // The line takes the direction of its text, as the strip does, whatever the menu's own.
    const bool rightToLeft = QString::fromStdString(shown).isRightToLeft();
    gtk_widget_set_direction(entry.label, rightToLeft ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_NONE);
    entry.shownTitle = item.title();
  }
  // An enabled informational item is insensitive too, but the style class keeps its normal look. A
  // disabled item without the class stays greyed.
  gtk_widget_set_sensitive(entry.widget, item.isEnabled() && !item.isInformational());
  GtkStyleContext* style = gtk_widget_get_style_context(entry.widget);
  if (item.isInformational()) {
    gtk_style_context_add_class(style, kInformationalClass);
  } else {
    gtk_style_context_remove_class(style, kInformationalClass);
  }
  const std::shared_ptr<const Image>& image = item.image();
  cairo_surface_t* icon =
      image && image->width() > 0 && image->height() > 0 ? iconSurface(*image) : nullptr;
  if (icon != nullptr) {
    gtk_image_set_from_surface(GTK_IMAGE(entry.image), icon);
    // The image widget holds its own reference, so the one from iconSurface() is given back.
    cairo_surface_destroy(icon);
    gtk_widget_show(entry.image);
  } else {
    gtk_image_clear(GTK_IMAGE(entry.image));
    gtk_widget_hide(entry.image);
  }
  if (entry.checkable) {
    // Setting the mark makes GTK emit "activate" just as a click does. The flag lets onActivate()
    // tell them apart; without it, building a checked line would count as a choice.
    mRefreshing = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry.widget),
                                   item.state() == MenuItemState::On);
    mRefreshing = false;
  }
}

const std::string& GtkMenuMirror::shownTitle(const Entry& entry) const {
  GtkMenuMirror& self = *entry.mirror;
  // Measured once, at the first title, because it needs a label with the menu's font; later titles
  // reuse the width. "Mg" has a tall letter and a descender, so its height stands for a line's.
  if (self.mTextWidth <= 0) {
    int width = 0;
    int height = 0;
    PangoLayout* layout = gtk_widget_create_pango_layout(entry.label, "Mg");
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    self.mTextWidth = MenuLineElider::textWidthFor(screenWidth(), height);
  }
  return self.mTitles.elided(entry.item->title(), mTextWidth, [&entry](std::string_view text) {
    return pixelWidth(entry.label, text);
  });
}

GtkMenuMirror::Choice GtkMenuMirror::takeChoice() {
  Choice choice = std::move(mChoice);
  // A move may leave plain pointers in place, so the member is reset: a second call gets an empty
  // choice, not the same one again.
  mChoice = {};
  return choice;
}

void GtkMenuMirror::onActivate(GtkWidget*, void* data) {
  auto* entry = static_cast<Entry*>(data);
  if (entry->mirror->mRefreshing) return;
  entry->mirror->mChoice = {entry->level->model, entry->item};
}

// The model is updated before the lines are matched to it, so the sub-menu opens with current
// items. The first level pointer must not be used after sync(), which may have freed that level;
// the widget then serves only as a key, and if no level shows it any more, nothing is prepared.
void GtkMenuMirror::onSubmenuShow(GtkWidget* widget, void* data) {
  auto& mirror = *static_cast<GtkMenuMirror*>(data);
  Level* level = levelShowing(mirror.mTop, widget);
  if (level == nullptr) return;
  level->model->update();
  mirror.sync();
  // Looked up again: the update may have made the menus above it anew.
  if (Level* showing = levelShowing(mirror.mTop, widget)) mirror.prepare(*showing);
}

}  // namespace platform
