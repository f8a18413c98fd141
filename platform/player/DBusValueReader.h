#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace platform {

// Reads loosely typed D-Bus data the way the player state needs it. Values arrive as QtDBus
// leaves them: plain, wrapped in variants (nested ones too), or as arrays and dictionaries still
// in wire form. Each reading converts where the meaning is plain (a number where text was
// expected reads as its digits) and is absent where it is not (a dictionary read as text).
class DBusValueReader {
 public:
  // The value with every variant opened and every wire-form container turned into QVariantList
  // or QVariantMap; invalid past a nesting depth no honest player needs.
  static QVariant plain(const QVariant& value);

  static std::optional<QString> text(const QVariant& value);
  // A list of texts, or a single text as a list of one; empty entries are dropped.
  static QStringList texts(const QVariant& value);
  static std::optional<std::int64_t> integer(const QVariant& value);
  static std::optional<QVariantMap> map(const QVariant& value);
};

}  // namespace platform
