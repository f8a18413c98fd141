/*
 * Turns the fuzzer's bytes into valid D-Bus values by choosing a type tree first and then writing
 * values that fit it, as libdbus wants an array's or variant's signature before its contents.
 * Depth and a budget passed down the recursion bound nesting and signature length; a variant goes
 * back to choosing a type in the middle of writing. All choices draw on one shared input, so
 * changing the order of draws changes what a saved input means. Input that has run out gives the
 * lowest choices, which ends the recursion.
 */
#include "DBusValueWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace platform::fuzz {

namespace {

// Deeper than the readers' own limit, well within the 64 levels D-Bus allows.
constexpr int kMaxDepth = 20;
// Type codes per chosen type, which keeps every signature far below D-Bus's 255 characters.
constexpr int kTypeBudget = 24;
constexpr int kMaxElements = 16;

constexpr char kBasicCodes[] = {
    DBUS_TYPE_BYTE,   DBUS_TYPE_BOOLEAN, DBUS_TYPE_INT16,       DBUS_TYPE_UINT16,
    DBUS_TYPE_INT32,  DBUS_TYPE_UINT32,  DBUS_TYPE_INT64,       DBUS_TYPE_UINT64,
    DBUS_TYPE_DOUBLE, DBUS_TYPE_STRING,  DBUS_TYPE_OBJECT_PATH, DBUS_TYPE_SIGNATURE,
};
// An int, since ConsumeIntegralInRange takes both bounds as one type and the calls pass a plain 0.
constexpr int kBasicCount = int(std::size(kBasicCodes));

// Texts that the readers look for, so that the fuzzer reaches what lies behind them.
constexpr std::string_view kWords[] = {
    "xesam:title",
    "xesam:artist",
    "xesam:album",
    "mpris:length",
    "mpris:trackid",
    "vlc:nowplaying",
    "xesam:url",
    "file:///music/one.flac",
    "http://radio.example/stream",
    "PlaybackStatus",
    "Metadata",
    "Position",
    "Playing",
    "Paused",
    "Stopped",
    "/org/mpris/MediaPlayer2/TrackList/NoTrack",
    "",
    "42",
    " -7 ",
};
constexpr int kWordCount = int(std::size(kWords));

void check(bool done) {
  // Only running out of memory makes libdbus refuse valid values.
  if (!done) std::abort();
}

// D-Bus text is UTF-8 without NUL characters. A leading byte-order mark stays, as a player may
// well send one.
std::string wireText(const std::string& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  QByteArray utf8 =
      QString(decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())))).toUtf8();
  // The text reaches libdbus as a C string, which would end at the first NUL.
  utf8.replace('\0', QByteArray());
  return utf8.toStdString();
}

}  // namespace

// Adds one value with a budget of its own. Depth starts at 1, so into should stand at the top
// level of the message.
void DBusValueWriter::append(DBusMessageIter* into) {
  int budget = kTypeBudget;
  write(chooseType(1, budget), into, 1);
}

// Picks 0 to 11 are basic types, 12 to 15 array, dictionary, structure and variant. Only
// containers spend budget, so 24 allows 23 of them; the longest signature, 23 structures of four
// members, has 23 * 5 + 1 = 116 characters.
DBusValueWriter::Type DBusValueWriter::chooseType(int depth, int& budget) {
  const int pick = mInput.ConsumeIntegralInRange(0, kBasicCount + 3);
  if (pick < kBasicCount || depth >= kMaxDepth || --budget <= 0) {
    // A container pick that may not nest further wraps round: 13 becomes index 1, a boolean.
    return {kBasicCodes[pick % kBasicCount], {}};
  }
  switch (pick - kBasicCount) {
    case 0:
      return {DBUS_TYPE_ARRAY, {chooseType(depth + 1, budget)}};
    case 1: {
      // An array of dictionary entries takes two levels of nesting.
      Type key = chooseBasicType();
      return {DBUS_TYPE_DICT_ENTRY, {key, chooseType(depth + 2, budget)}};
    }
    case 2: {
      Type structure{DBUS_TYPE_STRUCT, {}};
      const int fields = mInput.ConsumeIntegralInRange(1, 4);
      for (int i = 0; i < fields; ++i) structure.members.push_back(chooseType(depth + 1, budget));
      return structure;
    }
    default:
      // What a variant holds is chosen with each value.
      return {DBUS_TYPE_VARIANT, {}};
  }
}

