#include "platform/desktop/panel/SharedMemoryBuffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace platform {
namespace {

// What is written to the mapping is in the file the server is handed, and the descriptor is the
// buffer's until it is taken or closed.
TEST(SharedMemoryBufferTest, TheMappingIsTheFileHandedOn) {
  SharedMemoryBuffer buffer = SharedMemoryBuffer::make("lyrabar-test", 4096);
  ASSERT_FALSE(buffer.empty());
  EXPECT_EQ(buffer.size(), 4096u);
  std::memcpy(buffer.data(), "rows", 4);
  struct stat status {};
  ASSERT_EQ(fstat(buffer.fd(), &status), 0);
  EXPECT_EQ(status.st_size, 4096);
  char read[4] = {};
  ASSERT_EQ(pread(buffer.fd(), read, 4, 0), 4);
  EXPECT_EQ(std::string(read, 4), "rows");

  SharedMemoryBuffer moved = std::move(buffer);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.fd(), -1);
  const int taken = moved.takeFd();
  EXPECT_EQ(moved.fd(), -1);
  EXPECT_EQ(static_cast<char*>(moved.data())[0], 'r');  // the mapping stays
  moved = SharedMemoryBuffer();
  // Taken, so not closed with the buffer: the taker's to close.
  EXPECT_EQ(fcntl(taken, F_GETFD), FD_CLOEXEC);
  close(taken);
}

TEST(SharedMemoryBufferTest, ClosingTheDescriptorKeepsTheMapping) {
  SharedMemoryBuffer buffer = SharedMemoryBuffer::make("lyrabar-test", 64);
  ASSERT_FALSE(buffer.empty());
  const int fd = buffer.fd();
  buffer.closeFd();
  EXPECT_EQ(buffer.fd(), -1);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  static_cast<char*>(buffer.data())[63] = 1;  // still writable
}

TEST(SharedMemoryBufferTest, AStepThatFailsIsNamedAndLeavesNothing) {
  SharedMemoryBuffer::Failure failure;
  const SharedMemoryBuffer none = SharedMemoryBuffer::make("lyrabar-test", 0, &failure);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.fd(), -1);
  EXPECT_STREQ(failure.step, "mmap");  // nothing to map
  EXPECT_EQ(failure.error, EINVAL);
}

}  // namespace
}  // namespace platform
