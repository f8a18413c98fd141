#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/TextAttributes.h"
#include "platform/interface/StatusBarAppearance.h"
#include "statusview/MenuBarTextStyle.h"

// The styled texts of the menu bar: one of two sizes, regular or bold, in the bar's text colour
// or its highlighted one (black or white in the light appearance), at full or reduced opacity.
// Nothing is cached; each call makes its font and colour afresh.
class AttributedStringAdditions {
 public:
  static platform::AttributedString attributedStringWithString(
      const std::string& string, const platform::TextAttributes& attributes);
  static platform::AttributedString menuBarAttributedString(
      const std::string& string, std::int64_t attributes,
      const platform::StatusBarAppearance& appearance = platform::StatusBarAppearance::light());
};
