/*
 * Types keys into a Wayland compositor through a virtual keyboard. connect() has to succeed before
 * type() is used: it binds the manager and the seat, creates the keyboard and hands over a US
 * keymap. type() looks keys up in that same keymap, so compositor and lookup agree on what a code
 * means. Failures come back as text, and an empty string means success.
 */
#include "VirtualKeyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace {

// Monotonic, so a change of the wall clock cannot move the timestamps backwards. The cast keeps
// the low 32 bits, which wrap after about 49.7 days.
std::uint32_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Keycodes in an xkb keymap are the kernel's plus 8.
constexpr int kEvdevOffset = 8;

}  // namespace

// Any pointer may still be null if connect() stopped halfway. The protocol objects go before the
// display they belong to, and the flush sends their last requests before the connection closes.
VirtualKeyboard::~VirtualKeyboard() {
  if (mKeyboard) zwp_virtual_keyboard_v1_destroy(mKeyboard);
  if (mManager) zwp_virtual_keyboard_manager_v1_destroy(mManager);
  if (mSeat) wl_seat_destroy(mSeat);
  if (mRegistry) wl_registry_destroy(mRegistry);
  if (mDisplay) {
    wl_display_flush(mDisplay);
    wl_display_disconnect(mDisplay);
  }
  if (mKeymap) xkb_keymap_unref(mKeymap);
  if (mContext) xkb_context_unref(mContext);
}

std::string VirtualKeyboard::connect() {
  mDisplay = wl_display_connect(nullptr);
  if (!mDisplay) return "cannot connect to the Wayland display";
  mRegistry = wl_display_get_registry(mDisplay);
  // Static because libwayland keeps the pointer to the listener and does not copy it.
  static const wl_registry_listener listener = {
      .global = &VirtualKeyboard::onGlobal,
      .global_remove = &VirtualKeyboard::onGlobalRemove,
  };
  wl_registry_add_listener(mRegistry, &listener, this);
  // The round trip delivers the registry's announcements to onGlobal, so the manager and the seat
  // can be checked only after it.
  if (wl_display_roundtrip(mDisplay) < 0) return "the compositor closed the connection";
  if (!mManager) return "the compositor offers no zwp_virtual_keyboard_manager_v1";
  if (!mSeat) return "the compositor has no seat";
  mKeyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(mManager, mSeat);
  if (std::string failure = sendKeymap(); !failure.empty()) return failure;
  // Starts with no modifier held. The round trip that follows brings back any protocol error the
  // requests above caused.
  zwp_virtual_keyboard_v1_modifiers(mKeyboard, 0, 0, 0, 0);
  if (wl_display_roundtrip(mDisplay) < 0) return "the compositor refused the virtual keyboard";
  return {};
}

// Must come before the first key, as the protocol treats a key without a keymap as an error. The
// text travels as a file descriptor, hence the memory file.
std::string VirtualKeyboard::sendKeymap() {
  mContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!mContext) return "no xkb context";
  const xkb_rule_names names = {
      .rules = "evdev", .model = "pc105", .layout = "us", .variant = "", .options = ""};
  mKeymap = xkb_keymap_new_from_names(mContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!mKeymap) return "the US keymap does not compile";
  char* text = xkb_keymap_get_as_string(mKeymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  if (!text) return "the keymap has no text form";
  // The size sent counts the closing NUL, as wl_keyboard's keymaps do.
  const std::size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("lyrabar-keymap", MFD_CLOEXEC);
  bool written = fd >= 0;
  // A write may take only part of the text, so the loop goes on from where the last one ended.
  for (std::size_t done = 0; written && done < size;) {
    const ssize_t step = write(fd, text + done, size - done);
    written = step > 0;
    if (written) done += static_cast<std::size_t>(step);
  }
  std::free(text);
  if (!written) {
    if (fd >= 0) close(fd);
    return "the keymap could not be written";
  }
  zwp_virtual_keyboard_v1_keymap(mKeyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(size));
  wl_display_flush(mDisplay);
  // libwayland made its own duplicate of the descriptor when the request was queued, so ours can
  // be closed.
  close(fd);
  return {};
}

// Looks only at the first layout without modifiers: "a" is found, while "A" needs Shift and gives
// -1. The result is an xkb code, still 8 above the kernel's.
int VirtualKeyboard::keycodeOf(const std::string& keysymName) const {
  const xkb_keysym_t wanted = xkb_keysym_from_name(keysymName.c_str(), XKB_KEYSYM_NO_FLAGS);
  if (wanted == XKB_KEY_NoSymbol) return -1;
  const xkb_keycode_t last = xkb_keymap_max_keycode(mKeymap);
  for (xkb_keycode_t code = xkb_keymap_min_keycode(mKeymap); code <= last; ++code) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(mKeymap, code, 0, 0, &syms);
    for (int i = 0; i < count; ++i) {
      if (syms[i] == wanted) return static_cast<int>(code);
    }
  }
  return -1;
}

std::string VirtualKeyboard::type(const std::string& keysymName) {
  const int code = keycodeOf(keysymName);
  // Also catches the -1 of a failed lookup, which would wrap to a huge number in the unsigned
  // subtraction below. For "a", 38 - 8 = 30 is sent.
  if (code < kEvdevOffset) return "no key for \"" + keysymName + "\" in the US layout";
  const auto key = static_cast<std::uint32_t>(code - kEvdevOffset);
  zwp_virtual_keyboard_v1_key(mKeyboard, nowMs(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
  zwp_virtual_keyboard_v1_key(mKeyboard, nowMs(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
  return wl_display_roundtrip(mDisplay) >= 0 ? "" : "connection lost";
}

// Called once for each global announced. The first manager and the first seat are kept and later
// ones ignored; both are bound at version 1.
void VirtualKeyboard::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t) {
  auto* self = static_cast<VirtualKeyboard*>(data);
  if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 &&
      !self->mManager) {
    self->mManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->mSeat) {
    self->mSeat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

// Nothing to do, but the listener needs a function for this event too.
void VirtualKeyboard::onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