// Serves dictionary keys, which D-Bus allows to be basic types only.
DBusValueWriter::Type DBusValueWriter::chooseBasicType() {
  return {kBasicCodes[mInput.ConsumeIntegralInRange(0, kBasicCount - 1)], {}};
}

std::string DBusValueWriter::signature(const Type& type) {
  switch (type.code) {
    case DBUS_TYPE_ARRAY:
      return "a" + signature(type.members[0]);
    case DBUS_TYPE_DICT_ENTRY:
      return "a{" + signature(type.members[0]) + signature(type.members[1]) + "}";
    case DBUS_TYPE_STRUCT: {
      std::string text = "(";
      for (const Type& member : type.members) text += signature(member);
      return text + ")";
    }
    default:
      return std::string(1, type.code);
  }
}

// Containers leave the switch by break and are closed at the end through inner; a basic value
// opens nothing and returns before that.
void DBusValueWriter::write(const Type& type, DBusMessageIter* into, int depth) {
  DBusMessageIter inner;
  switch (type.code) {
    case DBUS_TYPE_ARRAY: {
      const std::string element = signature(type.members[0]);
      check(dbus_message_iter_open_container(into, DBUS_TYPE_ARRAY, element.c_str(), &inner));
      const int count = mInput.ConsumeIntegralInRange(0, kMaxElements);
      // The count is drawn before the elements, so without the second condition a large one would
      // be filled up with default values once the input is used up.
      for (int i = 0; i < count && mInput.remaining_bytes() > 0; ++i) {
        write(type.members[0], &inner, depth + 1);
      }
      break;
    }
    case DBUS_TYPE_DICT_ENTRY: {
      // Lacks the leading "a" that signature() gives, as libdbus wants only the array's element
      // here, such as {sv}.
      const std::string entry = "{" + signature(type.members[0]) + signature(type.members[1]) + "}";
      check(dbus_message_iter_open_container(into, DBUS_TYPE_ARRAY, entry.c_str(), &inner));
      const int count = mInput.ConsumeIntegralInRange(0, kMaxElements);
      for (int i = 0; i < count && mInput.remaining_bytes() > 0; ++i) {
        DBusMessageIter pair;
        check(dbus_message_iter_open_container(&inner, DBUS_TYPE_DICT_ENTRY, nullptr, &pair));
        writeBasic(type.members[0].code, &pair);
        write(type.members[1], &pair, depth + 2);
        check(dbus_message_iter_close_container(&inner, &pair));
      }
      break;
    }
    case DBUS_TYPE_STRUCT:
      check(dbus_message_iter_open_container(into, DBUS_TYPE_STRUCT, nullptr, &inner));
      for (const Type& member : type.members) write(member, &inner, depth + 1);
      break;
    case DBUS_TYPE_VARIANT: {
      int budget = kTypeBudget;
      // The held type has a signature of its own and so a new budget, but depth carries on, which
      // bounds variants inside variants.
      const Type held = chooseType(depth + 1, budget);
      check(dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, signature(held).c_str(),
                                             &inner));
      write(held, &inner, depth + 1);
      break;
    }
    default:
      writeBasic(type.code, into);
      return;
  }
  check(dbus_message_iter_close_container(into, &inner));
}

