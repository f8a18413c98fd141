#pragma once

#include <string>

namespace platform {

// A locale named by its ICU identifier ("de_DE", "sr_Latn_RS"). It only carries the name; the
// services that format for a locale resolve it themselves.
class Locale {
 public:
  explicit Locale(std::string identifier);

  // The locale the desktop asks times to be shown in: the first of LC_ALL, LC_TIME and LANG that
  // is set and not empty, read anew on every call. "C", "POSIX" and no setting at all give
  // "en_US_POSIX".
  static Locale currentLocale();

  const std::string& identifier() const { return mIdentifier; }

 private:
  std::string mIdentifier;
};

}  // namespace platform
