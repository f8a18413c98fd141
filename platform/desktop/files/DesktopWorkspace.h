#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/interface/Workspace.h"

using GAppInfo = struct _GAppInfo;

namespace platform {

class MprisBridge;

// The desktop's launcher, for the one application the panel knows, the player: it brings forward
// the MPRIS player the bridge follows, or, when none runs or there is no bridge yet, starts the
// desktop's default application for audio files from its desktop entry. Never through a shell;
// the start spawns the program and returns at once, with its input and output not the panel's.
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
  // True when the followed player may be asked to come forward, or, with none followed, when
  // there is a default application to start.
  bool canLaunchAppWithBundleIdentifier(const std::string& bundleIdentifier) override;

 private:
  bool launchDefaultAudioApplication() const;
  // Starts the application with its output going nowhere, not into the panel's.
  static bool launch(GAppInfo* application);

  std::function<MprisBridge*()> mPlayers;
  std::vector<std::string> mContentTypes;
};

}  // namespace platform
