/*
 * Checks how texts are translated and what is shown when no translation exists. A bundle asks its
 * localization first, then takes the value given by the caller, then the key itself. The first
 * test uses an in-memory table, the second a compiled gettext catalogue under two message
 * languages.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ScopedMessageLanguage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/GettextLocalization.h"
#include "platform/foundation/StringFormat.h"

namespace platform {
namespace {

// Answers from a fixed map. A missing key gives nullopt, not an empty string, and that is what
// lets the bundle fall back.
class TableLocalization : public Localization {
 public:
  explicit TableLocalization(std::map<std::string, std::string> table) : mTable(std::move(table)) {}
  std::optional<std::string> translate(const std::string& key) const override {
    auto it = mTable.find(key);
    if (it == mTable.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, std::string> mTable;
};

TEST(BundleTest, FallsBackToTheValueThenTheKey) {
  Bundle bundle(
      {{"Version", "1.2"}}, "/opt/lyrabar",
      std::make_shared<TableLocalization>(std::map<std::string, std::string>{{"Yes", "Ja"}}));
  EXPECT_EQ(bundle.localizedString("Yes", "Oui"), "Ja");
  EXPECT_EQ(bundle.localizedString("No", "Nein"), "Nein");
  EXPECT_EQ(bundle.localizedString("No"), "No");
  EXPECT_EQ(bundle.infoDictionary().text("Version"), "1.2");
  EXPECT_EQ(bundle.bundlePath(), "/opt/lyrabar");

  // A bundle may have no localization at all; the lookup then ends at the key.
  Bundle untranslated({}, "", nullptr);
  EXPECT_EQ(untranslated.localizedString("No"), "No");
}

TEST(GettextLocalizationTest, TranslatesFromTheCompiledCatalogue) {
  GettextLocalization localization("lyrabar", LYRABAR_TEST_LOCALE_DIR);
  Bundle bundle({}, "", std::make_shared<GettextLocalization>(localization));
  {
    ScopedMessageLanguage german("de");
    // Skipping returns from the whole test, so the French part below is not run either.
    if (!german.active()) GTEST_SKIP() << "no C.UTF-8 locale on this system";
    EXPECT_EQ(localization.translate("Lyrabar %@"), "Lyrabar Version %@");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the e of "en" would become part of \x9F.
    EXPECT_EQ(localization.translate("Quit Lyrabar"),
              "Lyrabar schlie\xC3\x9F"
              "en");
    EXPECT_EQ(localization.translate("Not in the catalogue"), std::nullopt);
    EXPECT_EQ(localization.translate(""), std::nullopt) << "not the catalogue header";
    EXPECT_EQ(StringFormat::format(bundle.localizedString("Lyrabar %@"), {"0.1.0"}),
              "Lyrabar Version 0.1.0");
  }
  {
    ScopedMessageLanguage french("fr");
    EXPECT_EQ(localization.translate("Lyrabar %@"), std::nullopt) << "no French catalogue";
    EXPECT_EQ(bundle.localizedString("Lyrabar %@"), "Lyrabar %@");
  }
}

}  // namespace
}  // namespace platform
