#include "platform/foundation/GettextLocalization.h"

#include <libintl.h>

namespace platform {

GettextLocalization::GettextLocalization(std::string domain, std::string localeDirectory)
    : mDomain(std::move(domain)) {
  // Without a folder the domain stays where the system keeps catalogues.
  if (!localeDirectory.empty()) bindtextdomain(mDomain.c_str(), localeDirectory.c_str());
  bind_textdomain_codeset(mDomain.c_str(), "UTF-8");
}

std::optional<std::string> GettextLocalization::translate(const std::string& key) const {
  // The empty key would fetch the catalogue's header.
  if (key.empty()) return std::nullopt;
  const char* translated = dgettext(mDomain.c_str(), key.c_str());
  // gettext hands back the key's own pointer when it has no translation.
  if (translated == key.c_str() || !translated) return std::nullopt;
  return std::string(translated);
}

}  // namespace platform
