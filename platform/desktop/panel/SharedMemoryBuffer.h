#pragma once

#include <cstddef>

namespace platform {

// Memory shared with a display server: an anonymous file of a given size, mapped for reading and
// writing. It owns the descriptor until it is handed on or closed, and the mapping until it goes.
class SharedMemoryBuffer {
 public:
  // Which step could not be taken, and the errno it left.
  struct Failure {
    const char* step = nullptr;
    int error = 0;
  };

  SharedMemoryBuffer() = default;
  // Empty when any step fails, which failure then names.
  static SharedMemoryBuffer make(const char* name, std::size_t size, Failure* failure = nullptr);
  ~SharedMemoryBuffer();
  SharedMemoryBuffer(SharedMemoryBuffer&& other) noexcept;
  SharedMemoryBuffer& operator=(SharedMemoryBuffer&& other) noexcept;

  bool empty() const { return mData == nullptr; }
  void* data() const { return mData; }
  std::size_t size() const { return mSize; }
  // -1 once handed on or closed.
  int fd() const { return mFd; }
  // For a receiver that closes the descriptor itself; the mapping stays.
  int takeFd();
  // Once the server holds its own reference; the mapping stays.
  void closeFd();

 private:
  void release();

  int mFd = -1;
  void* mData = nullptr;
  std::size_t mSize = 0;
};

}  // namespace platform
