#include "platform/desktop/panel/DesktopLog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <QStringList>

#include "platform/desktop/wayland/WaylandItemPainter.h"
#include "tests/desktop/gtk/RecordingSubsurface.h"

namespace platform {
namespace {

QStringList* gLogged = nullptr;

void keepDesktopLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (gLogged && QLatin1String(context.category) == QLatin1String("lyrabar.desktop")) {
    gLogged->append(message);
  }
}

// The Wayland room's slower paths, each said once when the log is on. Each path is taken in
// one test only: once said, it is not said again in the run.
class DesktopLogTest : public ::testing::Test {
 protected:
  QStringList logged;
  QtMessageHandler previous = nullptr;
  StatusBar bar;

  void SetUp() override {
    gLogged = &logged;
    previous = qInstallMessageHandler(keepDesktopLog);
  }
  void TearDown() override {
    qInstallMessageHandler(previous);
    gLogged = nullptr;
    QLoggingCategory::setFilterRules(QString());
  }
  static void turnOn() { QLoggingCategory::setFilterRules(QStringLiteral("lyrabar.desktop=true")); }
};

// GTK's X11 display offers no Wayland subsurfaces: the painter leaves the items to GTK. Quiet
// while the log is off, and that silence does not use up the one time it is said.
TEST_F(DesktopLogTest, ItemsDrawnByGtkAreSaidOnceWhenTheLogIsOn) {
  {
    WaylandItemPainter quiet(bar, gdk_display_get_default());
    EXPECT_FALSE(quiet.onSubsurfaces());
  }
  EXPECT_EQ(logged, QStringList());
  turnOn();
  WaylandItemPainter first(bar, gdk_display_get_default());
  WaylandItemPainter second(bar, gdk_display_get_default());
  EXPECT_EQ(logged, QStringList{"the compositor offers no subsurfaces or no shared memory: GTK "
                                "draws the items with the strip"});
}

TEST_F(DesktopLogTest, AStepDroppedWithEveryBufferBusyIsSaidOnce) {
  turnOn();
  test::SubsurfaceRecord record;
  ItemSubsurface subsurface(record.maker());
  int parentObject = 0;
  ItemCanvas canvas;
  for (int step = 0; step < 6; ++step) {
    canvas.paint(nullptr, QSize(10, 22), ItemSubsurface::kFormat, QColor(step * 40, 0, 0), 22);
    subsurface.show(reinterpret_cast<wl_surface*>(&parentObject), QPoint(0, 0), canvas);
  }
  EXPECT_EQ(record.commits.size(), 3u);
  EXPECT_EQ(logged, QStringList{"the compositor still reads every buffer of an item: a step is "
                                "dropped, and the next sends what changed"});
}

TEST_F(DesktopLogTest, APictureThatCouldNotBeMadeIsSaidOnce) {
  turnOn();
  WaylandItemPainter painter(bar, ItemSubsurface::MakeSurface());
  auto item = bar.statusItemWithLength(StatusItem::kVariableLength);
  // Wider than an image may be, which Qt refuses before asking for any memory.
  EXPECT_EQ(painter.pictureOf(*item, QSize(1 << 27, 22), 1), nullptr);
  EXPECT_EQ(painter.pictureOf(*item, QSize(1 << 27, 22), 2), nullptr);
  EXPECT_EQ(logged, QStringList{"an item's picture of 134217728x22 pixels could not be made: the "
                                "item is not shown"});
}

}  // namespace
}  // namespace platform
