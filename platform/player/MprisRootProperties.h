#pragma once

#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <string>

namespace platform {

// What a player says of itself on MPRIS's root interface: the name it gives itself and whether
// it can raise its window. Each is absent until the player says, and stays absent when what it
// says cannot be read.
class MprisRootProperties {
 public:
  MprisRootProperties() = default;
  // The properties it reads; a reader may leave all others unread.
  static const QStringList& propertyNames();

  // Takes in the properties a PropertiesChanged signal carries; others are left as they were.
  void apply(const QVariantMap& changed);

  // Bounded text; absent when the player gave none or an empty one.
  const std::optional<std::string>& identity() const { return mIdentity; }
  // Absent when unknown.
  std::optional<bool> canRaise() const { return mCanRaise; }

 private:
  std::optional<std::string> mIdentity;
  std::optional<bool> mCanRaise;
};

}  // namespace platform
