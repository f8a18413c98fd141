/*
 * Checks how DBusValueReader turns single QVariant values into text, integers, string lists and
 * filtered maps, without any bus. The first two tests run tables of labelled cases in which an
 * empty optional means that the value has no reading; the later ones compare whole lists and maps,
 * then the limits on their size. Nested variants for these tests come from one helper that wraps a
 * value a given number of times.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <limits>

#include "platform/player/DBusValueReader.h"

namespace platform {
namespace {

// Each turn puts the result so far inside one more QDBusVariant; with times at 0 the value comes
// back as it was. The tests expect 3 layers to be read through and 40 to be given up.
QVariant wrapped(const QVariant& value, int times) {
  QVariant result = value;
  for (int i = 0; i < times; ++i) result = QVariant::fromValue(QDBusVariant(result));
  return result;
}

// What arrives through the bus in wire form is read in the bridge's tests; these are the
// readings of values QtDBus has already made plain.
TEST(DBusValueReaderTest, ReadsTextWhereTheMeaningIsPlain) {
  // The expected text is optional so that an empty string, which is a reading, stays apart from no
  // reading at all.
  struct Case {
    const char* label;
    QVariant value;
    std::optional<QString> text;
  };
  // Entries without text drop out of a joined list together with their separator: "A", "", "B"
  // reads "A, B", and the map that ends the mixed list leaves "A, 2".
  const Case cases[] = {
      {"text", QString("Song"), "Song"},
      {"empty text", QString(""), ""},
      {"int", 42, "42"},
      {"negative", qlonglong(-7), "-7"},
      {"unsigned 64", qulonglong(18446744073709551615ull), "18446744073709551615"},
      {"real", 1.5, "1.5"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {"bool", true, std::nullopt},
      {"bytes with terminator", QByteArray("Disc\0", 5), "Disc"},
      // Invalid UTF-8 turns into replacement characters, never into a crash or a cut text.
      {"invalid UTF-8 bytes", QByteArray("Ab\xC3\x28\xFF"), QString::fromUtf8("Ab\uFFFD(\uFFFD")},
      {"object path", QVariant::fromValue(QDBusObjectPath("/t/1")), "/t/1"},
      {"string list", QStringList{"A", "", "B"}, "A, B"},
      {"mixed list", QVariantList{"A", 2, QVariantMap{{"k", "v"}}}, "A, 2"},
      {"nested variants", wrapped(QString("Deep"), 3), "Deep"},
      {"map", QVariantMap{{"k", "v"}}, std::nullopt},
      {"nothing", QVariant(), std::nullopt},
      {"too deep to bother", wrapped(QString("Abyss"), 40), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DBusValueReader::text(c.value), c.text);
  }
}

TEST(DBusValueReaderTest, ReadsIntegersAndClampsWhatDoesNotFit) {
  struct Case {
    const char* label;
    QVariant value;
    std::optional<std::int64_t> integer;
  };
  // Too large a value must stop at this limit instead of wrapping round: both 18446744073709551615
  // and 1e300 read as 9223372036854775807.
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  const Case cases[] = {
      {"int", 215, 215},
      {"unsigned", 7u, 7},
      {"unsigned 64 too big", qulonglong(18446744073709551615ull), kMax},
      {"real cut toward zero", 61.9, 61},
      {"real too big", 1e300, kMax},
      {"digits", QString(" 42 "), 42},
      {"words", QString("soon"), std::nullopt},
      {"bool", true, std::nullopt},
      {"wrapped", wrapped(qlonglong(5), 2), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DBusValueReader::integer(c.value), c.integer);
  }
}

TEST(DBusValueReaderTest, ReadsListsAndMaps) {
  EXPECT_EQ(DBusValueReader::texts(QString("Solo")), QStringList{"Solo"});
  EXPECT_EQ(DBusValueReader::texts(wrapped(QStringList{"A", "", "B"}, 1)), (QStringList{"A", "B"}));
  EXPECT_EQ(DBusValueReader::texts(QVariantMap{}), QStringList());
  // Only keys both asked for and present come back: "other" was not asked for and "absent" is not
  // there. The layers around the map and around "v" are gone from the result.
  const auto map = DBusValueReader::map(
      wrapped(QVariantMap{{"k", wrapped(QString("v"), 2)}, {"other", 1}}, 1), {"k", "absent"});
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (QVariantMap{{"k", QString("v")}}));
  EXPECT_EQ(DBusValueReader::map(QString("not a map"), {"k"}), std::nullopt);
}

TEST(DBusValueReaderTest, ReadsListsOnlyToTheirFirstItems) {
  QStringList strings;
  QVariantList variants;
  for (int i = 0; i < 500; ++i) {
    strings.append(QString::number(i));
    variants.append(i);
  }
  EXPECT_EQ(DBusValueReader::texts(strings), strings.mid(0, DBusValueReader::kMaxItems));
  EXPECT_EQ(DBusValueReader::plain(variants).toList(), variants.mid(0, DBusValueReader::kMaxItems));
  // Lists of lists end at the allowance of elements, short of the 64 x 64 there are.
  QVariantList nested;
  // The explicit QVariant matters: append() given a bare QVariantList would add its 64 items one
  // by one instead of one nested list.
  for (int i = 0; i < 64; ++i) nested.append(QVariant(variants.mid(0, 64)));
  int elements = 0;
  for (const QVariant& inner : DBusValueReader::plain(nested).toList()) {
    // An inner list counts as one element besides its items, so the whole input would come to 64 +
    // 64 x 64 = 4160.
    elements += 1 + int(inner.toList().size());
  }
  EXPECT_LE(elements, DBusValueReader::kMaxElements);
}

}  // namespace
}  // namespace platform
