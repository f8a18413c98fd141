/*
 * Converts a colour channel by channel, alpha included, casting each to float for fromRgbF.
 */
#include "platform/desktop/panel/QtColor.h"

namespace platform {

QColor QtColor::from(const Color& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

}  // namespace platform
