#include "platform/desktop/common/DesktopApplication.h"

#include <xcb/xcb.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDir>
#include <QMetaObject>

#include "platform/desktop/common/AccessibilityStarter.h"
#include "platform/desktop/common/CommandLine.h"
#include "platform/desktop/common/DeferredMprisBridge.h"
#include "platform/desktop/common/DesktopWorkspace.h"
#include "platform/desktop/common/FreedesktopNotifications.h"
#include "platform/desktop/common/GuardedApplication.h"
#include "platform/desktop/common/QSettingsStore.h"
#include "platform/desktop/common/RemoteCall.h"
#include "platform/desktop/common/RunLoopDriver.h"
#include "platform/desktop/common/SessionBusConnector.h"
#include "platform/desktop/common/SingleInstance.h"
#include "platform/desktop/common/TerminationDeadline.h"
#include "platform/desktop/common/TerminationSignals.h"
#include "platform/desktop/common/XdgAutostartLists.h"
#include "platform/desktop/x11/MessageBoxAlertPanel.h"
#include "platform/desktop/x11/PanelWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/GettextLocalization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SteadyClock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/interface/MouseEvent.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"
#include "platform/interface/View.h"

namespace platform {

namespace {

// A healthy bus answers within milliseconds; one that has not by then is waited for no longer.
constexpr std::chrono::milliseconds kAnswerWait(250);
constexpr std::chrono::milliseconds kConnectionWait(250);
// The bus thread ends at once unless it is stuck in Qt's D-Bus library, which waiting won't mend.
constexpr std::chrono::milliseconds kStopWait(100);
// SIGTERM, SIGINT and SIGHUP end the program within a second, even with its main thread held in a
// call.
constexpr std::chrono::milliseconds kTerminationGrace(750);

// A connection of our own, asked for before Qt starts, which would abort without a word we
// chose. It is held until Qt has its own: a bare X server resets when its last client leaves,
// and would refuse Qt while it does.
using X11Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

X11Connection connectToX11Display() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return X11Connection(nullptr, &xcb_disconnect);
  X11Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get()) != 0) connection.reset();
  return connection;
}

// What the user reads when there is no display to show the strip on.
std::string noDisplayMessage() {
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  const bool waylandSession = (wayland != nullptr && *wayland != '\0') ||
                              (sessionType != nullptr && std::string(sessionType) == "wayland");
  if (!display.empty()) {
    return "lyrabar: cannot open the X11 display \"" + display +
           "\": its X server does not run or does not let this user in.\n";
  }
  if (waylandSession) {
    return "lyrabar: this is a Wayland session, and Lyrabar needs XWayland to show its strip, "
           "but DISPLAY is not set.\nStart XWayland, or set DISPLAY to its display.\n";
  }
  return "lyrabar: DISPLAY is not set, and Lyrabar needs an X11 display to show its strip.\n"
         "Start lyrabar inside a desktop session, or on a virtual X server: xvfb-run lyrabar\n";
}

// The one line for a bus that is missing, once it is known to be.
void reportMissingBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') {
    std::fprintf(stderr,
                 "lyrabar: no session bus (DBUS_SESSION_BUS_ADDRESS is not set): players cannot be "
                 "found\n");
  } else {
    std::fprintf(stderr,
                 "lyrabar: the session bus at %s cannot be reached: players cannot be found\n",
                 address);
  }
}

// A click on the newest item of the bar, as a second start asks for: its view opens the menu.
void clickNewestItem(StatusBar& statusBar) {
  const std::vector<std::shared_ptr<StatusItem>> items = statusBar.items();
  if (items.empty()) return;
  // Held for the whole click, as a real click holds them.
  const std::shared_ptr<StatusItem> item = items.back();
  const std::shared_ptr<View> view = item->view();
  if (!view) return;
  const Size size = view->frame().size;
  view->mouseDown(MouseEvent{MouseButton::Left, Point{size.width / 2, size.height / 2}});
}

