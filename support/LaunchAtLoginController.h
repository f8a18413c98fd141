#pragma once

#include <memory>
#include <optional>

#include "platform/Platform.h"
#include "platform/foundation/FileURL.h"
#include "platform/foundation/KeyValueObservable.h"
#include "platform/services/SharedFileList.h"

// Puts the program into the user's login items, takes it out again and says whether it is
// there. The list is the only store of the setting: every query asks it afresh. Without a list
// the program reads as not launching at login and changes do nothing.
class LaunchAtLoginController : public platform::KeyValueObservable {
 public:
  static constexpr const char* kLaunchAtLoginKey = "launchAtLogin";

  explicit LaunchAtLoginController(platform::Platform& platform);
  ~LaunchAtLoginController();
  LaunchAtLoginController(const LaunchAtLoginController&) = delete;
  LaunchAtLoginController& operator=(const LaunchAtLoginController&) = delete;

  // The first entry of fileList, in list order, that resolves to url; null for an absent url
  // or list.
  platform::SharedFileListItemRef findItemWithURL(const std::optional<platform::FileURL>& url,
                                                  platform::SharedFileList* fileList) const;
  bool willLaunchAtLogin(const std::optional<platform::FileURL>& url) const;
  void setLaunchAtLoginForURL(bool flag, const std::optional<platform::FileURL>& url);

  // The program's own location, made from the main bundle's path on every call.
  platform::FileURL appURL() const;

  bool launchAtLogin() const;
  void setLaunchAtLogin(bool flag);

  const std::shared_ptr<platform::SharedFileList>& loginItems() const { return mLoginItems; }
  void setLoginItems(std::shared_ptr<platform::SharedFileList> loginItems);

 private:
  void startObserving();
  void stopObserving();

  platform::RunLoop& mRunLoop;
  const platform::Bundle& mMainBundle;
  std::shared_ptr<platform::SharedFileList> mLoginItems;
};
