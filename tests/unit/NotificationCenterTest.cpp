/*
 * Checks whom a NotificationCenter calls, in which order and with what payload, also when handlers
 * change the registrations or post again. Handlers made by record() append "who:name" to a shared
 * log. Delivery happens inside post(), so each test can read the log as soon as the call returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace platform {
namespace {

class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenter center;
  std::vector<std::string> log;
  // Distinct observer identities.
  int a = 0, b = 0, c = 0;

  // The name is captured by value because the handler is called long after this function has
  // returned.
  NotificationCenter::Handler record(std::string who) {
    return [this, who](const Notification& n) { log.push_back(who + ":" + n.name); };
  }
};

TEST_F(NotificationCenterTest, DeliversByNameInRegistrationOrderAndEmptyNameSeesAll) {
  center.addObserver(&a, "Changed", record("a"));
  center.addObserver(&b, "", record("b"));
  center.addObserver(&c, "Other", record("c"));
  center.post("Changed");
  center.post("Unheard");
  // The empty name matches both posts, so b also hears "Unheard", which has no registration of its
  // own; c is not called.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Changed", "b:Changed", "b:Unheard"}));
}

TEST_F(NotificationCenterTest, PassesThePayload) {
  std::optional<Dictionary> seen;
  center.addObserver(&a, "Info", [&](const Notification& n) { seen = n.userInfo; });
  center.post("Info", Dictionary{{"Name", "Song"}});
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text("Name"), "Song");
  // A post without a payload still calls the handler, and the empty userInfo replaces the
  // dictionary seen before.
  center.post("Info");
  EXPECT_FALSE(seen);
}

TEST_F(NotificationCenterTest, RemovingAnObserverDropsAllItsRegistrations) {
  center.addObserver(&a, "X", record("a"));
  center.addObserver(&a, "", record("a*"));
  center.addObserver(&b, "X", record("b"));
  // Removal goes by the observer's address, so one call drops both the named and the catch-all
  // registration and leaves b's.
  center.removeObserver(&a);
  EXPECT_EQ(center.observerCount(), 1u);
  center.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"b:X"}));
}

TEST_F(NotificationCenterTest, ObserversChangedDuringAPostTakeEffectAtOnce) {
  // This handler goes on using its captures after it has removed itself, so the center must keep
  // the callable alive until it returns. It must also notice that b was dropped before its turn,
  // and leave c for the next post.
  center.addObserver(&a, "X", [&](const Notification& n) {
    log.push_back("a:" + n.name);
    center.removeObserver(&a);  // itself, while its handler runs
    center.removeObserver(&b);  // a later one, not yet called
    center.addObserver(&c, "X", record("c"));
  });
  center.addObserver(&b, "X", record("b"));
  center.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"a:X"})) << "removed is not called; added waits";
  center.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"a:X", "c:X"}));
}

TEST_F(NotificationCenterTest, PostFromAHandlerIsDeliveredInside) {
  center.addObserver(&a, "Outer", [&](const Notification&) {
    log.push_back("outer");
    // The nested post isn't put off until later: both entries are in the log when the outer post
    // returns.
    center.post("Inner");
  });
  center.addObserver(&b, "Inner", record("b"));
  center.post("Outer");
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "b:Inner"}));
}

}  // namespace
}  // namespace platform
