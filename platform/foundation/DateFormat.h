#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Locale.h"

namespace platform {

// Localised date and time patterns from field templates, in the Unicode date-field pattern
// syntax, looked up in the locale data ICU ships.
class DateFormat {
 public:
  // The locale's pattern for the fields of templ ("hhmmss" gives e.g. "h:mm:ss a"), in UTF-8;
  // absent when ICU cannot produce one. No options are defined yet: callers pass 0.
  static std::optional<std::string> dateFormatFromTemplate(const std::string& templ,
                                                           unsigned options, const Locale& locale);
};

}  // namespace platform
