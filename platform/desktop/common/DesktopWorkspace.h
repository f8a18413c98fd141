#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/interface/Workspace.h"

namespace platform {

class MprisBridge;

// The desktop's launcher, for the one application the panel knows, the player: it brings forward
// the MPRIS player the bridge follows, or, when none runs or there is no bridge yet, starts the
// desktop's default application for audio files from its desktop entry. Never through a shell;
// the start spawns the program and returns at once.
class DesktopWorkspace : public Workspace {
 public:
  // The content types asked in turn for a default application.
  static std::vector<std::string> audioContentTypes();

  explicit DesktopWorkspace(MprisBridge& players,
                            std::vector<std::string> contentTypes = audioContentTypes());
  // players gives the bridge at the moment of asking: null while the session bus is not connected,
  // and then only an application can be started.
  explicit DesktopWorkspace(std::function<MprisBridge*()> players,
                            std::vector<std::string> contentTypes = audioContentTypes());

  // True when a followed player was asked to come forward or an application was started; false
  // for any identifier but the player's, and when no application could be found or started.
  bool launchAppWithBundleIdentifier(const std::string& bundleIdentifier,
                                     unsigned options) override;

 private:
  bool launchDefaultAudioApplication() const;

  std::function<MprisBridge*()> mPlayers;
  std::vector<std::string> mContentTypes;
};

}  // namespace platform
