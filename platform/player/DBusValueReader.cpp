/*
 * Turns values as QtDBus delivers them, perhaps wrapped in variants or still in wire form, into
 * plain Qt and C++ values, within limits on depth, list length and elements read. plainAt()
 * unwraps what is already converted and hands wire data to readElement(); the typed readers go
 * through plain() first and then choose by the type that is left. A dictionary in wire form stays
 * so until map() asks for entries by name, so that unwanted values are passed over unconverted. A
 * value of an unsuitable type gives an empty answer, not an error.
 */
#include "platform/player/DBusValueReader.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantList>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// What one reading has used of its allowance of elements.
struct Reading {
  int elements = 0;
  // Counts the element being asked about, so the first kMaxElements calls answer false and later
  // ones true.
  bool spent() { return ++elements > DBusValueReader::kMaxElements; }
};

QVariant plainAt(const QVariant& value, int depth, Reading& reading);

// Moves past the element at the argument's position without converting it. Entering and leaving
// a container skips it whole, however large.
void skip(const QDBusArgument& argument) {
  const QDBusArgument::ElementType type = argument.currentType();
  // QtDBus also calls arrays of strings and of bytes basic; their signatures begin with "a", and
  // they are entered and left like other containers.
  if (type == QDBusArgument::BasicType && !argument.currentSignature().startsWith(u'a')) {
    argument.asVariant();
  } else {
    argument.beginStructure();
    argument.endStructure();
  }
}

// An array of strings, which QtDBus would otherwise convert whole.
QStringList readStrings(const QDBusArgument& argument, Reading& reading) {
  QStringList strings;
  argument.beginArray();
  // atEnd() is asked first, so that the end of the array costs nothing from the allowance.
  while (!argument.atEnd() && strings.size() < DBusValueReader::kMaxItems && !reading.spent()) {
    strings.append(argument.asVariant().toString());
  }
  argument.endArray();
  return strings;
}

// Reads the element at the argument's position and moves past it.
QVariant readElement(const QDBusArgument& argument, int depth, Reading& reading) {
  // The element must still be passed, or the caller's next read would start at this same one. In a
  // list, an invalid QVariant takes its place.
  if (depth > DBusValueReader::kMaxDepth || reading.spent()) {
    skip(argument);
    return {};
  }
  switch (argument.currentType()) {
    case QDBusArgument::BasicType:
      if (argument.currentSignature() == QLatin1String("as")) return readStrings(argument, reading);
      return argument.asVariant();  // a single value, or bytes
    case QDBusArgument::VariantType: {
      // QtDBus enters a variant as it enters any container; asVariant() would convert an array
      // of strings inside it whole.
      argument.beginStructure();
      QVariant inner = argument.atEnd() ? QVariant() : readElement(argument, depth + 1, reading);
      argument.endStructure();
      return inner;
    }
    case QDBusArgument::ArrayType:
    case QDBusArgument::StructureType: {
      // Noted before entering, because inside the container currentType() describes its first
      // item, and the matching end call is needed later.
      const bool array = argument.currentType() == QDBusArgument::ArrayType;
      QVariantList items;
      array ? argument.beginArray() : argument.beginStructure();
      while (!argument.atEnd() && items.size() < DBusValueReader::kMaxItems) {
        items.append(readElement(argument, depth + 1, reading));
      }
      // Leaving skips the items not read.
      array ? argument.endArray() : argument.endStructure();
      return items;
    }
    case QDBusArgument::MapType:
      // Still in wire form: asVariant() of a dictionary copies only its position.
      return argument.asVariant();
    default:
      skip(argument);
      return {};
  }
}

QVariant plainAt(const QVariant& value, int depth, Reading& reading) {
  if (depth > DBusValueReader::kMaxDepth) return {};
  const QMetaType type = value.metaType();
  if (type == QMetaType::fromType<QDBusVariant>()) {
    return plainAt(value.value<QDBusVariant>().variant(), depth + 1, reading);
  }
  if (type == QMetaType::fromType<QDBusArgument>()) {
    // A copy reads on its own, and leaves the message as it was for other readers.
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Returned as it came, for map() to read by name.
    if (argument.currentType() == QDBusArgument::MapType) return value;
    return readElement(argument, depth, reading);
  }
  if (type == QMetaType::fromType<QStringList>()) {
    return value.toStringList().mid(0, DBusValueReader::kMaxItems);
  }
  if (type == QMetaType::fromType<QVariantList>()) {
    QVariantList items;
    for (const QVariant& item : value.toList()) {
      // Ends the list early once the allowance is spent, where readElement() would fill the
      // remaining places with invalid values.
      if (items.size() == DBusValueReader::kMaxItems || reading.spent()) break;
      items.append(plainAt(item, depth + 1, reading));
    }
    return items;
  }
  return value;
}

QVariant plainOf(const QVariant& value) {
  Reading reading;
  return plainAt(value, 0, reading);
}

