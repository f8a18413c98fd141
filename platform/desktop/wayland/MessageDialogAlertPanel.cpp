#include "platform/desktop/wayland/MessageDialogAlertPanel.h"

#include <gtk/gtk.h>

#include <string>

#include <QEventLoop>
#include <QMetaObject>

namespace platform {

namespace {

// GTK's own answers are all negative; the other button's must not be one of them.
constexpr int kOtherResponse = 1;

struct Wait {
  QEventLoop loop;
  int response = GTK_RESPONSE_NONE;
};

void answered(GtkDialog*, int response, void* data) {
  auto* wait = static_cast<Wait*>(data);
  wait->response = response;
  QMetaObject::invokeMethod(&wait->loop, &QEventLoop::quit, Qt::QueuedConnection);
}

// Escape would close the dialog like its title bar does; here it answers the alternate button.
void escapePressed(GtkDialog* dialog, void*) {
  g_signal_stop_emission_by_name(dialog, "close");
  gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
}

GtkWidget* addButton(GtkWidget* dialog, const std::string& title, int response) {
  GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), title.c_str(), response);
  // Plain words: an underscore in a translation stays an underscore.
  gtk_button_set_use_underline(GTK_BUTTON(button), FALSE);
  return button;
}

}  // namespace

int MessageDialogAlertPanel::runModal(const Alert& alert) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", alert.messageText.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           alert.informativeText.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Lyrabar");
  // Added left to right, so the default button ends up at the right.
  if (alert.otherButton) addButton(dialog, *alert.otherButton, kOtherResponse);
  if (alert.alternateButton) {
    addButton(dialog, *alert.alternateButton, GTK_RESPONSE_CANCEL);
    g_signal_connect(dialog, "close", G_CALLBACK(escapePressed), nullptr);
  }
  GtkWidget* defaultButton = addButton(dialog, alert.defaultButton, GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // Return presses the focused button: focused, the default one is what Return answers.
  gtk_widget_grab_focus(defaultButton);

  Wait wait;
  const gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(answered), &wait);
  gtk_widget_show(dialog);
  wait.loop.exec();
  g_signal_handler_disconnect(dialog, handler);
  gtk_widget_destroy(dialog);

  if (wait.response == GTK_RESPONSE_ACCEPT) return Alert::kDefaultReturn;
  if (alert.alternateButton && wait.response == GTK_RESPONSE_CANCEL) return Alert::kAlternateReturn;
  return Alert::kOtherReturn;
}

}  // namespace platform
