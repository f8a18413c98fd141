/*
 * Checks how a colour scheme is chosen from a desktop portal's setting and the desktop's own
 * theme, and that the painted strip shows the result. Plain tests cover the decoding of values,
 * theme names and the outgoing question; the rest run over D-Bus with FakePortal at the far end.
 * There a test builds a follower on desktop(), connects it, and polls the event loop until the
 * portal's reply or signal has taken effect. The outcome is read in three places: isDark(), the
 * schemes recorded in applied, and pixels grabbed from the panel.
 */
#include "platform/desktop/panel/ColorSchemeFollower.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QImage>
#include <vector>

#include "platform/desktop/x11/PanelWindow.h"
#include "statusview/LyrabarStatusView.h"
#include "tests/desktop/PrivateBusFixture.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// Adds one D-Bus variant layer per call, so wrapped(wrapped(uint(2))) is a variant holding a
// variant holding 2. Calls are nested to imitate the different depths of ReadOne and Read replies.
QVariant wrapped(const QVariant& value) {
  return QVariant::fromValue(QDBusVariant(value));
}

// The type counts as well as the number: a signed 1 is accepted, but the string "1" and true are
// not, though QVariant could convert both to 1. An unknown number such as 7 is treated like 0, as
// no preference.
TEST(PortalColorSchemeTest, OnlyOneAndTwoStateAPreference) {
  struct Case {
    QVariant value;
    std::optional<bool> dark;
  };
  const std::vector<Case> cases = {
      {QVariant(uint(1)), true},
      {QVariant(uint(2)), false},
      {QVariant(uint(0)), std::nullopt},
      {QVariant(uint(7)), std::nullopt},
      {QVariant(int(1)), true},
      {wrapped(uint(1)), true},
      {wrapped(wrapped(uint(2))), false},  // as older portals answer Read
      {QVariant(QStringLiteral("1")), std::nullopt},
      {QVariant(true), std::nullopt},
      {QVariant(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.metaType().name());
    EXPECT_EQ(PortalColorScheme::prefersDark(c.value), c.dark);
  }
}

// The name has to end in "dark", in any case, right after a hyphen or colon. "Nordark" fails for
// want of the separator, "Adwaita-darker" because the word goes on.
TEST(ColorSchemeFollowerTest, DarkThemeNames) {
  for (const char* name : {"Adwaita-dark", "Adwaita:dark", "Arc-Dark", "Breeze-DARK"}) {
    EXPECT_TRUE(ColorSchemeFollower::isDarkThemeName(name)) << name;
  }
  for (const char* name : {"Adwaita", "dark", "Darkness", "Adwaita-darker", "", "Nordark"}) {
    EXPECT_FALSE(ColorSchemeFollower::isDarkThemeName(name)) << name;
  }
}

// The desktop portal's Settings, answering color-scheme as the portal of the desktop does (or,
// as before version 2 of the interface, with Read alone and its answer wrapped twice), and
// announcing changes.
class FakePortal : public QDBusVirtualObject {
 public:
  // The value given to whoever asks. announce() leaves it alone, so a signal can carry a different
  // value from the one a new question would get.
  uint scheme = 0;
  bool readOneKnown = true;
  std::vector<QString> asked;

  QString introspect(const QString&) const override { return {}; }
  // Returning false leaves a message for another interface to Qt. Past that check each branch
  // sends exactly one reply before returning true, so a caller is not left waiting for its
  // timeout.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kSettings) return false;
    // Recorded before the arguments are looked at, so calls answered with an error are counted
    // too.
    asked.push_back(message.member());
    const QList<QVariant> args = message.arguments();
    // The size is tested first, which keeps args[0] and args[1] in range for a call with fewer
    // arguments.
    const bool ours = args.size() == 2 &&
                      args[0].toString() == QLatin1String("org.freedesktop.appearance") &&
                      args[1].toString() == QLatin1String("color-scheme");
    if (message.member() == QLatin1String("ReadOne") && readOneKnown && ours) {
      connection.send(message.createReply(wrapped(scheme)));
    } else if (message.member() == QLatin1String("Read") && ours) {
      connection.send(message.createReply(wrapped(wrapped(scheme))));
    } else if (message.member() == QLatin1String("ReadOne") && !readOneKnown) {
      connection.send(
          message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                   QStringLiteral("No such method")));
    } else {
      connection.send(
          message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                   QStringLiteral("Requested setting not found")));
    }
    return true;
  }
  void announce(QDBusConnection& connection, const QString& ns, const QString& key, uint value) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
    signal << ns << key << wrapped(value);
    connection.send(signal);
  }
};

