/*
 * Connects the program to its X server and fits Qt's colours to the chosen scheme. connect() comes
 * first and opens a trial connection; applicationStarted() follows once Qt's application exists,
 * closes that connection and saves the desktop's palette. The saved palette, not the one in force,
 * is what later colour decisions are measured against.
 */
#include "platform/desktop/x11/X11Desktop.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QStyle>
#include <QStyleFactory>
#include <QtGlobal>

#include "platform/desktop/panel/ColorSchemeFollower.h"
#include "platform/desktop/x11/SchemePalette.h"
#include "platform/desktop/x11/XSettings.h"
#include "platform/desktop/x11/XSettingsWatcher.h"

#include "platform/desktop/x11/MessageBoxAlertPanel.h"
#include "platform/desktop/x11/PanelWindow.h"

namespace platform {

namespace {

// The handler in place before reportDisplayEnd(), which passes every other message on to it.
QtMessageHandler sQtMessages = nullptr;

// Qt says this just before it ends the process, with status 1, when the connection to the X
// server breaks; the line said instead is the program's own.
void reportDisplayEnd(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("The X11 connection broke"))) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "lyrabar: the X server of display %s has gone: Lyrabar ends\n",
                 display != nullptr ? display : "");
    return;
  }
  if (sQtMessages != nullptr) sQtMessages(type, context, message);
}

}  // namespace

X11Desktop::X11Desktop() : mProbe(nullptr, &xcb_disconnect) {}

X11Desktop::~X11Desktop() = default;

bool X11Desktop::connect() {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') {
    // With a null name, xcb reads DISPLAY itself. It returns a connection object even on failure,
    // so the error has to be asked for; reset() then frees the object through xcb_disconnect().
    mProbe.reset(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(mProbe.get()) != 0) mProbe.reset();
  }
  if (!mProbe) {
    // Only reached with DISPLAY set: the choice of desktop speaks of a missing one.
    std::fprintf(stderr,
                 "lyrabar: cannot open the X11 display \"%s\": its X server does not run or does "
                 "not let this user in\n",
                 display != nullptr ? display : "");
    return false;
  }
  mPlatform.pick("xcb");
  // To be reached only once: a second installation would return reportDisplayEnd() itself as the
  // previous handler, and it would then call itself without end.
  sQtMessages = qInstallMessageHandler(reportDisplayEnd);
  return true;
}

void X11Desktop::applicationStarted() {
  mProbe.reset();
  mPlatform.giveBack();
  // Read before the first applyColorScheme(), whose setPalette() replaces the application's
  // palette.
  mDesktopPalette = QApplication::palette();
}

bool X11Desktop::prefersDarkColors() {
  // A theme name from XSettings decides alone; the palette counts only when there is none.
  if (const std::optional<std::string> theme = XSettings::string("Net/ThemeName")) {
    return ColorSchemeFollower::isDarkThemeName(*theme);
  }
  return SchemePalette::isDark(mDesktopPalette);
}

void X11Desktop::watchColorScheme(std::function<void()> changed) {
  // The old watcher goes before a new one is made, and an empty function just stops the watching.
  mSettingsWatcher.reset();
  if (changed) mSettingsWatcher = std::make_unique<XSettingsWatcher>(std::move(changed));
}

bool X11Desktop::applyColorScheme(bool dark) {
  const bool fusion =
      QApplication::style() != nullptr &&
      QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
  // A light desktop asked for dark switches to Fusion. Nothing switches back: when light is asked
  // for again, the desktop's palette returns but Fusion stays.
  if (SchemePalette::isDark(mDesktopPalette) != dark && !fusion) {
    // Another style may draw with colours of its own; Fusion draws with the palette's alone.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
      QApplication::setStyle(style);
    }
  }
  QApplication::setPalette(SchemePalette::forScheme(dark, mDesktopPalette));
  return dark;
}

std::unique_ptr<DesktopPanel> X11Desktop::makePanel(StatusBar& bar, RunLoop& runLoop) {
  return std::make_unique<PanelWindow>(bar, runLoop);
}

std::unique_ptr<AlertPanel> X11Desktop::makeAlertPanel() {
  return std::make_unique<MessageBoxAlertPanel>();
}

}  // namespace platform
