#pragma once

#include <optional>

#include <QByteArray>

namespace platform {

// Qt's platform for the program, picked through QT_QPA_PLATFORM before the Qt application is
// made, and the variable given back as it was once the application exists: players the program
// starts inherit its environment and must find their own desktop.
class QtPlatformChoice {
 public:
  // Sets QT_QPA_PLATFORM to platform, keeping what it was (unset, or set, even to nothing).
  void pick(const char* platform);
  // Puts the variable back as it was before the first pick; without a pick, leaves it alone.
  void giveBack();

 private:
  bool mPicked = false;
  std::optional<QByteArray> mBefore;
};

}  // namespace platform
