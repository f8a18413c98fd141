#include "platform/desktop/wayland/WaylandDesktop.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/desktop/panel/ColorSchemeFollower.h"
#include "platform/desktop/wayland/LayerShellPanel.h"
#include "platform/desktop/wayland/MessageDialogAlertPanel.h"

namespace platform {

namespace {

// GDK says one of these just before it ends the process, with status 1, when the connection to
// the compositor breaks; the line said instead is the program's own.
constexpr const char* kDisplayEndMessages[] = {
    "Error reading events from display", "Error flushing display", "dispatching to Wayland display",
    "Lost connection to Wayland compositor"};

// GDK logs through GLib's structured log, past any handler of its domain: the writer looks at
// every message, and hands all others to GLib's own.
GLogWriterOutput reportDisplayEnd(GLogLevelFlags level, const GLogField* fields, gsize count,
                                  gpointer data) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "MESSAGE") != 0 || fields[i].length != -1) continue;
    const auto* message = static_cast<const char*>(fields[i].value);
    for (const char* end : kDisplayEndMessages) {
      if (std::strstr(message, end) == nullptr) continue;
      const char* display = std::getenv("WAYLAND_DISPLAY");
      std::fprintf(stderr, "lyrabar: the Wayland compositor (%s) has gone: Lyrabar ends\n",
                   display != nullptr && *display != '\0' ? display : "wayland-0");
      return G_LOG_WRITER_HANDLED;
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

struct ObjectRelease {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// GDK and dconf talk over GLib's shared session-bus connection, which by default raises SIGTERM
// when the bus goes away; the program outlives its bus and joins the next one. Held for good: a
// shared connection let go would be made afresh, and exit on close again.
void outliveTheBus() {
  static std::unique_ptr<GDBusConnection, ObjectRelease> sShared;
  // Without waiting: a bus that stays silent holds up only GLib's own thread.
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        GDBusConnection* bus = g_bus_get_finish(result, nullptr);
        if (bus == nullptr) return;
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        sShared.reset(bus);
      },
      nullptr);
}

bool openGtk() {
  // Only the compositor's display will do: GDK would otherwise fall back to X11.
  gdk_set_allowed_backends("wayland");
  return gtk_init_check(nullptr, nullptr) != FALSE;
}

constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

bool settingsPreferDark(GtkSettings* settings) {
  gboolean preferDark = FALSE;
  g_object_get(settings, kPreferDark, &preferDark, nullptr);
  return preferDark != FALSE;
}

bool darkThemeNamed(GtkSettings* settings) {
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-theme-name", &theme, nullptr);
  const bool dark = theme != nullptr && ColorSchemeFollower::isDarkThemeName(theme);
  g_free(theme);
  return dark;
}

void settingChanged(GObject*, GParamSpec*, gpointer desktop) {
  static_cast<WaylandDesktop*>(desktop)->colorSettingChanged();
}

}  // namespace

bool WaylandDesktop::connect() {
  if (!openGtk()) {
    std::fprintf(stderr, "lyrabar: the Wayland compositor at WAYLAND_DISPLAY cannot be reached\n");
    return false;
  }
  g_log_set_writer_func(reportDisplayEnd, nullptr, nullptr);
  outliveTheBus();
  // Qt paints the items offscreen; GTK puts them on screen.
  mPlatform.pick("offscreen");
  return true;
}

void WaylandDesktop::applicationStarted() {
  mPlatform.giveBack();
}

WaylandDesktop::~WaylandDesktop() {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_signal_handlers_disconnect_by_data(settings, this);
  }
}

bool WaylandDesktop::prefersDarkColors() {
  // GTK_THEME overrides the settings' theme and variant alike.
  if (const char* forced = std::getenv("GTK_THEME"); forced != nullptr && *forced != '\0') {
    return ColorSchemeFollower::isDarkThemeName(forced);
  }
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  return darkThemeNamed(settings) || mUserPrefersDark.value_or(settingsPreferDark(settings));
}

bool WaylandDesktop::applyColorScheme(bool dark) {
  if (const char* forced = std::getenv("GTK_THEME"); forced != nullptr && *forced != '\0') {
    return ColorSchemeFollower::isDarkThemeName(forced);
  }
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return dark;
  if (!mUserPrefersDark) mUserPrefersDark = settingsPreferDark(settings);
  if (settingsPreferDark(settings) != dark) {
    mApplying = true;
    g_object_set(settings, kPreferDark, dark ? TRUE : FALSE, nullptr);
    mApplying = false;
  }
  return dark || darkThemeNamed(settings);
}

void WaylandDesktop::watchColorScheme(std::function<void()> changed) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return;
  const bool connected = static_cast<bool>(mSchemeChanged);
  mSchemeChanged = std::move(changed);
  if (connected || !mSchemeChanged) return;
  g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(settingChanged), this);
  g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                   G_CALLBACK(settingChanged), this);
}

void WaylandDesktop::colorSettingChanged() {
  // The program's own change of the variant is no change of the user's settings.
  if (mApplying) return;
  if (GtkSettings* settings = gtk_settings_get_default(); settings && mUserPrefersDark) {
    mUserPrefersDark = settingsPreferDark(settings);
  }
  if (mSchemeChanged) mSchemeChanged();
}

std::unique_ptr<DesktopPanel> WaylandDesktop::makePanel(StatusBar& bar, RunLoop& runLoop) {
  return std::make_unique<LayerShellPanel>(bar, runLoop);
}

std::unique_ptr<AlertPanel> WaylandDesktop::makeAlertPanel() {
  return std::make_unique<MessageDialogAlertPanel>();
}

}  // namespace platform
