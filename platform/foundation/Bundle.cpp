/*
 * Holds the program's own information and looks up its texts, falling back to the caller's strings
 * when the localization is null or has no entry.
 */
#include "platform/foundation/Bundle.h"

namespace platform {

Bundle::Bundle(Dictionary infoDictionary, std::string bundlePath,
               std::shared_ptr<const Localization> localization)
    : mInfo(std::move(infoDictionary)),
      mPath(std::move(bundlePath)),
      mLocalization(std::move(localization)) {}

std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::string& /*table*/) const {
  // An empty key skips the lookup and yields value.
  if (mLocalization && !key.empty()) {
    if (auto translation = mLocalization->translate(key)) return *translation;
  }
  return value.empty() ? key : value;
}

}  // namespace platform
