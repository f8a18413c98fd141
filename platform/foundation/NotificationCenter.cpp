#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

void NotificationCenter::addObserver(const void* observer, std::string name, Handler handler) {
  if (!handler) return;
  mObservers.push_back(Registration{mNextId++, observer, std::move(name), std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer) {
  std::erase_if(mObservers, [observer](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::post(std::string name, std::optional<Dictionary> userInfo) {
  const Notification notification{std::move(name), std::move(userInfo)};
  // Handlers may add or remove observers: walk the ids registered when the post began and look
  // each one up again before calling it.
  std::vector<std::uint64_t> ids;
  for (const auto& r : mObservers) {
    if (r.name.empty() || r.name == notification.name) ids.push_back(r.id);
  }
  for (const auto id : ids) {
    auto it = std::find_if(mObservers.begin(), mObservers.end(),
                           [id](const Registration& r) { return r.id == id; });
    if (it == mObservers.end()) continue;
    // A copy, so the handler survives its own removal while it runs.
    const Handler handler = it->handler;
    handler(notification);
  }
}

}  // namespace platform
