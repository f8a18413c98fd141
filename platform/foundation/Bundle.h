#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Localization.h"

namespace platform {

// The program's own bundle: its information entries (the version among them), its location on
// disk and its localised texts.
class Bundle {
 public:
  Bundle(Dictionary infoDictionary, std::string bundlePath,
         std::shared_ptr<const Localization> localization);

  const Dictionary& infoDictionary() const { return mInfo; }
  const std::string& bundlePath() const { return mPath; }

  // The translation of key; without one, value when it is not empty, else key itself. The
  // table name is accepted for symmetry with the callers and only the default table exists.
  std::string localizedString(const std::string& key, const std::string& value = "",
                              const std::string& table = "") const;

 private:
  Dictionary mInfo;
  std::string mPath;
  std::shared_ptr<const Localization> mLocalization;
};

}  // namespace platform
