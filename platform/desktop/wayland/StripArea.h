#pragma once

#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace platform {

// The Wayland strip's drawing area, and what screen readers see of it through GTK's
// accessibility (ATK): the strip shows one status item, so the area speaks for it, as a push
// button named "Lyrabar" whose description is the item's and whose press action runs the
// callback given. The callback is run from the screen reader's call: it should post its work.
class StripArea {
 public:
  StripArea() = delete;

  // A new drawing area, floating as GTK makes widgets.
  static GtkWidget* make(std::function<void()> press);
  // Gives the area's button the description; the same one again tells screen readers nothing.
  static void describe(GtkWidget* area, const std::string& description);
};

}  // namespace platform
