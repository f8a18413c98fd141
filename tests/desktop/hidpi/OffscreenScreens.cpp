#include "OffscreenScreens.h"

#include <algorithm>

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace platform::test {

namespace {

// What the offscreen platform starts with when it is given no configuration.
std::vector<OffscreenScreen> gScreens{{QString(), QRect(0, 0, 800, 800)}};

bool configure(const std::vector<OffscreenScreen>& screens) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr || QGuiApplication::platformName() != QLatin1String("offscreen")) {
    return false;
  }
  // The offscreen platform's own entry for configuring it, taking its native interface.
  using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
  const auto setConfiguration =
      reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
  if (setConfiguration == nullptr) return false;
  QJsonArray list;
  for (const OffscreenScreen& screen : screens) {
    list.append(QJsonObject{{"name", screen.name},
                            {"x", screen.geometry.x()},
                            {"y", screen.geometry.y()},
                            {"width", screen.geometry.width()},
                            {"height", screen.geometry.height()},
                            {"logicalDpi", 96},
                            {"logicalBaseDpi", 96},
                            {"dpr", 1.0}});
  }
  setConfiguration(QJsonObject{{"synchronousWindowSystemEvents", true},
                               {"windowFrameMargins", false},
                               {"screens", list}},
                   native);
  gScreens = screens;
  return true;
}

}  // namespace

bool setOffscreenScreens(const std::vector<OffscreenScreen>& screens) {
  // Removing every screen at once would leave Qt without one for a moment, and its windows with
  // nowhere to go.
  std::vector<OffscreenScreen> both = screens;
  for (const OffscreenScreen& old : gScreens) {
    const bool stays = std::any_of(screens.begin(), screens.end(),
                                   [&](const OffscreenScreen& s) { return s.name == old.name; });
    if (!stays) both.push_back(old);
  }
  return configure(both) && configure(screens);
}

std::vector<OffscreenScreen> startingScreens() {
  return {{QStringLiteral("hidpi"), QRect(0, 0, 800, 600)}};
}

}  // namespace platform::test
