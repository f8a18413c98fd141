#include "platform/desktop/panel/ElidedTitleCache.h"

namespace platform {

const std::string& ElidedTitleCache::elided(const std::string& title, double width,
                                            const MenuLineElider::Measure& measure) {
  if (width != mWidth) {
    mTitles.clear();
    mWidth = width;
  }
  if (const auto known = mTitles.find(title); known != mTitles.end()) return known->second;
  // Titles that change all the time (the time line) would otherwise pile up.
  if (mTitles.size() >= kMostTitles) mTitles.clear();
  return mTitles.emplace(title, MenuLineElider::elide(title, width, measure)).first->second;
}

}  // namespace platform
