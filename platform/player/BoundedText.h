#pragma once

#include <QString>
#include <string>

namespace platform {

// Text from another process, made fit for one line of the panel: each run of control characters
// (line breaks, tabs and the like, which would glue words together or draw as boxes) becomes one
// space, and text longer than kMaxCodePoints is cut at a code-point boundary, so that no title
// can make drawing crawl. Empty text stays empty; whether that counts as absent is the caller's.
class BoundedText {
 public:
  static constexpr qsizetype kMaxCodePoints = 1000;

  // UTF-8.
  static std::string from(const QString& text);
};

}  // namespace platform
