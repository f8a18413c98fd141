#include "support/LaunchAtLoginController.h"

namespace {

// The list's observer: a plain function, told the controller through the context.
void loginItemsChanged(platform::SharedFileList& /*list*/, void* context) {
  auto* controller = static_cast<LaunchAtLoginController*>(context);
  controller->willChangeValueForKey(LaunchAtLoginController::kLaunchAtLoginKey);
  controller->didChangeValueForKey(LaunchAtLoginController::kLaunchAtLoginKey);
}

}  // namespace

LaunchAtLoginController::LaunchAtLoginController(platform::Platform& platform)
    : mRunLoop(platform.runLoop),
      mMainBundle(platform.mainBundle),
      mLoginItems(platform.sharedFileLists.createSessionLoginItems()) {
  startObserving();
}

LaunchAtLoginController::~LaunchAtLoginController() {
  stopObserving();
  mLoginItems.reset();
}

platform::SharedFileListItemRef LaunchAtLoginController::findItemWithURL(
    const std::optional<platform::FileURL>& url, platform::SharedFileList* fileList) const {
  if (!url || !fileList) return nullptr;
  // The snapshot's items are shared, so the one returned outlives the snapshot.
  for (const auto& item : fileList->copySnapshot()) {
    if (!item) continue;
    const std::optional<platform::FileURL> location = fileList->resolveItem(*item);
    if (!location) continue;
    if (*location == *url) return item;
  }
  return nullptr;
}

bool LaunchAtLoginController::willLaunchAtLogin(const std::optional<platform::FileURL>& url) const {
  return findItemWithURL(url, mLoginItems.get()) != nullptr;
}

void LaunchAtLoginController::setLaunchAtLoginForURL(bool flag,
                                                     const std::optional<platform::FileURL>& url) {
  const platform::SharedFileListItemRef item = findItemWithURL(url, mLoginItems.get());
  // findItemWithURL found nothing for an absent url or list, and neither can take an entry.
  if (flag && !item && url && mLoginItems) {
    mLoginItems->insertItemURLBeforeFirst(*url);
  } else if (!flag && item) {
    mLoginItems->removeItem(*item);
  }
}

platform::FileURL LaunchAtLoginController::appURL() const {
  return platform::FileURL::fileURLWithPath(mMainBundle.bundlePath());
}

bool LaunchAtLoginController::launchAtLogin() const {
  return willLaunchAtLogin(appURL());
}

void LaunchAtLoginController::setLaunchAtLogin(bool flag) {
  willChangeValueForKey(kLaunchAtLoginKey);
  const platform::FileURL url = appURL();
  setLaunchAtLoginForURL(flag, url);
  didChangeValueForKey(kLaunchAtLoginKey);
}

void LaunchAtLoginController::setLoginItems(std::shared_ptr<platform::SharedFileList> loginItems) {
  // The registration moves with the list: the old list must not call a controller that no
  // longer holds it, and the destructor unregisters from the list it holds.
  stopObserving();
  mLoginItems = std::move(loginItems);
  startObserving();
}

void LaunchAtLoginController::startObserving() {
  if (mLoginItems) {
    mLoginItems->addObserver(mRunLoop, platform::TimerMode::Default, loginItemsChanged, this);
  }
}

void LaunchAtLoginController::stopObserving() {
  if (mLoginItems) {
    mLoginItems->removeObserver(mRunLoop, platform::TimerMode::Default, loginItemsChanged, this);
  }
}
