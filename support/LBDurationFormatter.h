#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Turns a whole number of seconds into clock-style text: minutes and seconds below an hour,
// hours, minutes and seconds from an hour on, joined by the time separator of the locale the
// process had when it first formatted. Class-level only; it is never instantiated.
class LBDurationFormatter {
 public:
  LBDurationFormatter() = delete;

  // Joined by the process-wide separator, which is chosen once, on the first call.
  static std::string hoursMinutesSecondsFromSeconds(std::int64_t seconds);
  // Joined by separator. The numbers print as 32-bit values; a count of hours beyond that range
  // wraps.
  static std::string hoursMinutesSecondsFromSeconds(std::int64_t seconds,
                                                    std::string_view separator);

  // The first character of a localised time pattern that is neither a letter, a mark nor a
  // blank, or ":" when there is none.
  static std::string separatorFromTimePattern(std::string_view pattern);

 private:
  // Reads the current locale's time pattern; runs once per process.
  static std::string initialize();
  static const std::string& sharedSeparator();
};
