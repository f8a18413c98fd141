/*
 * Converts a value held in a four-way variant to the type a caller asks for. Each conversion tests
 * for some alternatives and leaves the last to a plain std::get, which throws on a type it does
 * not expect, so an alternative added to Storage must be handled in every conversion. Numbers are
 * parsed and written with the charconv functions, which ignore the locale.
 */
#include "platform/foundation/Value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// The number must fill the text from first to last character: "300" parses, while "300px", " 300",
// "+300" and an empty text are refused, as is a number out of range.
template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
  Number number{};
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || last != end) return std::nullopt;
  return number;
}

// Drops the fraction toward zero, so -2.7 gives -2. The range is tested first because casting a
// double that does not fit is undefined behaviour.
std::optional<std::int64_t> truncate(double number) {
  // The open upper bound is 2^63, which is exactly representable; NaN fails both tests.
  if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

// Folds only the ASCII capitals of text; lower must already be in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::int64_t> Value::toInteger() const {
  if (auto* number = std::get_if<std::int64_t>(&mStorage)) return *number;
  if (auto* number = std::get_if<double>(&mStorage)) return truncate(*number);
  if (auto* flag = std::get_if<bool>(&mStorage)) return *flag ? 1 : 0;
  const std::string& text = std::get<std::string>(mStorage);
  // The integer parse goes first because a double cannot hold every integer beyond 2^53 exactly.
  // "2.9" fails it and becomes 2 through the real parse.
  if (auto whole = parseWhole<std::int64_t>(text)) return whole;
  if (auto real = parseWhole<double>(text)) return truncate(*real);
  return std::nullopt;
}

std::optional<double> Value::toDouble() const {
  if (auto* number = std::get_if<double>(&mStorage)) return *number;
  if (auto* number = std::get_if<std::int64_t>(&mStorage)) return double(*number);
  if (auto* flag = std::get_if<bool>(&mStorage)) return *flag ? 1.0 : 0.0;
  return parseWhole<double>(std::get<std::string>(mStorage));
}

std::optional<bool> Value::toBool() const {
  if (auto* flag = std::get_if<bool>(&mStorage)) return *flag;
  if (auto* number = std::get_if<std::int64_t>(&mStorage)) return *number != 0;
  if (auto* number = std::get_if<double>(&mStorage)) return *number != 0;
  const std::string& text = std::get<std::string>(mStorage);
  if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return true;
  if (equalsIgnoringCase(text, "false") || equalsIgnoringCase(text, "no")) return false;
  // Other texts count by their number: "0.0" is false, "2" is true and "on" is absent.
  if (auto real = parseWhole<double>(text)) return *real != 0;
  return std::nullopt;
}

std::string Value::toText() const {
  if (auto* text = std::get_if<std::string>(&mStorage)) return *text;
  if (auto* flag = std::get_if<bool>(&mStorage)) return *flag ? "true" : "false";
  // The longest results are 20 characters for an integer and 24 for a double, so the buffer always
  // suffices and the error code is not consulted.
  std::array<char, 64> buffer{};
  std::to_chars_result result{};
  if (auto* number = std::get_if<std::int64_t>(&mStorage)) {
    result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *number);
  } else {
    // Without a precision to_chars gives the shortest text that reads back to the same double.
    result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::get<double>(mStorage));
  }
  return std::string(buffer.data(), result.ptr);
}

}  // namespace platform
