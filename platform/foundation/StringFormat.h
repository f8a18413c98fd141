#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Fills a format's object placeholders: "%@" takes the next argument, "%1$@" a numbered one and
// "%%" a percent sign. Missing arguments fill as empty; anything else is copied as it stands,
// so a translated format can never read past what it was given.
class StringFormat {
 public:
  static std::string format(std::string_view format, std::initializer_list<std::string_view> args);
};

}  // namespace platform
