/*
 * Runs the real GTK message dialog and answers it in three ways, checking the value runModal
 * returns for each. Since runModal blocks, a Qt timer started beforehand looks for the dialog from
 * inside its loop, reads the text it shows and then gives the case's answer. Key answers are built
 * as GDK events and handed to GTK's own dispatch, so the dialog's key bindings decide what they
 * mean.
 */
#include "platform/desktop/wayland/MessageDialogAlertPanel.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include <QTimer>

namespace platform {
namespace {

GtkWidget* openDialog() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != nullptr; window = window->next) {
    if (GTK_IS_MESSAGE_DIALOG(window->data) && gtk_widget_get_visible(GTK_WIDGET(window->data))) {
      found = GTK_WIDGET(window->data);
    }
  }
  g_list_free(windows);
  return found;
}

// A key pressed on the dialog, as the keyboard would deliver it.
void press(GtkWidget* dialog, unsigned keyval) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops a reference to the window, so the event has to hold one of its own.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  // GTK's key bindings look the key up by its hardware code.
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gtk_widget_get_display(dialog)),
                                        keyval, &keys, &count) &&
      count > 0) {
    // The first key that yields the symbol will do; if the keymap has none, code and group stay
    // zero.
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  // A new event names no device, and GTK expects a key event to come from a keyboard.
  gdk_event_set_device(
      event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gtk_widget_get_display(dialog))));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

struct Case {
  const char* name;
  std::function<void(GtkWidget*)> answer;
  int expected;
};

TEST(MessageDialogAlertPanelTest, ReturnEscapeAndClosingGiveTheirAnswers) {
  const Case cases[] = {
      {"Return", [](GtkWidget* dialog) { press(dialog, GDK_KEY_Return); }, Alert::kDefaultReturn},
      {"Escape", [](GtkWidget* dialog) { press(dialog, GDK_KEY_Escape); }, Alert::kAlternateReturn},
      {"closed", [](GtkWidget* dialog) { gtk_window_close(GTK_WINDOW(dialog)); },
       Alert::kOtherReturn},
  };
  Alert alert;
  // The tags must appear as typed: the text is compared literally, and the dialog must not treat
  // it as markup.
  alert.messageText = "Start <b>Lyrabar</b>?";
  alert.defaultButton = "_Yes";
  alert.alternateButton = "No";
  alert.informativeText = "Any time.";
  for (const Case& c : cases) {
    std::string shown;
    std::function<void()> answerWhenOpen;
    QTimer poll;
    int tries = 0;
    // Polled within a bound: the dialog opens inside runModal's own loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      GtkWidget* dialog = openDialog();
      // At 10 ms a poll, 200 tries give the dialog about two seconds to open.
      if (dialog == nullptr && ++tries < 200) return;
      // Stopped before answering, so that a later timeout cannot answer a second time.
      poll.stop();
      if (dialog == nullptr) return;
      gchar* text = nullptr;
      // Starts as TRUE so that a property left unread would fail the check below.
      gboolean markup = TRUE;
      g_object_get(dialog, "text", &text, "use-markup", &markup, nullptr);
      shown = text != nullptr ? text : "";
      // g_object_get hands out a copy of the string, which the caller frees.
      g_free(text);
      EXPECT_FALSE(markup) << c.name;
      c.answer(dialog);
    });
    poll.start(10);
    MessageDialogAlertPanel panel;
    EXPECT_EQ(panel.runModal(alert), c.expected) << c.name;
    EXPECT_EQ(shown, alert.messageText) << c.name;
  }
}

}  // namespace
}  // namespace platform
