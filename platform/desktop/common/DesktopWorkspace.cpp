#include "platform/desktop/common/DesktopWorkspace.h"

// GLib before Qt: Qt's keyword macros (signals, slots) break GLib's headers.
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

bool DesktopWorkspace::launchDefaultAudioApplication() const {
  for (const std::string& contentType : mContentTypes) {
    const AppInfo application(g_app_info_get_default_for_type(contentType.c_str(), FALSE));
    if (!application) continue;
    // No files: the player opens as the user left it. One that fails to start leaves the next
    // content type's default to try.
    if (g_app_info_launch(application.get(), nullptr, nullptr, nullptr)) return true;
  }
  return false;
}

}  // namespace platform
