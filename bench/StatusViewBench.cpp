#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "app/TrackInfo.h"
#include "platform/ManualClock.h"
#include "platform/PainterGraphicsContext.h"
#include "platform/RunLoop.h"
#include "platform/StatusBar.h"
#include "platform/StatusItem.h"
#include "statusview/LyrabarStatusView.h"

namespace {

// A view 500 points wide whose single row is too wide for it and scrolls.
struct ScrollingView {
  ScrollingView() {
    item = bar.statusItemWithLength(platform::StatusItem::kVariableLength);
    view = std::make_shared<LyrabarStatusView>(runLoop);
    view->setStatusItem(item);
    view->setViewStyle(ViewStyleOneLine);
    view->setMaxWidth(500);
    view->setShowArtist(true);
    view->setShowAlbum(true);
    view->setShouldScroll(true);
    item->setView(view);
    view->updateTrackInfo(TrackInfo(platform::Dictionary{
        {"Name", platform::Value("A Title Long Enough To Need Scrolling Across The Bar")},
        {"Artist", platform::Value("An Artist With A Long Name")},
        {"Album", platform::Value("The Album That Makes It Longer Still")},
        {"Player State", platform::Value("")}}));
    clock.advance(3.0, runLoop);  // past the rest, so each step moves the row
  }

  platform::ManualClock clock;
  platform::RunLoop runLoop{clock};
  platform::StatusBar bar;
  std::shared_ptr<platform::StatusItem> item;
  std::shared_ptr<LyrabarStatusView> view;
};

void BM_ScrollStep(benchmark::State& state) {
  ScrollingView fixture;
  LyrabarStatusView& view = *fixture.view;
  QImage image(int(view.frame().size.width), 22, QImage::Format_ARGB32_Premultiplied);
  const auto row = view.topRow();
  {
    QPainter painter(&image);
    platform::PainterGraphicsContext context(painter, 22);
    view.display(context);
  }
  const auto mask = view.alphaMask();
  for (auto _ : state) {
    fixture.clock.advance(1.0 / 30.0, fixture.runLoop);
    QPainter painter(&image);
    platform::PainterGraphicsContext context(painter, 22);
    view.display(context);
    benchmark::DoNotOptimize(image.constBits());
  }
  // A step must neither compose the rows nor rebuild the mask.
  state.counters["rows_rebuilt"] = view.topRow() != row ? 1 : 0;
  state.counters["mask_rebuilt"] = view.alphaMask() != mask ? 1 : 0;
  state.counters["view_width"] = view.frame().size.width;
  state.counters["row_width"] = view.topRow()->size().width;
}
BENCHMARK(BM_ScrollStep);

void BM_Recomposition(benchmark::State& state) {
  ScrollingView fixture;
  LyrabarStatusView& view = *fixture.view;
  bool highlighted = false;
  for (auto _ : state) {
    // A highlight change composes both styles of text afresh and resizes the view.
    highlighted = !highlighted;
    view.setHighlighted(highlighted);
    benchmark::DoNotOptimize(view.topRow());
  }
}
BENCHMARK(BM_Recomposition);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
