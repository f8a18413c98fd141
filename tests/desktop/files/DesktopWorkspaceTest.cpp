#include <gtest/gtest.h>

// GLib before Qt: Qt's keyword macros break GLib's headers.
#include <gio/gio.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/desktop/files/DesktopWorkspace.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/player/MprisBridge.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// Points the process's standard output and error into a file while it lives, as a log would
// take the panel's.
class CapturedOutput {
 public:
  explicit CapturedOutput(const QString& path)
      : mFile(
            ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)),
        mOutput(::dup(STDOUT_FILENO)),
        mError(::dup(STDERR_FILENO)) {
    std::fflush(nullptr);
    ::dup2(mFile, STDOUT_FILENO);
    ::dup2(mFile, STDERR_FILENO);
  }
  ~CapturedOutput() {
    std::fflush(nullptr);
    ::dup2(mOutput, STDOUT_FILENO);
    ::dup2(mError, STDERR_FILENO);
    for (const int fd : {mFile, mOutput, mError}) ::close(fd);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

 private:
  int mFile, mOutput, mError;
};

// The launcher with no player on any bus, against a desktop of its own: XDG directories that
// hold one application, a script that talks on its output and notes each start of it, and the
// default for "audio/flac".
// GLib reads these directories once per process, so the suite sets them up once, before GLib
// looks; ctest runs each test in a process of its own.
class DesktopWorkspaceTest : public ::testing::Test {
 protected:
  static inline QTemporaryDir* sRoot = nullptr;
  static inline std::vector<std::pair<const char*, std::optional<QByteArray>>> sSavedEnvironment;

  static QString path(const QString& relative) { return sRoot->filePath(relative); }
  static QString marker() { return path(QStringLiteral("launched")); }

  static void write(const QString& relative, const QByteArray& text) {
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  static void SetUpTestSuite() {
    sRoot = new QTemporaryDir();
    ASSERT_TRUE(sRoot->isValid());
    const std::pair<const char*, const char*> directories[] = {
        {"XDG_DATA_HOME", "data"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_DIRS", "system-data"},
        {"XDG_CONFIG_DIRS", "system-config"}};
    for (const auto& [variable, directory] : directories) {
      sSavedEnvironment.emplace_back(variable, qEnvironmentVariableIsSet(variable)
                                                   ? std::optional(qgetenv(variable))
                                                   : std::nullopt);
      ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(directory))));
      qputenv(variable, path(QString::fromLatin1(directory)).toUtf8());
    }
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("data/applications"))));

    // Notes how many arguments it was given; the rename makes the note appear whole.
    const QByteArray note = marker().toUtf8();
    write(QStringLiteral("player.sh"),
          "#!/bin/sh\necho 'player output'\necho 'player error' >&2\n"
          "echo \"$#\" > '" +
              note + ".part' && mv '" + note + ".part' '" + note + "'\n");
    QFile::setPermissions(path(QStringLiteral("player.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(QStringLiteral("data/applications/lyrabar-test-player.desktop"),
          "[Desktop Entry]\nType=Application\nName=Test Player\nExec=\"" +
              path(QStringLiteral("player.sh")).toUtf8() + "\" %U\nMimeType=audio/flac;\n");
    write(QStringLiteral("config/mimeapps.list"),
          "[Default Applications]\naudio/flac=lyrabar-test-player.desktop\n"
          "audio/x-lyrabar-gone=lyrabar-no-such-player.desktop\n");
  }

  static void TearDownTestSuite() {
    for (const auto& [variable, value] : sSavedEnvironment) {
      if (value) {
        qputenv(variable, *value);
      } else {
        qunsetenv(variable);
      }
    }
    sSavedEnvironment.clear();
    delete sRoot;
    sRoot = nullptr;
  }

  void SetUp() override {
    if (QString::fromUtf8(g_get_user_data_dir()) != path(QStringLiteral("data"))) {
      GTEST_SKIP() << "GLib read its directories before this suite set them; run it alone";
    }
    QFile::remove(marker());
  }

  void TearDown() override {
    bridge.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
  }

  // A bridge on a connection that never connected: it sees no player.
  MprisBridge& bridgeWithoutPlayers() {
    bridge = std::make_unique<MprisBridge>(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/lyrabar-bus"),
                                      QStringLiteral("no-bus")),
        distributed, workspace, std::nullopt);
    return *bridge;
  }

  // The note of a start, once it appears: the script runs in a process of its own.
  static std::optional<QByteArray> waitForLaunch() {
    if (!test::pollEventLoop([] { return QFile::exists(marker()); })) return std::nullopt;
    QFile file(marker());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  }

  NotificationCenter distributed;
  NotificationCenter workspace;
  std::unique_ptr<MprisBridge> bridge;
};

