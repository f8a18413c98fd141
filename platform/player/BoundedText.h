#pragma once

#include <QString>
#include <optional>
#include <string>

namespace platform {

// Text from another process, made fit for the panel: empty text is absent, and text longer than
// kMaxCodePoints is cut at a code-point boundary, so that no title can make drawing crawl.
class BoundedText {
 public:
  static constexpr qsizetype kMaxCodePoints = 1000;

  // UTF-8, or absent when the text is empty.
  static std::optional<std::string> from(const QString& text);
};

}  // namespace platform
