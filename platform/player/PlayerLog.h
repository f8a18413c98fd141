#pragma once

#include <QLoggingCategory>

namespace platform {

// The player layer's log, "lyrabar.player": what a player did wrong (a reply of the wrong type, a
// property it should export and does not, a call it never answered). Off by default, since the
// panel copes with every such player; QT_LOGGING_RULES="lyrabar.player=true" turns it on.
class PlayerLog {
 public:
  static const QLoggingCategory& category();
};

}  // namespace platform
