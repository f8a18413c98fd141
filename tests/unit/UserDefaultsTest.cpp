/*
 * Checks how defaults answer a read from two layers, a stored value over a registered default, and
 * how they convert between types on the way. Most tests share an in-memory store with the
 * defaults, so they can write raw values behind its back or look at what was really stored. The
 * last ones run without a store, or with one that reports changes made elsewhere and so sets off
 * the observers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MemorySettingsStore.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  // Declared before the defaults, which are built from it: members are initialised in the order of
  // declaration.
  std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
  UserDefaults defaults{store};
};

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerButAreNeverStored) {
  defaults.registerDefaults({{"Interval", 300}, {"Launch", true}});
  EXPECT_EQ(defaults.integerForKey("Interval"), 300);
  EXPECT_TRUE(defaults.boolForKey("Launch"));
  // Reading a registered default must not write it either, so the store is still empty after both
  // reads.
  EXPECT_TRUE(store->contents().empty());
  defaults.registerDefaults({{"Interval", 60}});
  EXPECT_EQ(defaults.integerForKey("Interval"), 60) << "a later registration replaces the key";
  EXPECT_TRUE(defaults.boolForKey("Launch")) << "and keeps the others";
}

TEST_F(UserDefaultsTest, StoredValueWinsUntilRemoved) {
  defaults.registerDefaults({{"Launch", true}});
  // A stored false must beat a registered true: being set to false is not the same as being
  // absent.
  defaults.setBool(false, "Launch");
  EXPECT_FALSE(defaults.boolForKey("Launch"));
  EXPECT_EQ(store->contents(), (Dictionary{{"Launch", false}}));
  // Only the stored layer goes, and the registered true shows through again.
  defaults.removeObjectForKey("Launch");
  EXPECT_TRUE(defaults.boolForKey("Launch"));
  EXPECT_TRUE(store->contents().empty());
}

TEST_F(UserDefaultsTest, TypedReadsConvertAndFallBackToZero) {
  // No defaults are registered in this test, so an unreadable value has nothing to fall back on
  // but zero.
  store->write("Text", "300");
  store->write("Flag", "YES");
  store->write("Garbage", "abc");
  store->write("Real", 2.75);
  EXPECT_EQ(defaults.integerForKey("Text"), 300);
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("Text"), 300);
  EXPECT_TRUE(defaults.boolForKey("Flag"));
  // Cut off, not rounded: 2.75 reads as 2, while the text keeps the fraction.
  EXPECT_EQ(defaults.integerForKey("Real"), 2);
  EXPECT_EQ(defaults.stringForKey("Real"), "2.75");
  // One key holds text that is no number, the other holds nothing; typed reads treat both alike.
  for (const char* key : {"Garbage", "Missing"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(defaults.integerForKey(key), 0);
    EXPECT_EQ(defaults.doubleForKey(key), 0.0);
    EXPECT_FALSE(defaults.boolForKey(key));
  }
  // Text and object reads can say that nothing is there, where the typed reads above can only give
  // zero.
  EXPECT_FALSE(defaults.stringForKey("Missing"));
  EXPECT_FALSE(defaults.objectForKey("Missing"));
}

// A hand-edited or foreign value that has no reading of the asked type must not turn into 0 or
// false: the registered default stands, as if nothing were stored.
TEST_F(UserDefaultsTest, UnreadableStoredValueLeavesTheRegisteredDefault) {
  defaults.registerDefaults({{"maxWidth", 500.0},
                             {"viewStyle", 2},
                             {"showArtist", true},
                             {"showAlbum", false},
                             {"Odd", "abc"}});
  store->write("maxWidth", "abc");
  store->write("viewStyle", "99999999999999999999");  // beyond 64 bits
  store->write("showArtist", "maybe");
  store->write("showAlbum", "");
  store->write("Odd", "abc");
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("maxWidth"), 500.0);
  // The default is converted to the asked type as well: 500.0 reads as the integer 500.
  EXPECT_EQ(defaults.integerForKey("maxWidth"), 500);
  EXPECT_EQ(defaults.integerForKey("viewStyle"), 2);
  EXPECT_TRUE(defaults.boolForKey("showArtist"));
  EXPECT_FALSE(defaults.boolForKey("showAlbum"));
  // Stored text and default are both unreadable here, so the last resort, zero, is reached.
  EXPECT_EQ(defaults.integerForKey("Odd"), 0) << "an unreadable default reads as zero";
  EXPECT_EQ(defaults.objectForKey("showArtist"), Value("maybe")) << "the raw value is kept";
  // Any text can be read as text, so the stored value stands here although the number reads pass
  // it over.
  EXPECT_EQ(defaults.stringForKey("maxWidth"), "abc");

  // Readable texts still win over the default, as a preference store converts them.
  store->write("maxWidth", "300");
  // Reads as 1, the fraction cut off, and so wins over the registered 2.
  store->write("viewStyle", "1.9");
  store->write("showAlbum", "yes");
  // A readable false must win over the registered true, not be taken for an unreadable value.
  store->write("showArtist", "0");
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("maxWidth"), 300.0);
  EXPECT_EQ(defaults.integerForKey("viewStyle"), 1);
  EXPECT_TRUE(defaults.boolForKey("showAlbum"));
  EXPECT_FALSE(defaults.boolForKey("showArtist"));
}

TEST_F(UserDefaultsTest, SettersKeepTheirTypes) {
  defaults.setInteger(7, "I");
  defaults.setDouble(0.5, "D");
  defaults.setObject(Value("x"), "S");
  // Read back as raw objects, since a typed read would convert and could hide a changed type.
  EXPECT_EQ(defaults.objectForKey("I"), Value(7));
  EXPECT_EQ(defaults.objectForKey("D"), Value(0.5));
  EXPECT_EQ(defaults.objectForKey("S"), Value("x"));
}

TEST(UserDefaultsWithoutStoreTest, KeepsValuesInMemory) {
  // With a null store the setters and reads must still work together.
  UserDefaults defaults(nullptr);
  defaults.setInteger(5, "N");
  EXPECT_EQ(defaults.integerForKey("N"), 5);
}

// A store whose values someone else changes, and says so.
class SharedStore : public MemorySettingsStore {
 public:
  // Public so that a test can see whether anyone is still listening.
  ChangeHandler handler;
  void setChangeHandler(ChangeHandler changed) override { handler = std::move(changed); }
  void changeElsewhere(const std::string& key, const Value& value) {
    // Writes before calling the handler, so whoever is told already reads the new value.
    MemorySettingsStore::write(key, value);
    if (handler) handler(key);
  }
};

TEST(UserDefaultsChangesTest, AChangeElsewhereIsAnnouncedToItsKeysObserversOnly) {
  const auto store = std::make_shared<SharedStore>();
  std::vector<std::string> heard;
  {
    // Lives in an inner block so that its destruction can be checked while the store is still
    // there.
    UserDefaults defaults(store);
    defaults.registerDefaults({{"showAlbum", false}});
    // Only its address matters, as the observer's identity.
    const int observer = 0;
    // Reads the key anew in each phase, so the recorded text shows which value was visible at that
    // moment.
    defaults.addObserver(&observer, "showAlbum",
                         [&](const std::string& key, KeyValueObservable::Phase phase) {
                           const bool did = phase == KeyValueObservable::Phase::DidChange;
                           heard.push_back(key + (did ? " did " : " will ") +
                                           (defaults.boolForKey(key) ? "true" : "false"));
                         });
    defaults.setBool(true, "showAlbum");
    EXPECT_TRUE(heard.empty()) << "our own change is no news";
    // Turns the true just set into false. Even the "will" phase reads false, because the store has
    // changed before the defaults hear of it.
    store->changeElsewhere("showAlbum", Value(false));
    // Nobody observes this key, so it must add nothing to the two entries.
    store->changeElsewhere("maxWidth", Value(300.0));
    EXPECT_EQ(heard, (std::vector<std::string>{"showAlbum will false", "showAlbum did false"}))
        << "both phases once the new value reads";
  }
  // The store outlives the defaults, so a handler left behind would call into a destroyed object.
  EXPECT_FALSE(store->handler) << "gone with the defaults";
}

}  // namespace
}  // namespace platform
