#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PainterGraphicsContext.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"
#include "statusview/LyrabarStatusView.h"
#include "support/TrackInfo.h"
#include "tests/doubles/ManualClock.h"

// Every allocation in the process is counted, so a step can show that it makes none.
namespace {
std::atomic<std::size_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

enum Shape { kOneRow, kPauseSymbol, kTwoRows };

// A view 500 points wide (513 with the pause symbol) whose rows are too wide for it and scroll:
// one row of title, artist and album 765 points wide, or the title over artist and album.
struct ScrollingView {
  explicit ScrollingView(Shape shape) {
    item = bar.statusItemWithLength(platform::StatusItem::kVariableLength);
    view = std::make_shared<LyrabarStatusView>(runLoop);
    view->setStatusItem(item);
    view->setViewStyle(shape == kTwoRows ? ViewStyleTwoLine : ViewStyleOneLine);
    view->setMaxWidth(500);
    view->setShowArtist(true);
    view->setShowAlbum(true);
    view->setShouldScroll(true);
    item->setView(view);
    // In two rows the small type needs longer texts to scroll.
    const bool two = shape == kTwoRows;
    const std::string more = two ? ", And Then Some More Words To Make It Wider" : "";
    view->updateTrackInfo(TrackInfo(platform::Dictionary{
        {"Name", platform::Value("A Title Long Enough To Need Scrolling Across The Bar" + more)},
        {"Artist", platform::Value("An Artist With A Long Name" + more)},
        {"Album", platform::Value("The Album That Makes It Longer Still")},
        {"Player State", platform::Value(shape == kPauseSymbol ? "Paused" : "")}}));
    clock.advance(3.0, runLoop);  // past the rest, so each step moves the rows
  }

  platform::ManualClock clock;
  platform::RunLoop runLoop{clock};
  platform::StatusBar bar;
  std::shared_ptr<platform::StatusItem> item;
  std::shared_ptr<LyrabarStatusView> view;
};

// One scroll step: the run loop's clock moves on by a thirtieth of a second, the timer moves the
// rows, and the view is drawn again into a surface whose painter stays open, as a window's
// backing store is.
void BM_ScrollStep(benchmark::State& state) {
  ScrollingView fixture(Shape(state.range(0)));
  LyrabarStatusView& view = *fixture.view;
  QImage image(int(view.frame().size.width), 22, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  const auto draw = [&] {
    platform::PainterGraphicsContext context(painter, 22);
    view.display(context);
  };
  // The first pass of the rows makes what later steps reuse.
  for (int i = 0; i < 1200; ++i) {
    fixture.clock.advance(1.0 / 30.0, fixture.runLoop);
    draw();
  }
  const auto top = view.topRow();
  const auto bottom = view.bottomRow();
  const auto mask = view.alphaMask();
  std::size_t advancing = 0;
  std::size_t drawing = 0;
  for (auto _ : state) {
    const std::size_t start = gAllocations.load(std::memory_order_relaxed);
    fixture.clock.advance(1.0 / 30.0, fixture.runLoop);
    const std::size_t advanced = gAllocations.load(std::memory_order_relaxed);
    draw();
    drawing += gAllocations.load(std::memory_order_relaxed) - advanced;
    advancing += advanced - start;
    benchmark::DoNotOptimize(image.constBits());
  }
  const double steps = double(state.iterations());
  state.counters["allocs_advance"] = double(advancing) / steps;
  state.counters["allocs_draw"] = double(drawing) / steps;
  // A step must neither compose the rows nor rebuild the mask.
  state.counters["rows_rebuilt"] = view.topRow() != top || view.bottomRow() != bottom ? 1 : 0;
  state.counters["mask_rebuilt"] = view.alphaMask() != mask ? 1 : 0;
  state.counters["view_width"] = view.frame().size.width;
  state.counters["row_width"] = view.topRow()->size().width;
  state.counters["rows_scrolling"] = int(view.scrollsTopRow()) + int(view.scrollsBottomRow());
}
BENCHMARK(BM_ScrollStep)
    ->ArgName("shape")
    ->Arg(kOneRow)
    ->Arg(kPauseSymbol)
    ->Arg(kTwoRows)
    ->MeasureProcessCPUTime();

// The same step drawn with nothing kept between frames: the reference the kept drawing matches.
void BM_ScrollStepAfresh(benchmark::State& state) {
  ScrollingView fixture(Shape(state.range(0)));
  LyrabarStatusView& view = *fixture.view;
  QImage image(int(view.frame().size.width), 22, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  for (auto _ : state) {
    fixture.clock.advance(1.0 / 30.0, fixture.runLoop);
    platform::PainterGraphicsContext context(painter, 22,
                                             platform::PainterGraphicsContext::Reuse::None);
    view.display(context);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ScrollStepAfresh)->ArgName("shape")->Arg(kOneRow)->Arg(kPauseSymbol)->Arg(kTwoRows);

void BM_Recomposition(benchmark::State& state) {
  ScrollingView fixture(kOneRow);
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