void DBusValueWriter::writeBasic(char code, DBusMessageIter* into) {
  // libdbus reads through the address as many bytes as the code calls for, so each case must pass
  // exactly that C type (a boolean is 32 bits wide); for texts it is the address of the char
  // pointer.
  const auto put = [&](const auto& value) {
    check(dbus_message_iter_append_basic(into, code, &value));
  };
  switch (code) {
    case DBUS_TYPE_BYTE:
      return put(mInput.ConsumeIntegral<std::uint8_t>());
    case DBUS_TYPE_BOOLEAN:
      return put(dbus_bool_t(mInput.ConsumeBool()));
    case DBUS_TYPE_INT16:
      return put(mInput.ConsumeIntegral<std::int16_t>());
    case DBUS_TYPE_UINT16:
      return put(mInput.ConsumeIntegral<std::uint16_t>());
    case DBUS_TYPE_INT32:
      return put(mInput.ConsumeIntegral<std::int32_t>());
    case DBUS_TYPE_UINT32:
      return put(mInput.ConsumeIntegral<std::uint32_t>());
    case DBUS_TYPE_INT64:
      return put(mInput.ConsumeIntegral<std::int64_t>());
    case DBUS_TYPE_UINT64:
      return put(mInput.ConsumeIntegral<std::uint64_t>());
    case DBUS_TYPE_DOUBLE:
      // Any bit pattern, NaN and the infinities included, or a plain whole number.
      return put(mInput.ConsumeBool()
                     ? std::bit_cast<double>(mInput.ConsumeIntegral<std::uint64_t>())
                     : double(mInput.ConsumeIntegral<std::int32_t>()));
    case DBUS_TYPE_STRING: {
      const std::string value = text();
      return put(value.c_str());
    }
    case DBUS_TYPE_OBJECT_PATH: {
      const std::string value = objectPath();
      return put(value.c_str());
    }
    case DBUS_TYPE_SIGNATURE: {
      const std::string value = signatureText();
      return put(value.c_str());
    }
    // A code added to kBasicCodes needs a case above, or it ends here.
    default:
      std::abort();
  }
}

// Of 256 picks, 96 give a known word, 16 a repeated unit and 144 free text. Pick 40 gives word 40
// % 19 = 2, "xesam:album".
std::string DBusValueWriter::text() {
  const auto pick = mInput.ConsumeIntegral<std::uint8_t>();
  if (pick < 96) return std::string(kWords[pick % kWordCount]);
  if (pick < 112) {
    // Long texts, to cross the length at which the panel cuts them.
    const std::string unit = wireText(mInput.ConsumeRandomLengthString(8));
    // The unit is already valid UTF-8, so repeating it whole splits no character.
    std::string repeated;
    for (int n = mInput.ConsumeIntegralInRange(0, 1100); n > 0; --n) repeated += unit;
    return repeated;
  }
  return wireText(mInput.ConsumeRandomLengthString(256));
}

std::string DBusValueWriter::objectPath() {
  switch (mInput.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return "/";
    case 1:
      return "/org/mpris/MediaPlayer2/TrackList/NoTrack";
    default:
      break;
  }
  static constexpr std::string_view kPathCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::string path;
  // Each segment has at least one character, as D-Bus allows neither empty segments nor a slash at
  // the end of a longer path.
  for (int segments = mInput.ConsumeIntegralInRange(1, 4); segments > 0; --segments) {
    path += '/';
    for (int length = mInput.ConsumeIntegralInRange(1, 8); length > 0; --length) {
      path += kPathCharacters[mInput.ConsumeIntegralInRange<std::size_t>(
          0, kPathCharacters.size() - 1)];
    }
  }
  return path;
}

// A signature value may hold several complete types or none. Both types share the budget of 8,
// which leaves seven containers between them.
std::string DBusValueWriter::signatureText() {
  int budget = 8;
  std::string text;
  for (int types = mInput.ConsumeIntegralInRange(0, 2); types > 0; --types) {
    text += signature(chooseType(1, budget));
  }
  return text;
}

}  // namespace platform::fuzz
