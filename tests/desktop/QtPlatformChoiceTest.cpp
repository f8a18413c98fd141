#include "platform/desktop/QtPlatformChoice.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <optional>
#include <string>

namespace platform {
namespace {

std::optional<QByteArray> platformVariable() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return std::nullopt;
  return qgetenv("QT_QPA_PLATFORM");
}

void setPlatformVariable(const std::optional<QByteArray>& value) {
  if (value) {
    qputenv("QT_QPA_PLATFORM", *value);
  } else {
    qunsetenv("QT_QPA_PLATFORM");
  }
}

// The variable as the tests run (offscreen) is put back after each case.
class QtPlatformChoiceTest : public ::testing::TestWithParam<std::optional<QByteArray>> {
 protected:
  void TearDown() override { setPlatformVariable(mAsRun); }

 private:
  std::optional<QByteArray> mAsRun = platformVariable();
};

// Whatever the program was started with, unset or set even to nothing, is what a player it
// starts later finds; a second pick (a desktop that tries twice) keeps the first one's memory.
TEST_P(QtPlatformChoiceTest, GivesBackWhatTheProgramWasStartedWith) {
  setPlatformVariable(GetParam());
  QtPlatformChoice choice;
  choice.pick("xcb");
  EXPECT_EQ(platformVariable(), QByteArray("xcb"));
  choice.pick("offscreen");
  EXPECT_EQ(platformVariable(), QByteArray("offscreen"));
  choice.giveBack();
  EXPECT_EQ(platformVariable(), GetParam());

  qputenv("QT_QPA_PLATFORM", "set later");
  choice.giveBack();
  EXPECT_EQ(platformVariable(), QByteArray("set later")) << "given back once only";
}

INSTANTIATE_TEST_SUITE_P(Started, QtPlatformChoiceTest,
                         ::testing::Values(std::nullopt, QByteArray(""), QByteArray("wayland")),
                         [](const auto& info) -> std::string {
                           if (!info.param) return "Unset";
                           return info.param->isEmpty() ? "Empty" : info.param->toStdString();
                         });

}  // namespace
}  // namespace platform
