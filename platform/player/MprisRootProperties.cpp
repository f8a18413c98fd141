/*
 * Keeps the two root properties up to date from full or partial maps, each handled apart from the
 * other.
 */
#include "platform/player/MprisRootProperties.h"

#include "platform/player/BoundedText.h"
#include "platform/player/DBusValueReader.h"

namespace platform {

namespace {

const QString kIdentity = QStringLiteral("Identity");
const QString kCanRaise = QStringLiteral("CanRaise");

}  // namespace

const QStringList& MprisRootProperties::propertyNames() {
  static const QStringList names{kIdentity, kCanRaise};
  return names;
}

void MprisRootProperties::apply(const QVariantMap& changed) {
  if (const auto it = changed.find(kIdentity); it != changed.end()) {
    // An empty name is no name: the menu would show a blank command.
    const auto text = DBusValueReader::text(*it);
    // An empty or unreadable name also clears one given earlier.
    mIdentity = text && !text->isEmpty() ? std::optional(BoundedText::from(*text)) : std::nullopt;
  }
  if (const auto it = changed.find(kCanRaise); it != changed.end()) {
    // An unreadable answer goes back to unknown instead of keeping the earlier yes or no.
    mCanRaise = DBusValueReader::boolean(*it);
  }
}

}  // namespace platform
