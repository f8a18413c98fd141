#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/desktop/panel/MenuLineElider.h"

namespace platform {

// The elided form of each title the menus showed, kept from one opening to the next, so that a
// title is measured when it changes rather than each time a menu opens. It holds the forms for
// one width of text (another width starts afresh), and a bounded number of them.
class ElidedTitleCache {
 public:
  static constexpr std::size_t kMostTitles = 2048;

  // title as MenuLineElider::elide gives it for width, measured only the first time.
  const std::string& elided(const std::string& title, double width,
                            const MenuLineElider::Measure& measure);
  std::size_t size() const { return mTitles.size(); }

 private:
  double mWidth = -1;
  std::unordered_map<std::string, std::string> mTitles;
};

}  // namespace platform
