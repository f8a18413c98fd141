#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/KeptFill.h"
#include "platform/graphics/PainterGraphicsContext.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"
#include "statusview/LyrabarStatusView.h"
#include "support/TrackInfo.h"
#include "tests/doubles/ManualClock.h"

namespace {

// One scroll step of a one-row view 500 points wide, drawn at ratio device pixels a point into a
// picture whose painter stays open, as an item's picture in the panel is: what a step costs on a
// screen of twice the pixels, against the same at one pixel a point.
void BM_StepAtDevicePixelRatio(benchmark::State& state) {
  const int ratio = int(state.range(0));
  platform::ManualClock clock;
  platform::RunLoop runLoop{clock};
  platform::StatusBar bar;
  auto item = bar.statusItemWithLength(platform::StatusItem::kVariableLength);
  auto view = std::make_shared<LyrabarStatusView>(runLoop);
  view->setStatusItem(item);
  view->setViewStyle(ViewStyleOneLine);
  view->setMaxWidth(500);
  view->setShowArtist(true);
  view->setShowAlbum(true);
  view->setShouldScroll(true);
  item->setView(view);
  view->updateTrackInfo(TrackInfo(platform::Dictionary{
      {"Name",
       platform::Value(std::string("A Title Long Enough To Need Scrolling Across The Bar"))},
      {"Artist", platform::Value(std::string("An Artist With A Long Name"))},
      {"Album", platform::Value(std::string("The Album That Makes It Longer Still"))},
      {"Player State", platform::Value(std::string(""))}}));
  clock.advance(3.0, runLoop);

  QImage image(QSize(int(view->frame().size.width), 22) * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  platform::KeptFill keptFill;
  // As the panel's kept item picture draws it: the bar's background, then the view, over what
  // the last step left.
  const auto draw = [&] {
    platform::PainterGraphicsContext context(
        painter, 22, platform::PainterGraphicsContext::Reuse::Kept, &keptFill);
    context.fillBackground(QRectF(0, 0, view->frame().size.width, 22), QColor(Qt::lightGray));
    view->display(context);
  };
  for (int i = 0; i < 1200; ++i) {
    clock.advance(1.0 / 30.0, runLoop);
    draw();
  }
  for (auto _ : state) {
    clock.advance(1.0 / 30.0, runLoop);
    draw();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["device_pixels"] = double(image.width()) * image.height();
}
BENCHMARK(BM_StepAtDevicePixelRatio)->ArgName("ratio")->Arg(1)->Arg(2)->MeasureProcessCPUTime();

}  // namespace
