#pragma once

#include <optional>
#include <string>

namespace platform {

// A table of translations keyed by the English text.
class Localization {
 public:
  virtual ~Localization() = default;
  // The translation of key, or absent when the table has none.
  virtual std::optional<std::string> translate(const std::string& key) const = 0;
};

}  // namespace platform
