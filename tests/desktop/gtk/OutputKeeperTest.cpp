#include "platform/desktop/wayland/OutputKeeper.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// Tells the keeper what the compositor did to its strips, and paints nothing.
class StripOwner : public LayerStrip::Owner {
 public:
  OutputKeeper* keeper = nullptr;
  int closed = 0;
  void stripPressed(LayerStrip&) override {}
  void stripClosed(LayerStrip&) override {
    ++closed;
    keeper->stripClosed();
  }
  void stripDrawn(LayerStrip&) override {}
  void stripPressedAccessibly(LayerStrip&) override {}
  bool menuIsShowing() const override { return false; }
};

// The keeper looks at the outputs again once the run loop turns, after the compositor closed a
// strip or GDK told of an output that came or went: the strip then shows again. GTK's X11
// display stands in for the compositor's, its one monitor the output told of; its strips are
// plain windows, of which gtk-layer-shell complains that they are no layer surfaces.
TEST(OutputKeeperTest, AStripClosedOrAnOutputToldOfIsCheckedOnceTheLoopTurns) {
  StatusBar bar;
  StripOwner owner;
  WaylandItemPainter painter(bar, ItemSubsurface::MakeSurface());
  int made = 0;
  GdkDisplay* display = gdk_display_get_default();
  OutputKeeper keeper(display, [&](GdkMonitor* monitor) {
    ++made;
    return std::make_unique<LayerStrip>(bar, owner, painter, monitor, StatusBarEdge::Top);
  });
  owner.keeper = &keeper;
  keeper.start(StatusBarScreens::Primary, false);
  ASSERT_EQ(keeper.strips().size(), 1u);
  LayerStrip& strip = *keeper.strips().front();
  EXPECT_TRUE(strip.isShown());
  GtkWidget* window = gtk_widget_get_toplevel(strip.area());

  // As when its output goes: the compositor closes the strip.
  gtk_window_close(GTK_WINDOW(window));
  EXPECT_TRUE(test::pollEventLoop([&] { return owner.closed == 1 && strip.isShown(); }))
      << "closed " << owner.closed << " times, shown " << strip.isShown();

  gtk_widget_hide(window);
  g_signal_emit_by_name(display, "monitor-added", gdk_display_get_monitor(display, 0));
  EXPECT_FALSE(strip.isShown()) << "a burst of outputs is followed once it is over";
  EXPECT_TRUE(test::pollEventLoop([&] { return strip.isShown(); }));
  EXPECT_EQ(made, 1) << "the same strip, shown again";
  EXPECT_EQ(&strip, keeper.strips().front().get());
}

}  // namespace
}  // namespace platform
