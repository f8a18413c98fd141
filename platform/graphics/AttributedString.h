#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/TextAttributes.h"

namespace platform {

class GraphicsContext;
class TextLayout;

// A run of text under one set of attributes.
struct TextRun {
  std::string text;  // UTF-8
  TextAttributes attributes;
};

// An unchangeable styled text: runs of UTF-8 text with their attributes. Its size is measured
// once, on first request, and kept, since the text cannot change.
class AttributedString {
 public:
  AttributedString() = default;
  AttributedString(std::string text, TextAttributes attributes);
  explicit AttributedString(std::vector<TextRun> runs);

  // Number of characters (Unicode scalar values).
  std::size_t length() const;
  // Width and height as drawn: the runs' advances side by side, the tallest run's line height.
  Size size() const;
  std::string string() const;
  const std::vector<TextRun>& runs() const { return mRuns; }

  // Draws the text with the lower-left corner of its box at point.
  void drawAtPoint(Point point, GraphicsContext& context) const;
  // The text laid out for drawing, made on first use and kept with the text.
  const TextLayout& layout(bool smoothFonts) const;

 private:
  std::vector<TextRun> mRuns;
  mutable bool mMeasured = false;
  mutable Size mSize;
  mutable std::shared_ptr<const TextLayout> mLayouts[2];
};

}  // namespace platform
