/*
 * Joins styled texts by copying each one's runs, unmerged, after those already gathered.
 */
#include "platform/graphics/MutableAttributedString.h"

namespace platform {

void MutableAttributedString::appendAttributedString(const AttributedString& text) {
  mRuns.insert(mRuns.end(), text.runs().begin(), text.runs().end());
}

}  // namespace platform
