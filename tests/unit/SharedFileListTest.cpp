/*
 * Checks how a shared file list reports changes to its observers and how its items resolve. A
 * change is not reported at once but through the run loop, in the mode each observer registered
 * for, so the tests change the list and then call run(). A Recorder serves as the observer's
 * context and collects what the record() callback saw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/doubles/ManualClock.h"
#include "tests/doubles/MemorySharedFileList.h"

namespace platform {
namespace {

const FileURL kEntry = FileURL::fileURLWithPath("/usr/bin/entry");

// Observers note which context they were called with; some act on the list from inside.
struct Recorder {
  std::vector<int> calls;
  std::function<void(SharedFileList&)> reaction;
};
void record(SharedFileList& list, void* context) {
  auto* recorder = static_cast<Recorder*>(context);
  // Notes the length of the list at the moment of the call, so {2} means one report that found two
  // items.
  recorder->calls.push_back(int(list.copySnapshot().size()));
  if (recorder->reaction) recorder->reaction(list);
}

class SharedFileListTest : public ::testing::Test {
 protected:
  // Delivers what is due now without moving the time.
  void run() { clock.advance(0, loop); }

  ManualClock clock;
  RunLoop loop{clock};
  // Held by pointer so that a test can end the list while the loop lives on.
  std::unique_ptr<MemorySharedFileList> list = std::make_unique<MemorySharedFileList>();
};

TEST_F(SharedFileListTest, EachRegistrationHearsEveryChangeOnceInItsOwnMode) {
  Recorder defaultMode, commonMode;
  list->addObserver(loop, TimerMode::Default, record, &defaultMode);
  // Registering the same values again adds nothing, hence the count of 2.
  list->addObserver(loop, TimerMode::Default, record, &defaultMode);  // the same five values
  list->addObserver(loop, TimerMode::Common, record, &commonMode);
  EXPECT_EQ(list->observerCount(), 2u);

  loop.setCurrentMode(RunLoopMode::EventTracking);
  list->appendItem(kEntry);
  run();
  EXPECT_EQ(commonMode.calls, std::vector<int>{1});
  EXPECT_TRUE(defaultMode.calls.empty());
  // The default-mode observer has heard nothing yet, so it now has two changes waiting.
  list->appendItem(kEntry);
  loop.setCurrentMode(RunLoopMode::Default);
  run();
  EXPECT_EQ(defaultMode.calls, std::vector<int>{2}) << "both changes in one report";
  EXPECT_EQ(commonMode.calls, (std::vector<int>{1, 2}));
}

TEST_F(SharedFileListTest, AChangeMadeByTheObserverIsReportedOnTheNextPass) {
  Recorder recorder;
  recorder.reaction = [](SharedFileList& changed) {
    auto& memory = static_cast<MemorySharedFileList&>(changed);
    // The limit ends the chain: each append from inside the callback causes one more report, until
    // the list holds three items. The single run() below delivers them all.
    if (memory.locations().size() < 3) memory.appendItem(kEntry);
  };
  list->addObserver(loop, TimerMode::Default, record, &recorder);
  list->appendItem(kEntry);
  run();
  EXPECT_EQ(recorder.calls, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(loop.nextFireDate());
}

TEST_F(SharedFileListTest, NothingIsDeliveredAfterRemovalOrTheListsEnd) {
  Recorder removed, ended;
  list->addObserver(loop, TimerMode::Default, record, &removed);
  list->addObserver(loop, TimerMode::Default, record, &ended);
  list->appendItem(kEntry);
  list->removeObserver(loop, TimerMode::Common, record, &removed);  // another mode: no match
  EXPECT_EQ(list->observerCount(), 2u);
  list->removeObserver(loop, TimerMode::Default, record, &removed);
  // The change is still unreported here, so the list must withdraw its waiting report as it ends.
  list.reset();
  run();
  EXPECT_TRUE(removed.calls.empty());
  EXPECT_TRUE(ended.calls.empty());
  EXPECT_FALSE(loop.nextFireDate()) << "no report is left waiting on the loop";
}

TEST_F(SharedFileListTest, ItemsResolveOnlyInTheListThatMadeThem) {
  list->appendItem(kEntry);
  const auto item = list->copySnapshot().front();
  MemorySharedFileList other;
  other.appendItem(kEntry);
  // Both lists hold the same path, but an item belongs to the list that made it, so removing it
  // from the other list has no effect.
  EXPECT_FALSE(other.resolveItem(*item));
  other.removeItem(*item);
  EXPECT_EQ(other.locations().size(), 1u);
  list->removeItem(*item);
  EXPECT_FALSE(list->resolveItem(*item)) << "a stale item resolves to nothing";
}

}  // namespace
}  // namespace platform
