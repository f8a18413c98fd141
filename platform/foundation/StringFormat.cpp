/*
 * Expands placeholders in one left-to-right pass that appends to a fresh string, so inserted
 * arguments are never scanned for placeholders themselves. Numbered placeholders leave the counter
 * of the plain ones alone: with arguments a and b, "%2$@ %@" gives "b a".
 */
#include "platform/foundation/StringFormat.h"

#include <vector>

namespace platform {

std::string StringFormat::format(std::string_view format,
                                 std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> arguments(args);
  const auto argument = [&](std::size_t index) {
    return index < arguments.size() ? arguments[index] : std::string_view();
  };
  std::string out;
  out.reserve(format.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i++];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      i += 2;
    } else if (format[i + 1] == '@') {
      out += argument(next++);
      i += 2;
    } else {
      // "%<n>$@": digits, then "$@"; a number too long to be an index fills as missing.
      std::size_t j = i + 1;
      std::size_t number = 0;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        // Digits stop adding up once the number reaches a million, so it cannot overflow, while j
        // still passes over the rest.
        if (number < 1'000'000) number = number * 10 + std::size_t(format[j] - '0');
        ++j;
      }
      const bool positional = j > i + 1 && number > 0 && j + 1 < format.size() &&
                              format[j] == '$' && format[j + 1] == '@';
      if (positional) {
        out += argument(number - 1);
        i = j + 2;
      } else {
        // Only the percent sign is copied and scanning resumes right after it, so "%5%@" still
        // fills its "%@".
        out += format[i++];
      }
    }
  }
  return out;
}

}  // namespace platform
