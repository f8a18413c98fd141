/*
 * Changes the process-wide environment for the life of an object. The constructor saves each
 * variable before it applies the new value, and the destructor puts the saved values back through
 * the same helper.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Sets or clears environment variables for one scope and puts back what was there before.
// An absent value clears the variable.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* saved = std::getenv(name.c_str());
      // The text is copied because setenv() may invalidate what getenv() returned. A variable that
      // was not set is saved as nullopt, so the destructor clears it again instead of leaving it
      // empty.
      mSaved[name] = saved ? std::optional<std::string>(saved) : std::nullopt;
      apply(name, value);
    }
  }
  ScopedEnvironment(const std::string& name, const std::optional<std::string>& value)
      : ScopedEnvironment(std::map<std::string, std::optional<std::string>>{{name, value}}) {}
  ~ScopedEnvironment() {
    for (const auto& [name, value] : mSaved) apply(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

  std::map<std::string, std::optional<std::string>> mSaved;
};
