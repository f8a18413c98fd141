/*
 * Looks up one text setting by name in the block that the desktop's settings manager publishes.
 * string finds the manager through the owner of a selection, copies the property from its window
 * and hands the bytes to stringIn, which walks the entries without touching the display. Every
 * failure on the way, from no X11 to a truncated block, ends in nullopt, so callers need only one
 * fallback.
 */
#include "platform/desktop/x11/XSettings.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QGuiApplication>

namespace platform {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The 1 asks only for names that already exist: NONE then also means that no client has ever used
// the name, hence that no manager has published settings.
xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name) {
  ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
          nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads the numbers of a property in the byte order it names.
class Cursor {
 public:
  // Keeps a reference, so data must outlive the cursor. Only has checks bounds; call it before
  // skip, number or text.
  Cursor(const QByteArray& data, bool bigEndian) : mData(data), mBigEndian(bigEndian) {}
  bool has(qsizetype count) const { return count >= 0 && mAt + count <= mData.size(); }
  void skip(qsizetype count) { mAt += count; }
  std::uint32_t number(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      // Takes the most significant byte first in either order. The bytes 01 02 give 0x0102 (258)
      // as big endian and 0x0201 (513) as little endian.
      const auto byte = static_cast<std::uint8_t>(mData[mAt + (mBigEndian ? i : bytes - 1 - i)]);
      value = (value << 8) | byte;
    }
    mAt += bytes;
    return value;
  }
  std::string_view text(qsizetype length) const {
    return std::string_view(mData.constData() + mAt, std::size_t(length));
  }

 private:
  const QByteArray& mData;
  bool mBigEndian;
  qsizetype mAt = 0;
};

// Rounds up to a multiple of 4, as names and texts are stored: 13 becomes 16, 8 stays 8.
qsizetype padded(qsizetype length) {
  return (length + 3) & ~qsizetype(3);
}

}  // namespace

std::optional<std::string> XSettings::stringIn(const QByteArray& data, std::string_view name) {
  // The fixed header is 12 bytes, the last 4 of them the number of entries.
  if (data.size() < 12) return std::nullopt;
  Cursor at(data, data[0] != 0);
  at.skip(8);  // byte order, padding, serial
  const std::uint32_t count = at.number(4);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Covers the type, one unused byte and the two-byte name length. It also ends the loop when
    // count promises more entries than the data holds.
    if (!at.has(4)) return std::nullopt;
    const std::uint32_t type = at.number(1);
    at.skip(1);
    const qsizetype nameLength = at.number(2);
    if (!at.has(padded(nameLength) + 4)) return std::nullopt;
    // Compared before the skip, since text reads at the current place. A match only counts for a
    // text; an integer or colour of that name is passed over.
    const bool wanted = at.text(nameLength) == name;
    at.skip(padded(nameLength) + 4);  // the name, then the serial of its last change
    if (type == 0) {                  // an integer
      if (!at.has(4)) return std::nullopt;
      at.skip(4);
    } else if (type == 1) {  // a text
      if (!at.has(4)) return std::nullopt;
      const qsizetype length = at.number(4);
      if (!at.has(padded(length))) return std::nullopt;
      if (wanted) return std::string(at.text(length));
      at.skip(padded(length));
    } else if (type == 2) {  // a colour: four 16-bit channels
      if (!at.has(8)) return std::nullopt;
      at.skip(8);
    } else {
      // The size of an unknown type cannot be told, so the start of the next entry is lost and the
      // search has to end.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> XSettings::string(std::string_view name) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return std::nullopt;
  // Qt keeps one X screen; the first one's manager speaks for the display.
  const xcb_atom_t selection = internAtom(connection, "_XSETTINGS_S0");
  const xcb_atom_t property = internAtom(connection, "_XSETTINGS_SETTINGS");
  if (selection == XCB_ATOM_NONE || property == XCB_ATOM_NONE) return std::nullopt;
  ReplyPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                    nullptr),
      &std::free);
  // No owner means no settings manager is running now, even if the atoms remain from an earlier
  // one.
  if (!owner || owner->owner == XCB_NONE) return std::nullopt;
  // A settings property is a few kilobytes; a megabyte is more than any will hold.
  ReplyPtr<xcb_get_property_reply_t> value(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, owner->owner, property, property, 0, 1u << 18), nullptr),
      &std::free);
  // Null if the owner's window vanished between the two requests; a missing property comes back
  // with format 0.
  if (!value || value->format != 8) return std::nullopt;
  const QByteArray data(static_cast<const char*>(xcb_get_property_value(value.get())),
                        xcb_get_property_value_length(value.get()));
  return stringIn(data, name);
}

}  // namespace platform
