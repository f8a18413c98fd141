#include "platform/desktop/wayland/LayerShellProbe.h"

#include <gtest/gtest.h>
#include <wayland-server.h>

#include <QTemporaryDir>
#include <string>
#include <thread>

#include "tests/unit/ScopedEnvironment.h"

namespace platform {
namespace {

// The interface the probe asks for; a compositor needs no more of it to list it.
const wl_interface kLayerShell = {"zwlr_layer_shell_v1", 1, 0, nullptr, 0, nullptr};

void bindNothing(wl_client*, void*, uint32_t, uint32_t) {}

// A compositor of its own, in a runtime folder of its own, on its own thread: it lists the
// globals it was made with and nothing else.
class FakeCompositor {
 public:
  explicit FakeCompositor(bool layerShell) : mDisplay(wl_display_create()) {
    setenv("XDG_RUNTIME_DIR", qPrintable(mRuntime.path()), 1);
    mSocket = wl_display_add_socket_auto(mDisplay);
    wl_global_create(mDisplay, &wl_output_interface, 1, nullptr, &bindNothing);
    if (layerShell) wl_global_create(mDisplay, &kLayerShell, 1, nullptr, &bindNothing);
    mThread = std::thread([this] { wl_display_run(mDisplay); });
  }
  ~FakeCompositor() {
    wl_display_terminate(mDisplay);
    mThread.join();
    wl_display_destroy(mDisplay);
  }
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

  std::string socket() const { return mSocket ? mSocket : ""; }

 private:
  QTemporaryDir mRuntime;
  wl_display* mDisplay;
  const char* mSocket = nullptr;
  std::thread mThread;
};

TEST(LayerShellProbeTest, TellsTheCompositorsApartFromASilentSocket) {
  const ScopedEnvironment saved(
      {{"XDG_RUNTIME_DIR", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  {
    FakeCompositor panels(true);
    ASSERT_FALSE(panels.socket().empty());
    setenv("WAYLAND_DISPLAY", panels.socket().c_str(), 1);
    EXPECT_EQ(LayerShellProbe::ask(), CompositorAnswer::WithLayerShell);
  }
  {
    FakeCompositor noPanels(false);
    setenv("WAYLAND_DISPLAY", noPanels.socket().c_str(), 1);
    EXPECT_EQ(LayerShellProbe::ask(), CompositorAnswer::WithoutLayerShell);
    // Another name in the same folder, where nothing listens.
    setenv("WAYLAND_DISPLAY", "wayland-9", 1);
    EXPECT_EQ(LayerShellProbe::ask(), CompositorAnswer::Silent);
  }
}

}  // namespace
}  // namespace platform