std::optional<std::string> playerFilter() {
  const char* value = std::getenv("LYRABAR_PLAYER");
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// Posted, not called: quitting before the loop runs, or from inside a handler, must still end
// the loop once it is running.
void quitSoon() {
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// The program over its services, from the first window to the teardown of the interface.
int runPanel(SessionBusConnector& sessionBus,
             const DesktopApplication::InterfaceLoader& loadInterface) {
  SteadyClock clock;
  RunLoop runLoop(clock);
  RunLoopDriver driver(runLoop);

  UserDefaults userDefaults(std::make_shared<QSettingsStore>(QSettingsStore::defaultPath()));

  const QString executable = QCoreApplication::applicationFilePath();
  const QString localeDirectory =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/locale"));
  const Bundle mainBundle(
      Dictionary{{"CFBundleShortVersionString", Value(LYRABAR_VERSION)}}, executable.toStdString(),
      std::make_shared<GettextLocalization>("lyrabar", localeDirectory.toStdString()));

  // Before the first window, which would start it anyway; then the connection may go ahead.
  AccessibilityStarter::start(sessionBus.waitForAnswer(kAnswerWait));
  sessionBus.allowConnection();

  StatusBar statusBar;
  PanelWindow panel(statusBar, runLoop);

  NotificationCenter defaultCenter;
  NotificationCenter distributedCenter;
  NotificationCenter workspaceCenter;
  // A bus that answers at once is connected before the first player query; a late one is
  // followed from when it comes, through the bridge's own notifications.
  DeferredMprisBridge players(distributedCenter, workspaceCenter, playerFilter());
  FreedesktopNotifications userNotifications;
  RemoteControl remoteControl;
  SingleInstance instance([&statusBar] { clickNewestItem(statusBar); }, &remoteControl);
  sessionBus.whenMissing([&players] {
    reportMissingBus();
    players.busIsMissing();
  });
  sessionBus.deliverTo(
      [&players, &userNotifications, &instance](QDBusConnection connection) {
        if (!instance.connect(connection)) return;
        userNotifications.connect(connection);
        players.connect(std::move(connection));
      },
      kConnectionWait);
  if (instance.anotherRuns()) {
    sessionBus.stopDelivering();
    std::printf("%s\n", instance.anotherRunsMessage().c_str());
    return 0;
  }
  instance.started();

  DesktopWorkspace workspace([&players] { return players.bridge(); });
  MessageBoxAlertPanel alerts;
  XdgAutostartLists sharedFileLists;

  Platform platform{runLoop,           userDefaults,    mainBundle,        statusBar, defaultCenter,
                    distributedCenter, workspaceCenter, players,           workspace, alerts,
                    sharedFileLists,   quitSoon,        &userNotifications};
  platform.remoteControl = &remoteControl;

  std::unique_ptr<InterfaceFile> interface = loadInterface(platform);
  if (!interface) {
    std::fprintf(stderr, "lyrabar: the interface could not be loaded\n");
    sessionBus.stopDelivering();
    return 1;
  }
  interface->awakeFromNib();
  panel.showOnPrimaryScreen();
  interface->applicationDidFinishLaunching();

  const int exitCode = QApplication::exec();
  sessionBus.stopDelivering();
  // The interface holds references into every service above.
  interface.reset();
  return exitCode;
}

}  // namespace

int DesktopApplication::applicationMain(int argc, char** argv, InterfaceLoader loadInterface) {
  try {
    return run(argc, argv, loadInterface);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lyrabar: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "lyrabar: stopped by an unexpected error\n");
  }
  return 1;
}

int DesktopApplication::run(int argc, char** argv, const InterfaceLoader& loadInterface) {
  std::setlocale(LC_ALL, "");
  // Before any display or bus is touched: the help and the version need neither.
  const CommandLine commandLine(argc, argv);
  if (const std::optional<int> status = commandLine.answer(stdout, stderr)) return *status;
  if (commandLine.request() == CommandLine::Request::Remote) {
    return RemoteCall::run(argc, argv, commandLine.remoteMethod());
  }
  X11Connection probe = connectToX11Display();
  if (!probe) {
    std::fputs(noDisplayMessage().c_str(), stderr);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");

  GuardedApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("lyrabar"));
  application.setQuitOnLastWindowClosed(false);
  probe.reset();
  TerminationSignals termination(quitSoon);
  TerminationDeadline deadline(kTerminationGrace);
  // As early as can be, so that a bus which answers has done so before the panel is shown.
  SessionBusConnector sessionBus;

  const int exitCode = runPanel(sessionBus, loadInterface);
  if (!sessionBus.stop(kStopWait)) {
    // Qt's D-Bus thread is stuck in a connection, and its static teardown would wait for it.
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}

}  // namespace platform
