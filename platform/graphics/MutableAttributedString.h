#pragma once

#include "platform/graphics/AttributedString.h"

namespace platform {

// Builds a styled text piece by piece; copy() gives the unchangeable result.
class MutableAttributedString {
 public:
  void appendAttributedString(const AttributedString& text);
  AttributedString copy() const { return AttributedString(mRuns); }

 private:
  std::vector<TextRun> mRuns;
};

}  // namespace platform
