#pragma once

namespace platform {

// A colour in device RGB with an alpha, each component from 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  bool operator==(const Color&) const = default;

  static constexpr Color deviceWhite(double white, double alpha) {
    return Color{white, white, white, alpha};
  }
  static constexpr Color white() { return deviceWhite(1, 1); }
  static constexpr Color black() { return deviceWhite(0, 1); }
};

}  // namespace platform
