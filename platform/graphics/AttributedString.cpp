/*
 * Keeps styled runs in order and derives their length, size, joined text and drawing layout from
 * them. Both constructors drop empty runs, so the other methods meet only runs with text. Const
 * methods fill the cached size and layouts without a lock, so threads sharing one object must
 * synchronise.
 */
#include "platform/graphics/AttributedString.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"

namespace platform {

AttributedString::AttributedString(std::string text, TextAttributes attributes) {
  if (!text.empty()) mRuns.push_back(TextRun{std::move(text), std::move(attributes)});
}

AttributedString::AttributedString(std::vector<TextRun> runs) {
  for (auto& run : runs) {
    if (!run.text.empty()) mRuns.push_back(std::move(run));
  }
}

// The two bytes C3 A9 count as one character: C3 starts the sequence and A9, whose top bits are
// 10, continues it.
std::size_t AttributedString::length() const {
  std::size_t count = 0;
  for (const auto& run : mRuns) {
    // Count every byte that does not continue a UTF-8 sequence.
    count += std::size_t(std::count_if(run.text.begin(), run.text.end(),
                                       [](char c) { return (std::uint8_t(c) & 0xC0) != 0x80; }));
  }
  return count;
}

// Runs measuring 30 by 12 and 20 by 16 give 50 by 16.
Size AttributedString::size() const {
  if (!mMeasured) {
    Size size;
    for (const auto& run : mRuns) {
      size.width += run.attributes.font.widthOfText(run.text);
      size.height = std::max(size.height, run.attributes.font.lineHeight());
    }
    mSize = size;
    mMeasured = true;
  }
  return mSize;
}

std::string AttributedString::string() const {
  std::string result;
  for (const auto& run : mRuns) result += run.text;
  return result;
}

void AttributedString::drawAtPoint(Point point, GraphicsContext& context) const {
  context.drawAttributedString(*this, point);
}

}  // namespace platform

namespace platform {

// Smoothed and unsmoothed layouts have a slot each, so switching between them rebuilds neither.
// The slot owns the result, so callers must not keep the reference beyond the text's life.
const TextLayout& AttributedString::layout(bool smoothFonts) const {
  std::shared_ptr<const TextLayout>& slot = mLayouts[smoothFonts ? 1 : 0];
  if (!slot) slot = std::make_shared<const TextLayout>(*this, smoothFonts);
  return *slot;
}

}  // namespace platform
