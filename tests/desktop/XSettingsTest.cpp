/*
 * Builds settings properties byte by byte and checks that a text setting can be looked up by name
 * in them. The lookup has to step over settings of other types and lengths, in both byte orders,
 * and return nothing when the data is cut short or holds an unknown type.
 */
#include "platform/desktop/x11/XSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

// A settings property as a settings daemon writes it, in either byte order: an integer, a colour
// and a text, in that order.
class Property {
 public:
  // The header takes 12 bytes: the byte order with three of padding, the serial, and the number of
  // settings, which must match what settings() adds.
  explicit Property(bool bigEndian) : mBigEndian(bigEndian) {
    mData.append(char(bigEndian ? 1 : 0)).append(3, '\0');
    number(4, 7);  // serial
    number(4, 3);  // settings
  }
  // Writes what precedes a value; the caller appends the value itself, in the form its type asks
  // for.
  Property& setting(std::uint8_t type, const std::string& name) {
    mData.append(char(type)).append('\0');
    number(2, std::uint32_t(name.size()));
    text(name);
    number(4, 0);  // last change
    return *this;
  }
  Property& number(int bytes, std::uint32_t value) {
    for (int i = 0; i < bytes; ++i) {
      // For 400, which is 0x0190, in two bytes: big-endian shifts by 8 then 0 and writes 01 90,
      // little-endian shifts by 0 then 8 and writes 90 01.
      const int shift = 8 * (mBigEndian ? bytes - 1 - i : i);
      mData.append(char((value >> shift) & 0xFF));
    }
    return *this;
  }
  Property& text(const std::string& value) {
    mData.append(value.data(), qsizetype(value.size()));
    // Pads to a multiple of four: the 13 letters of "Net/ThemeName" get three zero bytes, the 12
    // of "Adwaita-dark" none.
    mData.append((4 - value.size() % 4) % 4, '\0');
    return *this;
  }
  QByteArray data() const { return mData; }

 private:
  bool mBigEndian;
  QByteArray mData;
};

QByteArray settings(bool bigEndian) {
  Property p(bigEndian);
  p.setting(0, "Net/DoubleClickTime").number(4, 400);
  p.setting(2, "Gtk/Colour").number(2, 1).number(2, 2).number(2, 3).number(2, 4);
  p.setting(1, "Net/ThemeName").number(4, 12).text("Adwaita-dark");
  return p.data();
}

TEST(XSettingsTest, FindsTheThemeNamePastOtherSettingsInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    const QByteArray data = settings(bigEndian);
    EXPECT_EQ(XSettings::stringIn(data, "Net/ThemeName"), "Adwaita-dark") << bigEndian;
    EXPECT_EQ(XSettings::stringIn(data, "Net/IconThemeName"), std::nullopt);
    EXPECT_EQ(XSettings::stringIn(data, "Net/DoubleClickTime"), std::nullopt) << "not a text";
  }
}

TEST(XSettingsTest, ACutPropertyGivesNothing) {
  const QByteArray data = settings(false);
  // The theme name is the last setting and its value needs no padding, so a cut of even one byte
  // damages it.
  for (qsizetype size = 0; size < data.size(); ++size) {
    EXPECT_EQ(XSettings::stringIn(data.left(size), "Net/ThemeName"), std::nullopt) << size;
  }
  QByteArray unknownType = data;
  // Byte 12 is the first one after the header, the type of the first setting. With an unknown type
  // its length is unknown too, so the theme name behind it cannot be reached.
  unknownType[12] = char(9);
  EXPECT_EQ(XSettings::stringIn(unknownType, "Net/ThemeName"), std::nullopt);
}

}  // namespace
}  // namespace platform
