#include "platform/desktop/files/DesktopWorkspace.h"

// GLib before Qt: Qt's keyword macros (signals, slots) break GLib's headers.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

#include "platform/player/MprisBridge.h"

namespace platform {

namespace {

struct ObjectUnref {
  void operator()(GAppInfo* object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, ObjectUnref>;

}  // namespace

std::vector<std::string> DesktopWorkspace::audioContentTypes() {
  return {"audio/mpeg", "audio/x-vorbis+ogg", "audio/flac", "audio/ogg", "audio/mp4"};
}

DesktopWorkspace::DesktopWorkspace(MprisBridge& players, std::vector<std::string> contentTypes)
    : DesktopWorkspace([&players] { return &players; }, std::move(contentTypes)) {}

DesktopWorkspace::DesktopWorkspace(std::function<MprisBridge*()> players,
                                   std::vector<std::string> contentTypes)
    : mPlayers(std::move(players)), mContentTypes(std::move(contentTypes)) {}

bool DesktopWorkspace::launchAppWithBundleIdentifier(const std::string& bundleIdentifier,
                                                     unsigned /*options*/) {
  if (bundleIdentifier != MprisBridge::kBundleIdentifier) return false;
  // A second instance of a running player would only confuse which one the panel follows.
  MprisBridge* const players = mPlayers ? mPlayers() : nullptr;
  if (players && players->raiseFollowedPlayer()) return true;
  return launchDefaultAudioApplication();
}

bool DesktopWorkspace::canLaunchAppWithBundleIdentifier(const std::string& bundleIdentifier) {
  if (bundleIdentifier != MprisBridge::kBundleIdentifier) return false;
  MprisBridge* const players = mPlayers ? mPlayers() : nullptr;
  // A running player is brought forward, never started again, so it decides alone.
  if (players) {
    if (const auto player = players->applicationWithBundleIdentifier(bundleIdentifier)) {
      return player->canRaise();
    }
  }
  for (const std::string& contentType : mContentTypes) {
    if (AppInfo(g_app_info_get_default_for_type(contentType.c_str(), FALSE))) return true;
  }
  return false;
}

bool DesktopWorkspace::launchDefaultAudioApplication() const {
  for (const std::string& contentType : mContentTypes) {
    const AppInfo application(g_app_info_get_default_for_type(contentType.c_str(), FALSE));
    if (!application) continue;
    // No files: the player opens as the user left it. One that fails to start leaves the next
    // content type's default to try.
    if (launch(application.get())) return true;
  }
  return false;
}

bool DesktopWorkspace::launch(GAppInfo* application) {
  if (!G_IS_DESKTOP_APP_INFO(application)) {
    return g_app_info_launch(application, nullptr, nullptr, nullptr);
  }
  // The player's messages are its own, not lines of the panel's log; nor does it read the
  // terminal the panel was started from.
  const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL |
                                 G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  return g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(application), nullptr,
                                                   nullptr, flags, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr);
}

}  // namespace platform
