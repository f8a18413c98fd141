#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/graphics/Image.h"

class QObject;

namespace platform {

// Reads pictures from files on a worker thread of its own, so that a big or slow one never holds
// up the main thread, and hands each to its caller on the main thread through the Qt event loop.
// Only the latest request counts: a newer one, or cancel(), drops any picture not yet handed
// over, and at most one picture is decoded at a time. Made, used and destroyed on the main
// thread; destroying it waits for a decode under way, which Image's caps keep short.
class ImageLoader {
 public:
  // Called on the main thread with the picture, or null when the file gave none.
  using Done = std::function<void(std::shared_ptr<const Image>)>;

  ImageLoader();
  ~ImageLoader();
  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

  // As Image::imageWithContentsOfFile(path, side), later; done is not called for a request that
  // a newer one replaced.
  void load(std::string path, int side, Done done);
  void cancel();
  // Whether a request has not been answered yet.
  bool isLoading() const { return static_cast<bool>(mDone); }
  // How many decodes the worker has begun, for tests.
  std::size_t decodesBegun() const;

 private:
  struct Shared;
  void work();
  void deliver(std::uint64_t request, std::shared_ptr<const Image> image);

  std::shared_ptr<Shared> mShared;
  std::unique_ptr<QObject> mReceiver;
  std::uint64_t mRequest = 0;
  Done mDone;
  std::thread mWorker;
};

}  // namespace platform
