#pragma once

#include <optional>
#include <string>

namespace platform {

// What a modal alert shows: a message, up to three buttons and an informative text.
struct Alert {
  // What runModal() answers for each button.
  static constexpr int kDefaultReturn = 1;
  static constexpr int kAlternateReturn = 0;
  static constexpr int kOtherReturn = -1;

  std::string messageText;
  std::string defaultButton;
  std::optional<std::string> alternateButton;
  std::optional<std::string> otherButton;
  std::string informativeText;
};

// Shows alerts modally: the desktop's message boxes, or scripted answers in tests.
class AlertPanel {
 public:
  virtual ~AlertPanel() = default;
  // Returns once the user has answered, with the answer's value from Alert.
  virtual int runModal(const Alert& alert) = 0;
};

}  // namespace platform
