#include "platform/foundation/Locale.h"

#include <unicode/locid.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace platform {

namespace {

constexpr const char* kPosixLocale = "en_US_POSIX";

// glibc spells scripts as modifiers ("sr_RS@latin"); ICU wants them as a script subtag.
std::string_view scriptFromModifier(std::string_view modifier) {
  if (modifier == "latin") return "Latn";
  if (modifier == "cyrillic") return "Cyrl";
  if (modifier == "devanagari") return "Deva";
  return {};
}

// "language[_territory][.codeset][@modifier]" to "language[_Script][_REGION]". The codeset means
// nothing to ICU, and modifiers other than scripts ("@euro") do not choose a time pattern.
std::string identifierFromPosixName(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return kPosixLocale;

  std::string_view modifier;
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    modifier = name.substr(at + 1);
    name = name.substr(0, at);
  }
  name = name.substr(0, name.find('.'));

  std::string_view language = name;
  std::string_view territory;
  if (const std::size_t underscore = name.find('_'); underscore != std::string_view::npos) {
    language = name.substr(0, underscore);
    territory = name.substr(underscore + 1);
  }

  std::string composed(language);
  if (const std::string_view script = scriptFromModifier(modifier); !script.empty()) {
    composed.append("_").append(script);
  }
  if (!territory.empty()) composed.append("_").append(territory);

  // ICU canonicalises the case; a name it cannot parse falls back to the POSIX default.
  const icu::Locale locale(composed.c_str());
  if (locale.isBogus() || *locale.getName() == '\0') return kPosixLocale;
  return locale.getName();
}

}  // namespace

Locale::Locale(std::string identifier) : mIdentifier(std::move(identifier)) {}

Locale Locale::currentLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return Locale(identifierFromPosixName(value));
  }
  return Locale(kPosixLocale);
}

}  // namespace platform
