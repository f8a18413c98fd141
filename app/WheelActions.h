#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"
#include "platform/interface/MouseEvent.h"
#include "platform/services/PlayerApplication.h"

// What the wheel does over the bar item, chosen in the Options menu's "Wheel" sub-menu and kept
// under "wheelAction": the player's volume in steps of 5 % (the default), seeking by 5 seconds,
// the next or previous track, or nothing; turning sideways always seeks. Small moves add up to
// whole notches, one notch making one step, and while the player has not answered one call the
// rest add up, so a fast flick sends no flood. Nothing is sent that the player says it cannot do.
class WheelActions : public platform::MenuTarget {
 public:
  static constexpr const char* kWheelKey = "wheelAction";

  explicit WheelActions(platform::Platform& platform);
  ~WheelActions() override;
  WheelActions(const WheelActions&) = delete;
  WheelActions& operator=(const WheelActions&) = delete;

  // The "Wheel" sub-menu.
  const std::shared_ptr<platform::Menu>& menu() const { return mMenu; }
  void registerDefaults();
  void scrollWheel(const platform::ScrollWheelEvent& event);

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  enum class Choice { Volume, Seek, Tracks, Nothing };
  Choice choice() const;
  // Sends the next step of what has added up, unless a call is still unanswered.
  void sendPending();
  bool sendHorizontal(platform::PlayerApplication& player);
  bool sendVertical(platform::PlayerApplication& player);
  bool sendSeek(platform::PlayerApplication& player, double notches);
  void send(const std::function<void(std::function<void()>)>& call);

  platform::Platform& mPlatform;
  std::shared_ptr<platform::Menu> mMenu;
  double mPendingX = 0;
  double mPendingY = 0;
  bool mAwaitingAnswer = false;
  // The volume last asked for while steps follow each other: the player's own report of it
  // may come after its answer.
  std::optional<double> mVolumeSent;
  // Lets a late answer know whether this object still exists.
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
