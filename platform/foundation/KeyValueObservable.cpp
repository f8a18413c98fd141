#include "platform/foundation/KeyValueObservable.h"

#include <algorithm>

namespace platform {

void KeyValueObservable::addObserver(const void* observer, std::string key, Handler handler) {
  if (!handler) return;
  mObservers.push_back(Registration{mNextId++, observer, std::move(key), std::move(handler)});
}

void KeyValueObservable::removeObserver(const void* observer, const std::string& key) {
  std::erase_if(mObservers,
                [&](const Registration& r) { return r.observer == observer && r.key == key; });
}

void KeyValueObservable::announce(const std::string& key, Phase phase) {
  // Handlers may add or remove observers: walk the ids registered when the announcement began
  // and look each one up again before calling it.
  std::vector<std::uint64_t> ids;
  for (const auto& r : mObservers) {
    if (r.key == key) ids.push_back(r.id);
  }
  for (const auto id : ids) {
    auto it = std::find_if(mObservers.begin(), mObservers.end(),
                           [id](const Registration& r) { return r.id == id; });
    if (it == mObservers.end()) continue;
    // A copy, so the handler survives its own removal while it runs.
    const Handler handler = it->handler;
    handler(key, phase);
  }
}

}  // namespace platform
