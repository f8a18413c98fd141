#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct xkb_context;
struct xkb_keymap;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// A keyboard device of our own on a Wayland compositor that offers virtual keyboards, with the
// US layout that a real keyboard would bring: presses and releases keys named by their keysyms
// (Return, Escape, Down, a). Only keys of the layout's first level, so no capitals.
class VirtualKeyboard {
 public:
  VirtualKeyboard() = default;
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;
  ~VirtualKeyboard();

  // Connects to WAYLAND_DISPLAY and makes the device with its keymap; an empty text on
  // success, else why not.
  std::string connect();

  // Presses and releases the key and waits until the compositor has handled both; an empty
  // text on success, else why not.
  std::string type(const std::string& keysymName);

 private:
  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

  std::string sendKeymap();
  int keycodeOf(const std::string& keysymName) const;

  wl_display* mDisplay = nullptr;
  wl_registry* mRegistry = nullptr;
  wl_seat* mSeat = nullptr;
  zwp_virtual_keyboard_manager_v1* mManager = nullptr;
  zwp_virtual_keyboard_v1* mKeyboard = nullptr;
  xkb_context* mContext = nullptr;
  xkb_keymap* mKeymap = nullptr;
};
