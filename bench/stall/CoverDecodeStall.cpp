// How long reading a cover holds up the main thread. Three pictures are made first: an 8000×8000
// RGBA PNG of one colour (about 260 KB on disk), its 4096×4096 corner (the most a picture decoded
// whole may have) and a 4000×3200 JPEG of noise of about 15 MB. For each it prints the longest gap
// between 1 ms timer ticks of the Qt event loop while one cover is asked for and shown, and the
// same while the cover changes 100 times a second for two seconds (alternating between two copies
// of the picture), with how many covers were shown then. With
// --main-thread each picture is read where it is asked for, as covers once were.
//   lyrabar_cover_stall [--main-thread]

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/interface/MenuItem.h"

namespace {

// Asks for the picture at path and calls shown once it is there (or known to be none).
using Request = std::function<void(const std::string& path, std::function<void(bool)> shown)>;

// The old way: the picture read where it is asked for, on the main thread.
void readHere(const std::string& path, std::function<void(bool)> shown) {
  shown(platform::Image::imageWithContentsOfFile(path, platform::MenuItem::kIconSize) != nullptr);
}

// The way the cover is read now: on the loader's worker, handed over on the main thread.
Request readOnWorker(platform::ImageLoader& loader) {
  return [&loader](const std::string& path, std::function<void(bool)> shown) {
    loader.load(path, platform::MenuItem::kIconSize,
                [shown = std::move(shown)](std::shared_ptr<const platform::Image> image) {
                  shown(image != nullptr);
                });
  };
}

struct Gaps {
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer tick;
  Gaps() {
    clock.start();
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, now - last);
      last = now;
    });
    tick.start(1);
  }
};

void turnUntil(const std::function<bool()>& done) {
  const QDeadlineTimer limit(60 * 1000);
  while (!done() && !limit.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
}

void measure(const char* label, const std::string& first, const std::string& second,
             const Request& request) {
  qint64 once = 0;
  bool shownOnce = false;
  {
    Gaps gaps;
    turnUntil([&] { return gaps.clock.elapsed() > 50; });
    bool done = false;
    QTimer::singleShot(0, [&] {
      request(first, [&](bool shown) {
        shownOnce = shown;
        done = true;
      });
    });
    turnUntil([&] { return done; });
    turnUntil([&, end = gaps.clock.elapsed() + 20] { return gaps.clock.elapsed() > end; });
    once = gaps.longest;
  }

  Gaps gaps;
  int shownCount = 0;
  int asked = 0;
  QTimer changes;
  changes.setTimerType(Qt::PreciseTimer);
  QObject::connect(&changes, &QTimer::timeout, [&] {
    ++asked;
    request(asked % 2 ? second : first, [&](bool shown) { shownCount += shown ? 1 : 0; });
  });
  changes.start(10);
  turnUntil([&] { return gaps.clock.elapsed() > 2000; });
  changes.stop();
  const qint64 busy = gaps.longest;
  turnUntil([&, end = gaps.clock.elapsed() + 1000] { return gaps.clock.elapsed() > end; });

  std::printf(
      "%s: one cover: longest stall %lld ms (%s) | 100 changes a second for 2 s: longest "
      "stall %lld ms, %d of %d asked shown\n",
      label, static_cast<long long>(once), shownOnce ? "shown" : "refused",
      static_cast<long long>(busy), shownCount, asked);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QTemporaryDir folder;
  const auto place = [&](const char* name) { return folder.filePath(name).toStdString(); };

  {
    QImage png(8000, 8000, QImage::Format_ARGB32);
    png.fill(QColor(200, 30, 30, 128));
    png.save(QString::fromStdString(place("big.png")), "PNG");
    QFile::copy(QString::fromStdString(place("big.png")),
                QString::fromStdString(place("big2.png")));
    // The largest a picture decoded whole may be.
    png.copy(0, 0, 4096, 4096).save(QString::fromStdString(place("cap.png")), "PNG");
    QFile::copy(QString::fromStdString(place("cap.png")),
                QString::fromStdString(place("cap2.png")));
  }
  {
    QImage jpeg(4000, 3200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < jpeg.height(); ++y) {
      auto* row = reinterpret_cast<quint32*>(jpeg.scanLine(y));
      for (int x = 0; x < jpeg.width(); ++x) row[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
    }
    jpeg.save(QString::fromStdString(place("big.jpg")), "JPEG", 95);
    QFile::copy(QString::fromStdString(place("big.jpg")),
                QString::fromStdString(place("big2.jpg")));
  }
  for (const char* name : {"big.png", "cap.png", "big.jpg"}) {
    std::printf("%s: %lld bytes\n", name,
                static_cast<long long>(QFileInfo(QString::fromStdString(place(name))).size()));
  }

  const bool mainThread = argc > 1 && std::string(argv[1]) == "--main-thread";
  platform::ImageLoader loader;
  const Request request = mainThread ? Request(readHere) : readOnWorker(loader);
  const std::string where = mainThread ? ", read on the main thread" : ", read by the loader";
  measure(("PNG 8000x8000 RGBA" + where).c_str(), place("big.png"), place("big2.png"), request);
  measure(("PNG 4096x4096 RGBA" + where).c_str(), place("cap.png"), place("cap2.png"), request);
  measure(("JPEG 4000x3200" + where).c_str(), place("big.jpg"), place("big2.jpg"), request);
  return 0;
}
