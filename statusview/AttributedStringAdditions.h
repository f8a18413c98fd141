#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/TextAttributes.h"
#include "statusview/MenuBarTextStyle.h"

// The styled texts of the menu bar: one of two sizes, regular or bold, black or white, full or
// reduced opacity. Nothing is cached; each call makes its font and colour afresh.
class AttributedStringAdditions {
 public:
  static platform::AttributedString attributedStringWithString(
      const std::string& string, const platform::TextAttributes& attributes);
  static platform::AttributedString menuBarAttributedString(const std::string& string,
                                                            std::int64_t attributes);
};
