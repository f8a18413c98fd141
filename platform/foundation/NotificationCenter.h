#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Notification.h"

namespace platform {

// Delivers posted notifications to the observers registered for their name, synchronously and
// in registration order. An observer removed while a post is under way is not called again.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  // An empty name observes every notification.
  void addObserver(const void* observer, std::string name, Handler handler);
  void removeObserver(const void* observer);
  void post(std::string name, std::optional<Dictionary> userInfo = std::nullopt);

  std::size_t observerCount() const { return mObservers.size(); }

 private:
  struct Registration {
    std::uint64_t id;
    const void* observer;
    std::string name;
    Handler handler;
  };
  std::vector<Registration> mObservers;
  std::uint64_t mNextId = 1;
};

}  // namespace platform
