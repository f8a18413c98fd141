#pragma once

#include <string_view>

#include "platform/interface/MenuItem.h"

class LyrabarAppDelegate;

// One of the controller's menu commands, declared once: the action its menu item sends, the
// controller's operation that carries it out and, for an option, whether its check mark shows
// and whether it can be chosen. The menu is built from these objects, and validation and
// dispatch find them by action, so a command misspelt in one of them does not compile.
struct ControllerCommand {
  using Perform = void (LyrabarAppDelegate::*)(platform::MenuItem*);
  using Reading = bool (*)(const LyrabarAppDelegate&);

  std::string_view action;
  Perform perform = nullptr;
  // Null for a command without a check mark.
  Reading isOn = nullptr;
  // Null for a command that can always be chosen.
  Reading isEnabled = nullptr;

  static const ControllerCommand trackElapsedTime;
  static const ControllerCommand toggleShowArtist;
  static const ControllerCommand toggleShowAlbum;
  static const ControllerCommand toggleTwoLineDisplay;
  static const ControllerCommand setTitleOnly;
  static const ControllerCommand setTitleAndArtist;
  static const ControllerCommand setTitleArtistAlbum;
  static const ControllerCommand setTitleAndArtistStacked;
  static const ControllerCommand setTitleArtistAlbumStacked;
  static const ControllerCommand toggleScrollLongText;
  static const ControllerCommand toggleScrollWhilePaused;
  static const ControllerCommand setLargeViewWidth;
  static const ControllerCommand setMediumViewWidth;
  static const ControllerCommand setSmallViewWidth;
  static const ControllerCommand toggleLaunchAtLogin;
  static const ControllerCommand launchITunes;

  // The command an action names; null when it is none of the controller's.
  static const ControllerCommand* find(std::string_view action);
};
