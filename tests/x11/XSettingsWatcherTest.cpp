/*
 * Plays a settings daemon over a raw xcb connection and checks that the desktop's dark or light
 * answer follows it. The daemon writes its setting as a property on a window it creates, and takes
 * a selection with that window so that clients can find it. The test keeps one X11Desktop through
 * start, two theme changes and stop, running the event loop after each step until the change
 * arrives.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/desktop/x11/X11Desktop.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// A settings daemon of the test's own, on a connection of its own: it owns the screen's
// settings selection and publishes one setting, Net/ThemeName.
class SettingsDaemon {
 public:
  SettingsDaemon() : mConnection(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
    mRoot = screen->root;
    mWindow = xcb_generate_id(mConnection);
    xcb_create_window(mConnection, XCB_COPY_FROM_PARENT, mWindow, mRoot, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The suffix is the screen number, matching the first root taken above.
    mSelection = atom("_XSETTINGS_S0");
    mSettings = atom("_XSETTINGS_SETTINGS");
  }
  ~SettingsDaemon() { xcb_disconnect(mConnection); }

  // Publishes the theme, then takes the selection and says so, as a daemon that starts does.
  void start(const std::string& theme) {
    // The property is in place before the selection has an owner, so a client that finds the owner
    // can read the theme at once.
    publish(theme);
    xcb_set_selection_owner(mConnection, mWindow, mSelection, XCB_CURRENT_TIME);
    xcb_client_message_event_t manager{};
    manager.response_type = XCB_CLIENT_MESSAGE;
    manager.format = 32;
    manager.window = mRoot;
    manager.type = atom("MANAGER");
    manager.data.data32[0] = XCB_CURRENT_TIME;
    manager.data.data32[1] = mSelection;
    manager.data.data32[2] = mWindow;
    xcb_send_event(mConnection, 0, mRoot, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&manager));
    xcb_flush(mConnection);
  }
  void publish(const std::string& theme) {
    // Byte order 0, least significant byte first, then three bytes of padding; number() writes in
    // that same order.
    std::string data{'\0', '\0', '\0', '\0'};
    const auto number = [&data](std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) data += char((value >> (8 * i)) & 0xFF);
    };
    const auto text = [&data](const std::string& value) {
      data += value;
      // Pads to a multiple of four: the 13 bytes of Net/ThemeName get 3 zeros, the 12 of
      // Adwaita-dark none, thanks to the outer remainder.
      data.append((4 - value.size() % 4) % 4, '\0');
    };
    number(++mSerial, 4);
    number(1, 4);
    // Type 1 marks a string setting.
    data += char(1);
    data += '\0';
    const std::string name = "Net/ThemeName";
    number(std::uint32_t(name.size()), 2);
    text(name);
    number(mSerial, 4);
    number(std::uint32_t(theme.size()), 4);
    text(theme);
    xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, mWindow, mSettings, mSettings, 8,
                        std::uint32_t(data.size()), data.data());
    xcb_flush(mConnection);
  }
  void stop() {
    // The server drops the selection's ownership along with the window, while the connection stays
    // open for the destructor.
    xcb_destroy_window(mConnection, mWindow);
    xcb_flush(mConnection);
  }

 private:
  xcb_atom_t atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            mConnection, xcb_intern_atom(mConnection, 0, std::uint16_t(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  xcb_connection_t* mConnection;
  xcb_window_t mRoot = XCB_NONE;
  xcb_window_t mWindow = XCB_NONE;
  xcb_atom_t mSelection = XCB_ATOM_NONE;
  xcb_atom_t mSettings = XCB_ATOM_NONE;
  std::uint32_t mSerial = 0;
};

// The X11 desktop's own choice follows the daemon's theme while the program runs: a daemon that
// starts, its change of theme, and its end, after which Qt's light palette decides again.
TEST(XSettingsWatcherTest, TheDesktopsChoiceFollowsTheSettingsDaemonsTheme) {
  X11Desktop desktop;
  desktop.applicationStarted();
  int changes = 0;
  desktop.watchColorScheme([&changes] { ++changes; });
  EXPECT_FALSE(desktop.prefersDarkColors()) << "no daemon: Qt's palette, light";

  SettingsDaemon daemon;
  daemon.start("Adwaita-dark");
  ASSERT_TRUE(test::pollEventLoop([&] { return changes >= 1; })) << "a daemon that starts";
  EXPECT_TRUE(desktop.prefersDarkColors());

  // Counts are compared with a snapshot, not an exact number, as one step may report more than one
  // change.
  const int before = changes;
  daemon.publish("Adwaita");
  ASSERT_TRUE(test::pollEventLoop([&] { return changes > before; })) << "a new theme";
  EXPECT_FALSE(desktop.prefersDarkColors());
  daemon.publish("Yaru:dark");
  ASSERT_TRUE(test::pollEventLoop([&] { return desktop.prefersDarkColors(); }));

  const int running = changes;
  daemon.stop();
  ASSERT_TRUE(test::pollEventLoop([&] { return changes > running; })) << "the daemon's end";
  EXPECT_FALSE(desktop.prefersDarkColors());
  // The callback refers to changes, which is destroyed before desktop, so it is taken out first.
  desktop.watchColorScheme(nullptr);
}

}  // namespace
}  // namespace platform
