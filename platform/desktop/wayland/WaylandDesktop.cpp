#include "platform/desktop/wayland/WaylandDesktop.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "platform/desktop/common/ColorSchemeFollower.h"

#include "platform/desktop/wayland/LayerShellPanel.h"
#include "platform/desktop/wayland/MessageDialogAlertPanel.h"

namespace platform {

namespace {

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
  // Qt paints the items offscreen; GTK puts them on screen.
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) mPlatformBefore = qgetenv("QT_QPA_PLATFORM");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}

void WaylandDesktop::applicationStarted() {
  // Players the program starts inherit its environment and must find their own desktop.
  if (mPlatformBefore) {
    qputenv("QT_QPA_PLATFORM", *mPlatformBefore);
  } else {
    qunsetenv("QT_QPA_PLATFORM");
  }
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