// A strip with the program's view in it, on Qt's offscreen platform, following a fake portal on
// a bus of the test's own.
class ColorSchemeOnBus : public test::PrivateBusFixture {
 protected:
  // The order of these members matters: the loop is built on the clock and the panel on the bar
  // and the loop, and they are destroyed in reverse.
  ManualClock clock;
  RunLoop loop{clock};
  StatusBar bar;
  PanelWindow panel{bar, loop};
  std::shared_ptr<StatusItem> item;
  std::shared_ptr<LyrabarStatusView> view;
  FakePortal portal;
  QDBusConnection portalConnection{QString()};
  bool desktopDark = false;
  // A theme forced on the desktop's menus, whatever the scheme.
  std::optional<bool> forcedTheme;
  // What the follower asked for, in order, noted before forcedTheme has its say; an entry can
  // therefore differ from the scheme that was shown.
  std::vector<bool> applied;

  void SetUp() override {
    test::PrivateBusFixture::SetUp();
    // A skip in the base class only leaves the base's SetUp, so this one has to stop by itself.
    if (IsSkipped()) return;
    panel.resize(300, 22);
    item = bar.statusItemWithLength(StatusItem::kVariableLength);
    view = std::make_shared<LyrabarStatusView>(loop);
    view->setStatusItem(item);
    view->setMaxWidth(500);
    view->setShowArtist(true);
    Dictionary record;
    record.set("Player State", std::string("Paused"));
    record.set("Name", std::string("Evening Sine"));
    view->updateTrackInfo(TrackInfo(record));
    item->setView(view);
  }
  void serve() {
    portalConnection = connect();
    // The object goes up before the name is claimed, so a client that sees the name appear already
    // finds something to call.
    ASSERT_TRUE(portalConnection.registerVirtualObject(kPath, &portal));
    ASSERT_TRUE(portalConnection.registerService(kPortal));
  }
  // The first function reads desktopDark afresh at each call. The second returns the scheme the
  // desktop really took: with forcedTheme false, a request for dark is recorded as true and
  // answered with false.
  ColorSchemeFollower::DesktopColors desktop() {
    return {[this] { return desktopDark; },
            [this](bool dark) {
              applied.push_back(dark);
              return forcedTheme.value_or(dark);
            }};
  }
  // The strip's background at its left end, and the darkest and lightest pixels of the item.
  struct Strip {
    int background;
    int darkest = 255;
    int lightest = 0;
  };
  Strip strip() {
    // grab() renders the panel at once, so the colours are current without waiting for a paint
    // event.
    const QImage picture = panel.grab().toImage();
    Strip s{qGray(picture.pixel(2, 2))};
    const int left = 300 - int(view->frame().size.width);
    for (int x = left; x < 300; ++x) {
      for (int y = 0; y < 22; ++y) {
        s.darkest = std::min(s.darkest, qGray(picture.pixel(x, y)));
        s.lightest = std::max(s.lightest, qGray(picture.pixel(x, y)));
      }
    }
    return s;
  }
  // Background and lettering must both have changed. A background of 40 whose lightest pixel is 90
  // is neither dark nor light here, which catches a view still drawing in its old colour.
  static bool looksDark(const Strip& s) { return s.background < 80 && s.lightest > 200; }
  static bool looksLight(const Strip& s) { return s.background > 200 && s.darkest < 60; }
};