std::optional<QVariantMap> readMap(const QDBusArgument& argument, const QStringList& names) {
  // One allowance serves the whole dictionary, so a large value leaves less for the entries after
  // it.
  Reading reading;
  QVariantMap entries;
  argument.beginMap();
  // Unwanted entries count towards kMaxEntries too, so a wanted name that comes after that many is
  // not found.
  for (int i = 0; !argument.atEnd() && i < DBusValueReader::kMaxEntries; ++i) {
    argument.beginMapEntry();
    const auto name = DBusValueReader::text(argument.asVariant());
    // The first entry of a name wins: with keys a, b, a and only a wanted, the second a is
    // skipped.
    if (name && names.contains(*name) && !entries.contains(*name)) {
      entries.insert(*name, readElement(argument, 1, reading));
    }
    argument.endMapEntry();  // skips a value not read
  }
  argument.endMap();
  return entries;
}

}  // namespace

QVariant DBusValueReader::plain(const QVariant& value) {
  return plainOf(value);
}

std::optional<QString> DBusValueReader::text(const QVariant& value) {
  const QVariant v = plain(value);
  const QMetaType type = v.metaType();
  switch (type.id()) {
    case QMetaType::QString:
      return v.toString();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
      return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
      return QString::number(v.toULongLong());
    case QMetaType::Double:
      if (!std::isfinite(v.toDouble())) return std::nullopt;
      // QString::number() keeps six significant digits by default: 0.5 gives "0.5", but 1234567.0
      // gives "1.23457e+06".
      return QString::number(v.toDouble());
    case QMetaType::QByteArray: {
      QByteArray bytes = v.toByteArray();
      // Byte-array strings often carry C's terminator along.
      while (bytes.endsWith('\0')) bytes.chop(1);
      return QString::fromUtf8(bytes);
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
      // texts() calls back here for each item, so a nested list is joined too: [["a", "b"], "c"]
      // gives "a, b, c". An empty list gives an empty string, not an absent one. The recursion
      // ends because plain() has limited the depth.
      return texts(v).join(QStringLiteral(", "));
    default:
      if (type == QMetaType::fromType<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
      return std::nullopt;
  }
}

QStringList DBusValueReader::texts(const QVariant& value) {
  const QVariant v = plain(value);
  QStringList result;
  if (v.metaType() == QMetaType::fromType<QStringList>()) {
    for (const QString& item : v.toStringList()) {
      if (!item.isEmpty()) result.append(item);
    }
  } else if (v.metaType() == QMetaType::fromType<QVariantList>()) {
    for (const QVariant& item : v.toList()) {
      if (const auto one = text(item); one && !one->isEmpty()) result.append(*one);
    }
  } else if (const auto one = text(v); one && !one->isEmpty()) {
    // A single value becomes a list of one; a string with commas in it is not split.
    result.append(*one);
  }
  return result;
}

std::optional<double> DBusValueReader::number(const QVariant& value) {
  const QVariant v = plain(value);
  if (v.metaType().id() == QMetaType::Double) {
    const double d = v.toDouble();
    return std::isfinite(d) ? std::optional(d) : std::nullopt;
  }
  // Text counts only as a whole number: "12" gives 12.0, "1.5" gives nothing. Integers beyond 2^53
  // may be rounded in the conversion to double.
  const auto whole = integer(v);
  return whole ? std::optional(double(*whole)) : std::nullopt;
}

std::optional<bool> DBusValueReader::boolean(const QVariant& value) {
  const QVariant v = plain(value);
  // Only a real boolean is accepted; the number 1 or the text "true" gives nothing.
  if (v.metaType() != QMetaType::fromType<bool>()) return std::nullopt;
  return v.toBool();
}

std::optional<std::int64_t> DBusValueReader::integer(const QVariant& value) {
  const QVariant v = plain(value);
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return v.toLongLong();
    case QMetaType::ULongLong: {
      const qulonglong n = v.toULongLong();
      // Values from 2^63 up do not fit a signed result and are held at its maximum.
      return n > qulonglong(kMax) ? kMax : std::int64_t(n);
    }
    case QMetaType::Double: {
      const double d = v.toDouble();
      if (!std::isfinite(d)) return std::nullopt;
      // Converting a double outside the target's range is undefined in C++. The bound lies just
      // below 2^63, about 9.223e18, so what passes both tests fits; the fraction is then dropped
      // towards zero, -1.9 giving -1.
      if (d >= 9.2e18) return kMax;
      if (d <= -9.2e18) return kMin;
      return std::int64_t(d);
    }
    case QMetaType::QString: {
      bool ok = false;
      // Surrounding spaces are allowed, so " 42 " gives 42. Text too large for 64 bits fails the
      // conversion and gives nothing, unlike the numeric types, which are held at the limit.
      const qlonglong n = v.toString().trimmed().toLongLong(&ok);
      if (ok) return n;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<QVariantMap> DBusValueReader::map(const QVariant& value, const QStringList& names) {
  const QVariant v = plain(value);
  // plain() leaves a QDBusArgument only where it stands at a dictionary, which beginMap() in
  // readMap() relies on.
  if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
    return readMap(v.value<QDBusArgument>(), names);
  }
  if (v.metaType() != QMetaType::fromType<QVariantMap>()) return std::nullopt;
  const QVariantMap all = v.toMap();
  QVariantMap entries;
  for (const QString& name : names) {
    // A name that is missing is left out of the result, so the caller can tell it from an empty
    // value. Each value here gets an allowance of its own.
    if (const auto it = all.find(name); it != all.end()) entries.insert(name, plain(*it));
  }
  return entries;
}

}  // namespace platform
