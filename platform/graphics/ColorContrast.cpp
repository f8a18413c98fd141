/*
 * Linearises each colour channel, weighs the three into a luminance and compares two luminances as
 * a ratio; over flattens a translucent colour beforehand.
 */
#include "platform/graphics/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double linear(double channel) {
  const double c = std::clamp(channel, 0.0, 1.0);
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double ColorContrast::relativeLuminance(const Color& color) {
  return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

double ColorContrast::ratio(const Color& first, const Color& second) {
  const double a = relativeLuminance(first);
  const double b = relativeLuminance(second);
  // Taking max and min makes the argument order irrelevant, and the added 0.05 keeps the divisor
  // above zero: black on black gives 0.05 / 0.05 = 1.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Color ColorContrast::over(const Color& top, const Color& bottom) {
  const auto mix = [&top](double upper, double lower) {
    // White at alpha 0.25 over black gives 1 * 0.25 + 0 * 0.75 = 0.25.
    return upper * top.alpha + lower * (1 - top.alpha);
  };
  return Color{mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue),
               1};
}

}  // namespace platform
