#include "support/LBDurationFormatter.h"

#include <cstdio>
#include <optional>

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Locale.h"

namespace {

constexpr const char* kDefaultSeparator = ":";
constexpr const char* kTimeTemplate = "hhmmss";

// Numbers print as signed 32-bit values, as "%d" and "%02d" do; minutes and seconds always fit,
// and hours are only served while they do.
std::string decimal(std::int64_t value, bool twoDigits) {
  char text[16];
  const int length =
      std::snprintf(text, sizeof text, twoDigits ? "%02d" : "%d", static_cast<std::int32_t>(value));
  return length > 0 ? std::string(text, std::size_t(length)) : std::string();
}

}  // namespace

std::string LBDurationFormatter::hoursMinutesSecondsFromSeconds(std::int64_t seconds) {
  return hoursMinutesSecondsFromSeconds(seconds, sharedSeparator());
}

std::string LBDurationFormatter::hoursMinutesSecondsFromSeconds(std::int64_t seconds,
                                                                std::string_view separator) {
  // Truncating division: below zero every field is zero or negative and keeps its own sign.
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = (seconds / 60) - 60 * hours;
  const std::int64_t rest = seconds - 60 * (seconds / 60);

  if (hours != 0) {
    return decimal(hours, false) + std::string(separator) + decimal(minutes, true) +
           std::string(separator) + decimal(rest, true);
  }
  return decimal(minutes, false) + std::string(separator) + decimal(rest, true);
}

std::string LBDurationFormatter::separatorFromTimePattern(std::string_view pattern) {
  platform::CharacterSet separators = platform::CharacterSet::letterCharacterSet();
  separators.formUnionWithCharacterSet(platform::CharacterSet::whitespaceCharacterSet());
  separators.invert();

  // Field letters are skipped because they are letters, not because the pattern is parsed: a
  // quote opening a literal counts like any other punctuation.
  const std::optional<std::string> found =
      platform::CharacterSet::firstCharacterFromSet(pattern, separators);
  return found.value_or(kDefaultSeparator);
}

std::string LBDurationFormatter::initialize() {
  const platform::Locale locale = platform::Locale::currentLocale();
  const std::optional<std::string> pattern =
      platform::DateFormat::dateFormatFromTemplate(kTimeTemplate, 0, locale);
  // Without a pattern there is nothing to pick from, which gives the default.
  return separatorFromTimePattern(pattern.value_or(""));
}

const std::string& LBDurationFormatter::sharedSeparator() {
  // Initialised exactly once, thread-safely, and kept unchanged until the process ends.
  static const std::string value = initialize();
  return value;
}
