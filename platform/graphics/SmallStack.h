#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

// A stack that holds its first N elements in place, so pushing and popping within that depth
// never touches the heap; deeper elements go to a vector. A popped element is reset to T{} at
// once, releasing what it held.
template <typename T, std::size_t N>
class SmallStack {
 public:
  bool empty() const { return mSize == 0; }
  std::size_t size() const { return mSize; }

  T& operator[](std::size_t i) { return i < N ? mInline[i] : mMore[i - N]; }
  const T& operator[](std::size_t i) const { return i < N ? mInline[i] : mMore[i - N]; }
  T& back() { return (*this)[mSize - 1]; }
  const T& back() const { return (*this)[mSize - 1]; }

  void push(T value) {
    if (mSize < N) {
      mInline[mSize] = std::move(value);
    } else {
      mMore.push_back(std::move(value));
    }
    ++mSize;
  }
  // Takes the top element off and hands it back.
  T pop() {
    --mSize;
    if (mSize < N) return std::exchange(mInline[mSize], T{});
    T value = std::move(mMore.back());
    mMore.pop_back();
    return value;
  }

 private:
  std::array<T, N> mInline{};
  std::vector<T> mMore;
  std::size_t mSize = 0;
};

}  // namespace platform
