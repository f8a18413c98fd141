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

// D-Bus itself allows 64 levels of containers; the metadata of a track needs three or four.
constexpr int kMaxDepth = 16;

QVariant plainAt(const QVariant& value, int depth);

QVariant fromWire(const QDBusArgument& argument, int depth) {
  switch (argument.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
      return plainAt(argument.asVariant(), depth + 1);
    case QDBusArgument::ArrayType: {
      QVariantList list;
      argument.beginArray();
      while (!argument.atEnd()) list.append(plainAt(argument.asVariant(), depth + 1));
      argument.endArray();
      return list;
    }
    case QDBusArgument::StructureType: {
      QVariantList fields;
      argument.beginStructure();
      while (!argument.atEnd()) fields.append(plainAt(argument.asVariant(), depth + 1));
      argument.endStructure();
      return fields;
    }
    case QDBusArgument::MapType: {
      QVariantMap map;
      argument.beginMap();
      while (!argument.atEnd()) {
        argument.beginMapEntry();
        const QVariant key = plainAt(argument.asVariant(), depth + 1);
        const QVariant entry = plainAt(argument.asVariant(), depth + 1);
        argument.endMapEntry();
        if (const auto name = DBusValueReader::text(key)) map.insert(*name, entry);
      }
      argument.endMap();
      return map;
    }
    default:
      return {};
  }
}

QVariant plainAt(const QVariant& value, int depth) {
  if (depth > kMaxDepth) return {};
  const QMetaType type = value.metaType();
  if (type == QMetaType::fromType<QDBusVariant>()) {
    return plainAt(value.value<QDBusVariant>().variant(), depth + 1);
  }
  if (type == QMetaType::fromType<QDBusArgument>()) {
    // A copy reads on its own, and leaves the message as it was for other readers.
    return fromWire(value.value<QDBusArgument>(), depth);
  }
  if (type == QMetaType::fromType<QVariantList>()) {
    QVariantList list;
    for (const QVariant& item : value.toList()) list.append(plainAt(item, depth + 1));
    return list;
  }
  if (type == QMetaType::fromType<QVariantMap>()) {
    QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) it.value() = plainAt(it.value(), depth + 1);
    return map;
  }
  return value;
}

}  // namespace

QVariant DBusValueReader::plain(const QVariant& value) {
  return plainAt(value, 0);
}

std::optional<QString> DBusValueReader::text(const QVariant& value) {
  const QVariant v = plain(value);
  const QMetaType type = v.metaType();
  QString result;
  switch (type.id()) {
    case QMetaType::QString:
      result = v.toString();
      break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
      result = QString::number(v.toLongLong());
      break;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
      result = QString::number(v.toULongLong());
      break;
    case QMetaType::Double:
      if (!std::isfinite(v.toDouble())) return std::nullopt;
      result = QString::number(v.toDouble());
      break;
    case QMetaType::QByteArray: {
      QByteArray bytes = v.toByteArray();
      // Byte-array strings often carry C's terminator along.
      while (bytes.endsWith('\0')) bytes.chop(1);
      result = QString::fromUtf8(bytes);
      break;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
      result = texts(v).join(QStringLiteral(", "));
      break;
    default:
      if (type == QMetaType::fromType<QDBusObjectPath>()) {
        result = v.value<QDBusObjectPath>().path();
      }
      break;
  }
  if (result.isEmpty()) return std::nullopt;
  return result;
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
      if (const auto one = text(item)) result.append(*one);
    }
  } else if (const auto one = text(v)) {
    result.append(*one);
  }
  return result;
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
      return n > qulonglong(kMax) ? kMax : std::int64_t(n);
    }
    case QMetaType::Double: {
      const double d = v.toDouble();
      if (!std::isfinite(d)) return std::nullopt;
      if (d >= 9.2e18) return kMax;
      if (d <= -9.2e18) return kMin;
      return std::int64_t(d);
    }
    case QMetaType::QString: {
      bool ok = false;
      const qlonglong n = v.toString().trimmed().toLongLong(&ok);
      if (ok) return n;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<QVariantMap> DBusValueReader::map(const QVariant& value) {
  const QVariant v = plain(value);
  if (v.metaType() != QMetaType::fromType<QVariantMap>()) return std::nullopt;
  return v.toMap();
}

}  // namespace platform
