#pragma once

#include <memory>
#include <vector>

#include "platform/interface/StatusBarAppearance.h"
#include "platform/interface/StatusBarHost.h"
#include "platform/interface/StatusBarPlacement.h"

namespace platform {

class StatusItem;

// The bar along an edge of the screen that holds status items, newest at the far right. Without
// a host it lives in memory only: menus then open and close at once.
class StatusBar {
 public:
  static constexpr double kThickness = 22;

  StatusBar() = default;
  // A bar of another thickness, for a panel drawn at another scale.
  explicit StatusBar(double thickness) : mThickness(thickness) {}

  double thickness() const { return mThickness; }
  // A new item; a length of StatusItem::kVariableLength makes it as wide as its view.
  std::shared_ptr<StatusItem> statusItemWithLength(double length);
  // The live items, oldest first.
  std::vector<std::shared_ptr<StatusItem>> items() const;

  void setHost(StatusBarHost* host) { mHost = host; }
  StatusBarHost* host() const { return mHost; }
  const StatusBarAppearance& appearance() const { return mAppearance; }
  // A new look: every item's view is told, and the host repaints the whole bar.
  void setAppearance(const StatusBarAppearance& appearance);
  const StatusBarPlacement& placement() const { return mPlacement; }
  // Tells the host when the placement differs from the one it had.
  void setPlacement(const StatusBarPlacement& placement);

 private:
  friend class StatusItem;
  void itemsChanged();

  double mThickness = kThickness;
  std::vector<std::weak_ptr<StatusItem>> mItems;
  StatusBarHost* mHost = nullptr;
  StatusBarAppearance mAppearance;
  StatusBarPlacement mPlacement;
};

}  // namespace platform
