#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace platform {

// Reads loosely typed D-Bus data the way the player state needs it, without ever reading all that
// a player may send. Values arrive as QtDBus leaves them: plain, wrapped in variants (nested ones
// too), or as containers still in wire form. A dictionary is read only under the names asked for,
// a list only to its first kMaxItems items, nesting only kMaxDepth deep and one reading only to
// kMaxElements elements in all; the rest is skipped unread. Each reading converts where the
// meaning is plain (a number where text was expected reads as its digits) and is absent where it
// is not (a dictionary read as text).
class DBusValueReader {
 public:
  static constexpr int kMaxItems = 64;
  static constexpr int kMaxEntries = 256;
  // D-Bus itself allows 64 levels of containers; the metadata of a track needs three or four.
  static constexpr int kMaxDepth = 16;
  static constexpr int kMaxElements = 1024;

  // The value with every variant opened and every list (array or structure) turned into a
  // QVariantList or QStringList within the limits above. A dictionary stays as it came, for map()
  // to read by name.
  static QVariant plain(const QVariant& value);

  // An empty text reads as empty, not absent.
  static std::optional<QString> text(const QVariant& value);
  // A list of texts, or a single text as a list of one; empty entries are dropped.
  static QStringList texts(const QVariant& value);
  static std::optional<std::int64_t> integer(const QVariant& value);
  // A finite number, whole or not.
  static std::optional<double> number(const QVariant& value);
  // Only a D-Bus boolean: a number or a text is no answer to a yes-or-no question.
  static std::optional<bool> boolean(const QVariant& value);
  // The dictionary's entries under the given names, each made plain; absent when the value is not
  // a dictionary.
  static std::optional<QVariantMap> map(const QVariant& value, const QStringList& names);
};

}  // namespace platform
