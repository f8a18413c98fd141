/*
 * Plays the compositor for the item subsurfaces under test: each surface that maker()'s factory
 * hands out writes what it is asked into one shared SubsurfaceRecord, which the test then reads. A
 * buffer's number is its index in made, releases and images alike, counted over all the record's
 * surfaces. Surfaces and buffers hold the record by reference and write to it as they are
 * destroyed, so it must outlive them.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/desktop/wayland/ItemSubsurface.h"

namespace platform::test {

// What an item's subsurfaces asked of the compositor, and the compositor's side of their
// buffers: a test lets go of a buffer with release().
struct SubsurfaceRecord {
  struct Commit {
    int buffer;  // in the order buffers were made
    QRect changed;
    QSize pixels;
  };
  int surfaces = 0;  // made
  int surfacesGone = 0;
  std::vector<QSize> made;
  std::vector<std::function<void()>> releases;  // empty once the buffer is gone
  std::vector<QImage*> images;                  // null once the buffer is gone
  std::vector<int> scales;
  std::vector<QPoint> positions;
  std::vector<Commit> commits;

  int alive() const {
    int count = 0;
    for (const auto& release : releases) count += release ? 1 : 0;
    return count;
  }
  // Runs the callback given to makeBuffer(), as often as it is called. A buffer already gone is
  // skipped, while a number never made throws from at().
  void release(int buffer) {
    if (releases.at(buffer)) releases.at(buffer)();
  }
  ItemSubsurface::MakeSurface maker();
};

class RecordingSubsurface : public ItemSubsurface::Surface {
 public:
  explicit RecordingSubsurface(SubsurfaceRecord& record) : mRecord(record) { ++record.surfaces; }
  ~RecordingSubsurface() override { ++mRecord.surfacesGone; }

  class RecordedBuffer : public Buffer {
   public:
    RecordedBuffer(SubsurfaceRecord& record, int index) : record(record), index(index) {}
    ~RecordedBuffer() override {
      // The slots are emptied, not erased, so the buffers made after this one keep their numbers.
      record.releases[index] = nullptr;
      record.images[index] = nullptr;
    }
    SubsurfaceRecord& record;
    int index;
  };

  std::unique_ptr<Buffer> makeBuffer(QSize pixels, std::function<void()> released) override {
    // The size of made before the push is the new buffer's index, so the three pushes below must
    // stay together.
    auto buffer = std::make_unique<RecordedBuffer>(mRecord, int(mRecord.made.size()));
    buffer->image = QImage(pixels, ItemSubsurface::kFormat);
    buffer->image.fill(Qt::transparent);
    mRecord.made.push_back(pixels);
    mRecord.releases.push_back(std::move(released));
    mRecord.images.push_back(&buffer->image);
    return buffer;
  }
  void setScale(int ratio) override { mRecord.scales.push_back(ratio); }
  void setPosition(QPoint origin) override { mRecord.positions.push_back(origin); }
  void commit(Buffer& buffer, QRect changed, int) override {
    mRecord.commits.push_back(
        {static_cast<RecordedBuffer&>(buffer).index, changed, buffer.image.size()});
  }

 private:
  SubsurfaceRecord& mRecord;
};

// Defined down here because make_unique needs RecordingSubsurface complete.
inline ItemSubsurface::MakeSurface SubsurfaceRecord::maker() {
  return [this](wl_surface*) { return std::make_unique<RecordingSubsurface>(*this); };
}

}  // namespace platform::test
