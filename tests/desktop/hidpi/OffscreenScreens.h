#pragma once

#include <QRect>
#include <QString>

#include <vector>

namespace platform::test {

// One screen of Qt's offscreen platform: its name, which the scale factors of the test binary
// are given by, and its place on the desktop in device pixels.
struct OffscreenScreen {
  QString name;
  QRect geometry;
};

// Lays the offscreen platform's screens out afresh, as a desktop's screens change: new names are
// added after the others (in the order of their names), screens that stay take their new
// geometry, then screens whose names are gone are removed. There is thus always a screen, and
// the primary one, the first of Qt's list, changes only when it is removed. The window system's
// events for all this are delivered at once. False where the platform is not the offscreen one.
bool setOffscreenScreens(const std::vector<OffscreenScreen>& screens);

// The screens the test binary starts with: one, "hidpi", 800 by 600 device pixels.
std::vector<OffscreenScreen> startingScreens();

}  // namespace platform::test
