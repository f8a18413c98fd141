/*
 * Asks ICU's pattern generator for the pattern that best fits a field template in a locale,
 * turning each ICU failure into an absent result.
 */
#include "platform/foundation/DateFormat.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace platform {

std::optional<std::string> DateFormat::dateFormatFromTemplate(const std::string& templ,
                                                              unsigned /*options*/,
                                                              const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale icuLocale(locale.identifier().c_str());
  // createInstance hands over ownership; the generator is checked before use because it may be
  // null.
  const std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status) || !generator) return std::nullopt;

  // Ill-formed UTF-8 in the template reads as replacement characters.
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(templ), status);
  // A bogus string is how ICU marks one that could not be built.
  if (U_FAILURE(status) || pattern.isBogus()) return std::nullopt;

  std::string result;
  // toUTF8String appends, so result has to start empty.
  pattern.toUTF8String(result);
  return result;
}

}  // namespace platform
