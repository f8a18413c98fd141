#pragma once

#include <string>

#include "platform/foundation/Localization.h"

namespace platform {

// Translations from a gettext catalogue: the text domain bound to a folder of compiled
// catalogues (<dir>/<lang>/LC_MESSAGES/<domain>.mo), read in the user's message locale.
class GettextLocalization : public Localization {
 public:
  GettextLocalization(std::string domain, std::string localeDirectory);
  std::optional<std::string> translate(const std::string& key) const override;

 private:
  std::string mDomain;
};

}  // namespace platform
