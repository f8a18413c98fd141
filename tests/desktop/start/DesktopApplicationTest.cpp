/*
 * Runs applicationMain with an empty display name and then with :9999, and checks that both runs
 * return 1 with a message and never call the loader.
 */
#include "platform/desktop/start/DesktopApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

TEST(DesktopApplicationTest, WithoutADisplayExplainsAndFailsBeforeLoadingAnything) {
  const char* saved = std::getenv("DISPLAY");
  // Copied into a string, because the pointer from getenv may no longer hold once setenv or
  // unsetenv has run.
  const std::optional<std::string> previous =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  // The X11 path only: a compositor in the test's environment would be chosen first.
  const char* savedWayland = std::getenv("WAYLAND_DISPLAY");
  const std::optional<std::string> previousWayland =
      savedWayland ? std::optional<std::string>(savedWayland) : std::nullopt;
  ::unsetenv("WAYLAND_DISPLAY");
  bool loaded = false;
  char name[] = "lyrabar";
  char* argv[] = {name, nullptr};

  for (const char* display : {"", ":9999"}) {
    ::setenv("DISPLAY", display, 1);
    ::testing::internal::CaptureStderr();
    const int code = DesktopApplication::applicationMain(1, argv, [&](Platform&) {
      loaded = true;
      return std::unique_ptr<InterfaceFile>();
    });
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << display;
    // The installed program speaks of itself, and names the display it tried.
    EXPECT_EQ(message.find("./run"), std::string::npos) << message;
    // An empty name starts with the terminating null, so the words "DISPLAY is not set" are looked
    // for; otherwise the name itself, ":9999", has to appear.
    EXPECT_NE(message.find(*display ? display : "DISPLAY is not set"), std::string::npos)
        << message;
  }
  EXPECT_FALSE(loaded);

  // Later tests in this process get their environment back. A variable that was unset is unset
  // again, which is not the same as empty.
  if (previousWayland) ::setenv("WAYLAND_DISPLAY", previousWayland->c_str(), 1);
  if (previous) {
    ::setenv("DISPLAY", previous->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

}  // namespace
}  // namespace platform
