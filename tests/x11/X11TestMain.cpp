#include <gtest/gtest.h>

#include <QApplication>

// The tests need the X11 platform: under_xvfb.sh gives them a server of their own.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
