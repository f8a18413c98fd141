/*
 * Makes an anonymous file, sizes it and maps it, then keeps the descriptor and the mapping as two
 * resources that can end separately. Moving empties the source, so each has one owner to release
 * it.
 */
#include "platform/desktop/panel/SharedMemoryBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

SharedMemoryBuffer SharedMemoryBuffer::make(const char* name, std::size_t size, Failure* failure) {
  const auto fail = [failure](const char* step) {
    // errno is read before made is destroyed, whose close could overwrite it.
    if (failure != nullptr) *failure = Failure{step, errno};
    return SharedMemoryBuffer();
  };
  SharedMemoryBuffer made;
  made.mFd = memfd_create(name, MFD_CLOEXEC);
  if (made.mFd < 0) return fail("memfd_create");
  if (ftruncate(made.mFd, off_t(size)) != 0) return fail("ftruncate");
  // A size of 0 fails here with EINVAL, so the caller gets an empty buffer.
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, made.mFd, 0);
  if (data == MAP_FAILED) return fail("mmap");
  made.mData = data;
  made.mSize = size;
  return made;
}

SharedMemoryBuffer::~SharedMemoryBuffer() {
  release();
}

SharedMemoryBuffer::SharedMemoryBuffer(SharedMemoryBuffer&& other) noexcept
    : mFd(std::exchange(other.mFd, -1)),
      mData(std::exchange(other.mData, nullptr)),
      mSize(std::exchange(other.mSize, 0)) {}

SharedMemoryBuffer& SharedMemoryBuffer::operator=(SharedMemoryBuffer&& other) noexcept {
  if (this != &other) {
    // What this buffer held goes first, or its descriptor and mapping would leak.
    release();
    mFd = std::exchange(other.mFd, -1);
    mData = std::exchange(other.mData, nullptr);
    mSize = std::exchange(other.mSize, 0);
  }
  return *this;
}

int SharedMemoryBuffer::takeFd() {
  return std::exchange(mFd, -1);
}

void SharedMemoryBuffer::closeFd() {
  if (mFd >= 0) close(std::exchange(mFd, -1));
}

void SharedMemoryBuffer::release() {
  closeFd();
  // munmap still needs mSize, so it is cleared afterwards.
  if (mData != nullptr) munmap(std::exchange(mData, nullptr), mSize);
  mSize = 0;
}

}  // namespace platform
