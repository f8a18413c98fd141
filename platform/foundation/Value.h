#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// One entry of a dictionary or a stored preference: a text, an integer, a floating-point number
// or a boolean. The typed conversions follow what a preference store is expected to do with a
// value written under another type (a stored "300" reads as the number 300).
class Value {
 public:
  using Storage = std::variant<std::string, std::int64_t, double, bool>;

  Value(std::string text) : mStorage(std::move(text)) {}
  Value(const char* text) : mStorage(std::string(text)) {}
  Value(std::int64_t number) : mStorage(number) {}
  Value(int number) : mStorage(std::int64_t{number}) {}
  Value(double number) : mStorage(number) {}
  Value(bool flag) : mStorage(flag) {}

  bool isText() const { return std::holds_alternative<std::string>(mStorage); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(mStorage); }
  bool isReal() const { return std::holds_alternative<double>(mStorage); }

  // The text itself, or null when the value is not a text.
  const std::string* text() const { return std::get_if<std::string>(&mStorage); }

  // Conversions; absent when the value has no sensible reading of that type.
  std::optional<std::int64_t> toInteger() const;
  std::optional<double> toDouble() const;
  std::optional<bool> toBool() const;
  // A text form of any value, as a preference file would hold it.
  std::string toText() const;

  const Storage& storage() const { return mStorage; }
  bool operator==(const Value&) const = default;

 private:
  Storage mStorage;
};

}  // namespace platform
