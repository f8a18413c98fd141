#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

// Reads messages in one language for the scope, through the C.UTF-8 locale: gettext ignores
// LANGUAGE under the plain C locale, and C.UTF-8 is the one locale every Debian system has.
// Passing through "C" first makes gettext drop the translations it has cached.
class ScopedMessageLanguage {
 public:
  explicit ScopedMessageLanguage(const char* language) {
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    mLocale = current ? current : "C";
    if (const char* saved = std::getenv("LANGUAGE")) mLanguage = saved;
    std::setlocale(LC_MESSAGES, "C");
    setenv("LANGUAGE", language, 1);
    mActive = std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
  }
  ~ScopedMessageLanguage() {
    if (mLanguage) {
      setenv("LANGUAGE", mLanguage->c_str(), 1);
    } else {
      unsetenv("LANGUAGE");
    }
    std::setlocale(LC_MESSAGES, "C");
    std::setlocale(LC_MESSAGES, mLocale.c_str());
  }
  bool active() const { return mActive; }

 private:
  std::string mLocale;
  std::optional<std::string> mLanguage;
  bool mActive = false;
};