TEST_F(DesktopWorkspaceTest, StartsTheFirstDefaultFoundWithNoFiles) {
  DesktopWorkspace launcher(bridgeWithoutPlayers(),
                            {"audio/x-lyrabar-none", "audio/x-lyrabar-gone", "audio/flac"});
  EXPECT_TRUE(launcher.canLaunchAppWithBundleIdentifier("com.apple.iTunes"));
  EXPECT_TRUE(launcher.launchAppWithBundleIdentifier("com.apple.iTunes", 0));
  EXPECT_EQ(waitForLaunch(), QByteArray("0\n"));
}

TEST_F(DesktopWorkspaceTest, FalseWhenNoDefaultCanBeFound) {
  // A default that names an entry not installed counts as none.
  DesktopWorkspace launcher(bridgeWithoutPlayers(),
                            {"audio/x-lyrabar-none", "audio/x-lyrabar-gone"});
  EXPECT_FALSE(launcher.canLaunchAppWithBundleIdentifier("com.apple.iTunes"));
  EXPECT_FALSE(launcher.launchAppWithBundleIdentifier("com.apple.iTunes", 0));
  DesktopWorkspace nothingToAsk(*bridge, {});
  EXPECT_FALSE(nothingToAsk.canLaunchAppWithBundleIdentifier("com.apple.iTunes"));
  EXPECT_FALSE(nothingToAsk.launchAppWithBundleIdentifier("com.apple.iTunes", 0));
}

TEST_F(DesktopWorkspaceTest, TheStartedApplicationDoesNotWriteIntoThePanelsOutput) {
  DesktopWorkspace launcher(bridgeWithoutPlayers(), {"audio/flac"});
  const QString output = path(QStringLiteral("panel-output"));
  {
    const CapturedOutput captured(output);
    EXPECT_TRUE(launcher.launchAppWithBundleIdentifier("com.apple.iTunes", 0));
    // The script has written both lines before it notes its start.
    EXPECT_TRUE(waitForLaunch());
  }
  QFile file(output);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_FALSE(written.contains("player")) << written.constData();
}

TEST_F(DesktopWorkspaceTest, StartsTheDefaultWhileThereIsNoBridgeYet) {
  DesktopWorkspace launcher([] { return nullptr; }, {"audio/flac"});
  EXPECT_TRUE(launcher.launchAppWithBundleIdentifier("com.apple.iTunes", 0));
  EXPECT_EQ(waitForLaunch(), QByteArray("0\n"));
}

TEST_F(DesktopWorkspaceTest, KnowsNoOtherApplication) {
  DesktopWorkspace launcher(bridgeWithoutPlayers(), {"audio/flac"});
  EXPECT_FALSE(launcher.launchAppWithBundleIdentifier("com.example.Other", 0));
  EXPECT_FALSE(launcher.launchAppWithBundleIdentifier("com.apple.itunes", 0));
  EXPECT_FALSE(launcher.launchAppWithBundleIdentifier("", 0));
  EXPECT_FALSE(launcher.canLaunchAppWithBundleIdentifier("com.example.Other"));
}

}  // namespace
}  // namespace platform