TEST_F(ColorSchemeOnBus, TheStripFollowsThePortalWhileRunningAndTheDesktopWhereItHasNoPreference) {
  serve();
  portal.scheme = 1;
  ColorSchemeFollower colours(bar, desktop());
  EXPECT_TRUE(looksLight(strip())) << "the desktop's own choice until the portal answers";
  colours.connect(connect());
  ASSERT_TRUE(test::pollEventLoop([&] { return colours.isDark(); }));
  EXPECT_TRUE(looksDark(strip()));
  EXPECT_EQ(applied, (std::vector<bool>{false, true})) << "the menus go with the strip";

  // The user turns the desktop light, then says nothing of it; another setting changes nothing.
  portal.announce(portalConnection, QStringLiteral("org.freedesktop.appearance"),
                  QStringLiteral("color-scheme"), 2);
  ASSERT_TRUE(test::pollEventLoop([&] { return !colours.isDark(); }));
  EXPECT_TRUE(looksLight(strip()));
  // Each of these two signals carries 1, the value for dark, and misses the watched setting in one
  // part only: the first in its key, the second in its namespace.
  portal.announce(portalConnection, QStringLiteral("org.freedesktop.appearance"),
                  QStringLiteral("accent-color"), 1);
  portal.announce(portalConnection, QStringLiteral("org.gnome.desktop.interface"),
                  QStringLiteral("color-scheme"), 1);
  // Set before the event loop runs again, because the desktop is consulted when the 0 below is
  // handled.
  desktopDark = true;
  portal.announce(portalConnection, QStringLiteral("org.freedesktop.appearance"),
                  QStringLiteral("color-scheme"), 0);
  ASSERT_TRUE(test::pollEventLoop([&] { return colours.isDark(); }));
  EXPECT_TRUE(looksDark(strip())) << "no preference: the desktop's own dark theme";
  EXPECT_EQ(applied, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ColorSchemeOnBus, TheStripTakesTheSchemeTheMenusCanShow) {
  serve();
  portal.scheme = 1;
  forcedTheme = false;
  ColorSchemeFollower colours(bar, desktop());
  colours.connect(connect());
  // Waits on the number of requests, since isDark() stays false throughout and could not show that
  // the portal's answer had come.
  ASSERT_TRUE(test::pollEventLoop([&] { return applied.size() == 2; }));
  EXPECT_TRUE(applied.back()) << "the desktop was asked for dark";
  EXPECT_FALSE(colours.isDark());
  EXPECT_TRUE(looksLight(strip())) << "as light as the menus its theme keeps light";
  // The desktop's theme is set free again, which it says as a change of its settings.
  forcedTheme.reset();
  // Takes effect within the call, with no polling. desktopDark is still false, so the dark result
  // can only come from the portal's earlier answer, which the follower has kept.
  colours.desktopChanged();
  EXPECT_TRUE(colours.isDark());
  EXPECT_TRUE(looksDark(strip()));
}

TEST_F(ColorSchemeOnBus, APortalWithoutReadOneIsAskedWithRead) {
  serve();
  portal.scheme = 1;
  portal.readOneKnown = false;
  ColorSchemeFollower colours(bar, desktop());
  colours.connect(connect());
  ASSERT_TRUE(test::pollEventLoop([&] { return colours.isDark(); }));
  EXPECT_EQ(portal.asked,
            (std::vector<QString>{QStringLiteral("ReadOne"), QStringLiteral("Read")}));
  EXPECT_TRUE(looksDark(strip()));
}

TEST_F(ColorSchemeOnBus, WithoutAPortalTheDesktopsChoiceStandsUntilOneStartsAndSpeaks) {
  desktopDark = true;
  ColorSchemeFollower colours(bar, desktop());
  EXPECT_TRUE(colours.isDark());
  colours.connect(connect());
  QCoreApplication::processEvents();
  EXPECT_TRUE(colours.isDark());
  EXPECT_TRUE(looksDark(strip()));

  serve();
  // The portal's scheme is still 0, which would leave the desktop's dark in place; turning light
  // proves that the 2 in the signal itself was used, and that listening began before the service
  // existed.
  portal.announce(portalConnection, QStringLiteral("org.freedesktop.appearance"),
                  QStringLiteral("color-scheme"), 2);
  ASSERT_TRUE(test::pollEventLoop([&] { return !colours.isDark(); }));
  EXPECT_TRUE(looksLight(strip()));
}

// A D-Bus method call may launch the service it names unless auto-start is turned off. Both forms
// of the question carry the same two arguments.
TEST(PortalColorSchemeTest, TheQuestionStartsNoPortal) {
  for (const bool readOne : {true, false}) {
    const QDBusMessage question = PortalColorScheme::question(readOne);
    EXPECT_FALSE(question.autoStartService());
    EXPECT_EQ(question.member(), readOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
    EXPECT_EQ(question.arguments(), (QList<QVariant>{QStringLiteral("org.freedesktop.appearance"),
                                                     QStringLiteral("color-scheme")}));
  }
}

}  // namespace
}  // namespace platform
