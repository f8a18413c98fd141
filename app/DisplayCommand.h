#pragma once

#include <string_view>

#include "platform/interface/MenuItem.h"

class DisplayOptions;
class LyrabarStatusView;

// One of the Options menu's display commands, declared once: the action its menu item sends, the
// operation that carries it out, what its check mark reads and whether it can be chosen. The menu
// is built from these objects, and validation and dispatch find them by action, so a command
// misspelt in one of them does not compile.
struct DisplayCommand {
  using Perform = void (DisplayOptions::*)(platform::MenuItem*);
  using Reading = bool (*)(const LyrabarStatusView&);

  std::string_view action;
  Perform perform = nullptr;
  Reading isOn = nullptr;
  // Null for a command that can always be chosen.
  Reading isEnabled = nullptr;

  static const DisplayCommand toggleShowArtist;
  static const DisplayCommand toggleShowAlbum;
  static const DisplayCommand toggleTwoLineDisplay;
  static const DisplayCommand setTitleOnly;
  static const DisplayCommand setTitleAndArtist;
  static const DisplayCommand setTitleArtistAlbum;
  static const DisplayCommand setTitleAndArtistStacked;
  static const DisplayCommand setTitleArtistAlbumStacked;
  static const DisplayCommand toggleScrollLongText;
  static const DisplayCommand toggleScrollWhilePaused;
  static const DisplayCommand setLargeViewWidth;
  static const DisplayCommand setMediumViewWidth;
  static const DisplayCommand setSmallViewWidth;

  // The command an action names; null when it is none of these.
  static const DisplayCommand* find(std::string_view action);
};
