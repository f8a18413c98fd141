#include "platform/desktop/start/DesktopApplication.h"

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

#include "platform/desktop/Desktop.h"
#include "platform/desktop/DesktopChoice.h"
#include "platform/desktop/bus/DeferredMprisBridge.h"
#include "platform/desktop/bus/FreedesktopNotifications.h"
#include "platform/desktop/bus/SessionBusConnector.h"
#include "platform/desktop/bus/SessionBusKeeper.h"
#include "platform/desktop/files/DesktopWorkspace.h"
#include "platform/desktop/files/SettingsFileStore.h"
#include "platform/desktop/files/XdgLoginItemsFactory.h"
#include "platform/desktop/panel/ColorSchemeFollower.h"
#include "platform/desktop/panel/WatchedAlertPanel.h"
#include "platform/desktop/session/RunLoopDriver.h"
#include "platform/desktop/session/SingleInstance.h"
#include "platform/desktop/session/TerminationDeadline.h"
#include "platform/desktop/session/TerminationSignals.h"
#include "platform/desktop/start/AccessibilityStarter.h"
#include "platform/desktop/start/CommandLine.h"
#include "platform/desktop/start/GuardedApplication.h"
#include "platform/desktop/start/RemoteCall.h"
#include "platform/desktop/start/StatusWatch.h"
#include "platform/desktop/wayland/LayerShellProbe.h"
#include "platform/desktop/wayland/WaylandDesktop.h"
#include "platform/desktop/x11/X11Desktop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/GettextLocalization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SteadyClock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"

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
  item->performClick();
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
// busStuck tells whether a later try to join the bus was left stuck in Qt's D-Bus library.
int runPanel(Desktop& desktop, SessionBusConnector& sessionBus,
             const DesktopApplication::InterfaceLoader& loadInterface, bool& busStuck) {
  SteadyClock clock;
  RunLoop runLoop(clock);
  RunLoopDriver driver(runLoop);

  // Another instance or an editor may change the file while this one runs.
  auto settings = std::make_shared<SettingsFileStore>(SettingsFileStore::defaultPath());
  settings->followChanges();
  UserDefaults userDefaults(settings);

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
  const std::unique_ptr<DesktopPanel> panel = desktop.makePanel(statusBar, runLoop);
  // Decided from the desktop's settings before anything is drawn; the portal may change it.
  ColorSchemeFollower colours(statusBar,
                              {[&desktop] { return desktop.prefersDarkColors(); },
                               [&desktop](bool dark) { return desktop.applyColorScheme(dark); }});
  desktop.watchColorScheme([&colours] { colours.desktopChanged(); });
  struct Unwatch {
    Desktop& desktop;
    ~Unwatch() { desktop.watchColorScheme(nullptr); }
  } unwatch{desktop};

  NotificationCenter defaultCenter;
  NotificationCenter distributedCenter;
  NotificationCenter workspaceCenter;
  // A bus that answers at once is connected before the first player query; a late one is
  // followed from when it comes, through the bridge's own notifications.
  DeferredMprisBridge players(distributedCenter, workspaceCenter, playerFilter());
  FreedesktopNotifications userNotifications;
  RemoteControl remoteControl;
  WatchedAlertPanel alerts(desktop.makeAlertPanel());
  SingleInstance instance(
      [&statusBar, &alerts] {
        if (!alerts.alertIsUp()) clickNewestItem(statusBar);
      },
      &remoteControl);
  sessionBus.whenMissing([&players] {
    reportMissingBus();
    players.busIsMissing();
  });
  // The bus may go away and come back: each connection, the first and every later one, goes the
  // same way.
  SessionBusKeeper busKeeper(
      runLoop, SessionBusConnector::sessionBusAddress(),
      [&players, &userNotifications, &instance, &colours](QDBusConnection connection) {
        if (!instance.connect(connection)) return;
        userNotifications.connect(connection);
        colours.connect(connection);
        players.connect(std::move(connection));
      },
      [&players] { players.busLost(); });
  sessionBus.deliverTo(
      [&busKeeper](QDBusConnection connection) { busKeeper.join(std::move(connection)); },
      kConnectionWait);
  if (instance.anotherRuns()) {
    sessionBus.stopDelivering();
    std::printf("%s\n", instance.anotherRunsMessage().c_str());
    return 0;
  }
  instance.started();

  DesktopWorkspace workspace([&players] { return players.bridge(); });
  XdgLoginItemsFactory sharedFileLists;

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
  panel->showOnScreen();
  interface->applicationDidFinishLaunching();

  const int exitCode = QApplication::exec();
  sessionBus.stopDelivering();
  busStuck = !busKeeper.stop(kStopWait);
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
  if (commandLine.request() == CommandLine::Request::Watch) {
    return StatusWatch::run(argc, argv, commandLine.json());
  }
  const DesktopChoice::Outcome choice =
      DesktopChoice::choose(DesktopChoice::fromProcess(), &LayerShellProbe::ask);
  if (!choice.desktop) {
    std::fprintf(stderr, "%s\n", choice.error.c_str());
    return 1;
  }
  if (!choice.notice.empty()) std::fprintf(stderr, "%s\n", choice.notice.c_str());
  std::unique_ptr<Desktop> desktop;
  if (*choice.desktop == DesktopKind::Wayland) {
    desktop = std::make_unique<WaylandDesktop>();
  } else {
    desktop = std::make_unique<X11Desktop>();
  }
  if (!desktop->connect()) return 1;

  GuardedApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("lyrabar"));
  application.setQuitOnLastWindowClosed(false);
  desktop->applicationStarted();
  TerminationSignals termination(quitSoon);
  TerminationDeadline deadline(kTerminationGrace);
  // As early as can be, so that a bus which answers has done so before the panel is shown.
  SessionBusConnector sessionBus;

  bool busStuck = false;
  const int exitCode = runPanel(*desktop, sessionBus, loadInterface, busStuck);
  if (!sessionBus.stop(kStopWait) || busStuck) {
    // Qt's D-Bus thread is stuck in a connection, and its static teardown would wait for it.
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}

}  // namespace platform
