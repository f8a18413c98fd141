#include <set>

#include "AppDelegateFixture.h"
#include "ScopedMessageLanguage.h"
#include "app/TrackTimeLine.h"
#include "platform/foundation/GettextLocalization.h"

namespace {

// Notes every text the program looks up, and translates none.
class AskedTexts : public platform::Localization {
 public:
  mutable std::set<std::string> keys;
  std::optional<std::string> translate(const std::string& key) const override {
    keys.insert(key);
    return std::nullopt;
  }
};

class Catalogue : public AppDelegate {
 protected:
  std::shared_ptr<AskedTexts> asked = std::make_shared<AskedTexts>();

  // Runs everything that shows a text: start-up, the first-run question, the menu with the
  // player stopped and playing, and every time line.
  void showEverything() {
    bundle = platform::Bundle(platform::Dictionary{}, "/opt/lyrabar", asked);
    start();
    interface->applicationDidFinishLaunching();
    openMenu();
    closeMenu();
    playing();
    openMenu();
    closeMenu();
    TrackTimeLine::timeStringFromTrackInfo(TrackInfo(), bundle);
  }
};

TEST_F(Catalogue, TheGermanCatalogueTranslatesEveryTextTheProgramShows) {
  showEverything();
  ASSERT_GT(asked->keys.size(), 20u);

  platform::GettextLocalization german("lyrabar", LYRABAR_PROGRAM_LOCALE_DIR);
  ScopedMessageLanguage language("de");
  if (!language.active()) GTEST_SKIP() << "no C.UTF-8 locale on this system";
  for (const std::string& key : asked->keys) {
    EXPECT_TRUE(german.translate(key).has_value()) << "no German for \"" << key << "\"";
  }
}

}  // namespace
