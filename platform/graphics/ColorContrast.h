#pragma once

#include "platform/graphics/Color.h"

namespace platform {

// How well one colour reads against another, as the web's accessibility guidelines measure it:
// the ratio of the lighter colour's relative luminance to the darker's, each plus 0.05, from 1
// (the same) to 21 (black on white). Colours are taken as sRGB; alpha is ignored, so a
// translucent colour is first laid over what it is drawn on.
class ColorContrast {
 public:
  static double relativeLuminance(const Color& color);
  static double ratio(const Color& first, const Color& second);
  // top drawn over an opaque bottom, in device RGB.
  static Color over(const Color& top, const Color& bottom);
};

}  // namespace platform
