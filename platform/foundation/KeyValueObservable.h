#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// An object whose properties announce their changes: the owner brackets each change with
// willChangeValueForKey and didChangeValueForKey, and the observers of that key hear both, at
// once and in registration order. The observers then read the property themselves.
class KeyValueObservable {
 public:
  enum class Phase { WillChange, DidChange };
  using Handler = std::function<void(const std::string& key, Phase phase)>;

  void addObserver(const void* observer, std::string key, Handler handler);
  // Removes the observer's registrations for key.
  void removeObserver(const void* observer, const std::string& key);

  void willChangeValueForKey(const std::string& key) { announce(key, Phase::WillChange); }
  void didChangeValueForKey(const std::string& key) { announce(key, Phase::DidChange); }

 protected:
  KeyValueObservable() = default;
  ~KeyValueObservable() = default;

 private:
  struct Registration {
    std::uint64_t id;
    const void* observer;
    std::string key;
    Handler handler;
  };
  void announce(const std::string& key, Phase phase);

  std::vector<Registration> mObservers;
  std::uint64_t mNextId = 1;
};

}  // namespace platform
