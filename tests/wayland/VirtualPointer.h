#pragma once

#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_output;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

// A pointer device of our own on a Wayland compositor that offers virtual pointers: moves to a
// point of the first output, in its logical coordinates, presses and releases buttons and turns
// the wheel. Knows one output only, at the layout's origin and not rotated.
class VirtualPointer {
 public:
  VirtualPointer() = default;
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;
  ~VirtualPointer();

  // Connects to WAYLAND_DISPLAY and makes the device; an empty text on success, else why not.
  std::string connect();

  // Each sends one frame and waits until the compositor has handled it; false once the
  // connection is lost.
  bool moveTo(int x, int y);
  bool button(std::uint32_t code, bool pressed);
  bool scroll(int steps);

  // Takes in the output's latest mode and scale; false once the connection is lost.
  bool refresh();
  int outputWidth() const;
  int outputHeight() const;

 private:
  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static void onGeometry(void* data, wl_output* output, std::int32_t x, std::int32_t y,
                         std::int32_t physicalWidth, std::int32_t physicalHeight,
                         std::int32_t subpixel, const char* make, const char* model,
                         std::int32_t transform);
  static void onMode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t refresh);
  static void onDone(void* data, wl_output* output);
  static void onScale(void* data, wl_output* output, std::int32_t factor);

  bool finishFrame();

  wl_display* mDisplay = nullptr;
  wl_registry* mRegistry = nullptr;
  wl_output* mOutput = nullptr;
  zwlr_virtual_pointer_manager_v1* mManager = nullptr;
  zwlr_virtual_pointer_v1* mPointer = nullptr;
  std::uint32_t mManagerVersion = 0;
  int mModeWidth = 0;
  int mModeHeight = 0;
  int mScale = 1;
};
