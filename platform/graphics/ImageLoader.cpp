#include "platform/graphics/ImageLoader.h"

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace platform {

// What the main thread and the worker share, under the mutex.
struct ImageLoader::Shared {
  struct Job {
    std::uint64_t request;
    std::string path;
    int side;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<Job> next;  // only the latest; a newer request overwrites it
  std::uint64_t latest = 0;
  std::size_t decodesBegun = 0;
  bool stop = false;
};

ImageLoader::ImageLoader()
    : mShared(std::make_shared<Shared>()),
      mReceiver(std::make_unique<QObject>()),
      mWorker([this] { work(); }) {}

ImageLoader::~ImageLoader() {
  {
    const std::lock_guard lock(mShared->mutex);
    mShared->stop = true;
  }
  mShared->wake.notify_one();
  mWorker.join();
  // The receiver goes after the worker has ended, taking any delivery still queued with it.
  mReceiver.reset();
}

void ImageLoader::load(std::string path, int side, Done done) {
  mDone = std::move(done);
  {
    const std::lock_guard lock(mShared->mutex);
    mShared->latest = ++mRequest;
    mShared->next = Shared::Job{mRequest, std::move(path), side};
  }
  mShared->wake.notify_one();
}

void ImageLoader::cancel() {
  mDone = nullptr;
  const std::lock_guard lock(mShared->mutex);
  mShared->latest = ++mRequest;
  mShared->next.reset();
}

std::size_t ImageLoader::decodesBegun() const {
  const std::lock_guard lock(mShared->mutex);
  return mShared->decodesBegun;
}

void ImageLoader::work() {
  std::unique_lock lock(mShared->mutex);
  for (;;) {
    mShared->wake.wait(lock, [this] { return mShared->stop || mShared->next; });
    if (mShared->stop) return;
    Shared::Job job = std::move(*mShared->next);
    mShared->next.reset();
    ++mShared->decodesBegun;
    lock.unlock();
    std::shared_ptr<const Image> image = Image::imageWithContentsOfFile(job.path, job.side);
    lock.lock();
    // Asked for something else meanwhile: this one is not wanted any more.
    if (job.request != mShared->latest) continue;
    QMetaObject::invokeMethod(
        mReceiver.get(),
        [this, request = job.request, image = std::move(image)]() mutable {
          deliver(request, std::move(image));
        },
        Qt::QueuedConnection);
  }
}

void ImageLoader::deliver(std::uint64_t request, std::shared_ptr<const Image> image) {
  // A request made after this one was handed to the queue wins over it.
  if (request != mRequest || !mDone) return;
  Done done = std::move(mDone);
  mDone = nullptr;
  done(std::move(image));
}

}  // namespace platform
