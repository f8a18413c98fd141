/*
 * Registers two GObject types by hand, a drawing area and the accessible object GTK creates for
 * it. areaClassInit ties the first to the second, so asking the area for its accessible yields one
 * with the button's role and action. The callback lives on the area as object data under
 * kPressKey; doAction goes from the accessible back to the widget to find it.
 */
#include "platform/desktop/wayland/StripArea.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace {

constexpr const char* kPressKey = "lyrabar-press";

struct LyrabarStripArea {
  GtkDrawingArea parent;
};
struct LyrabarStripAreaClass {
  GtkDrawingAreaClass parent;
};
struct LyrabarStripAccessible {
  GtkWidgetAccessible parent;
};
struct LyrabarStripAccessibleClass {
  GtkWidgetAccessibleClass parent;
};

GType lyrabar_strip_accessible_get_type();

// GObject's type macros, written out: they would define functions this file never calls.
gpointer accessibleParentClass = nullptr;

void areaClassInit(gpointer klass, gpointer) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass),
                                       lyrabar_strip_accessible_get_type());
}

GType lyrabar_strip_area_get_type() {
  // A static local, because a type name can be registered only once in a process.
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_DRAWING_AREA, g_intern_static_string("LyrabarStripArea"),
      sizeof(LyrabarStripAreaClass), areaClassInit, sizeof(LyrabarStripArea), nullptr,
      GTypeFlags(0));
  return type;
}

void accessibleInitialize(AtkObject* object, gpointer data) {
  // The parent's initialize runs first, since it ties the accessible to its widget; the role and
  // name then replace what GTK would report.
  ATK_OBJECT_CLASS(accessibleParentClass)->initialize(object, data);
  atk_object_set_role(object, ATK_ROLE_PUSH_BUTTON);
  // The program's name, in every language, as its window and desktop entry have it.
  atk_object_set_name(object, "Lyrabar");
}

void accessibleClassInit(gpointer klass, gpointer) {
  // Class initialization comes before the first instance, so accessibleInitialize finds this
  // pointer set.
  accessibleParentClass = g_type_class_peek_parent(klass);
  ATK_OBJECT_CLASS(klass)->initialize = accessibleInitialize;
}

gint actionCount(AtkAction*) {
  return 1;
}

const gchar* actionName(AtkAction*, gint index) {
  return index == 0 ? "press" : nullptr;
}

gboolean doAction(AtkAction* action, gint index) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
  // A screen reader can keep the accessible after its widget is gone; GTK then gives null here and
  // the action reports failure. The only valid index is 0, as actionCount answers 1.
  if (widget == nullptr || index != 0) return FALSE;
  auto* press = static_cast<std::function<void()>*>(g_object_get_data(G_OBJECT(widget), kPressKey));
  if (press == nullptr || !*press) return FALSE;
  (*press)();
  return TRUE;
}

void actionInit(gpointer iface, gpointer) {
  auto* action = static_cast<AtkActionIface*>(iface);
  action->get_n_actions = actionCount;
  action->get_name = actionName;
  action->do_action = doAction;
}

GType lyrabar_strip_accessible_get_type() {
  static const GType type = [] {
    const GType made = g_type_register_static_simple(
        GTK_TYPE_WIDGET_ACCESSIBLE, g_intern_static_string("LyrabarStripAccessible"),
        sizeof(LyrabarStripAccessibleClass), accessibleClassInit, sizeof(LyrabarStripAccessible),
        nullptr, GTypeFlags(0));
    const GInterfaceInfo action{actionInit, nullptr, nullptr};
    // Added before the type is handed out, so no accessible is ever created without the press
    // action.
    g_type_add_interface_static(made, ATK_TYPE_ACTION, &action);
    return made;
  }();
  return type;
}

void deletePress(gpointer press) {
  delete static_cast<std::function<void()>*>(press);
}

}  // namespace

namespace platform {

GtkWidget* StripArea::make(std::function<void()> press) {
  auto* area = GTK_WIDGET(g_object_new(lyrabar_strip_area_get_type(), nullptr));
  // The area owns this heap copy; GObject calls deletePress when the area is finalized or the key
  // is set again.
  g_object_set_data_full(G_OBJECT(area), kPressKey, new std::function<void()>(std::move(press)),
                         deletePress);
  return area;
}

void StripArea::describe(GtkWidget* area, const std::string& description) {
  AtkObject* accessible = gtk_widget_get_accessible(area);
  // ATK tells screen readers of every setting, the same text again included.
  const gchar* current = atk_object_get_description(accessible);
  if (current != nullptr && description == current) return;
  atk_object_set_description(accessible, description.c_str());
}

}  // namespace platform
