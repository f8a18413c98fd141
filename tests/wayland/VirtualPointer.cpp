/*
 * Drives a virtual pointer over a Wayland connection and turns each step into a frame the
 * compositor has handled before the call returns. connect() must succeed first, since the later
 * calls use the display and device it leaves in the members. The registry and output callbacks run
 * inside round trips and fill in the mode and scale, from which moveTo() derives its logical
 * range. Motion, button and wheel requests all end in finishFrame().
 */
#include "VirtualPointer.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <wayland-client.h>

#include "virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// Monotonic milliseconds cut to the protocol's 32 bits, so the value wraps after about 49.7 days;
// 12 s and 345678901 ns give 12345.
std::uint32_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

// Checks each pointer because connect() may have returned early. The proxies go before the display
// they belong to.
VirtualPointer::~VirtualPointer() {
  if (mPointer) zwlr_virtual_pointer_v1_destroy(mPointer);
  if (mManager) zwlr_virtual_pointer_manager_v1_destroy(mManager);
  if (mOutput) wl_output_destroy(mOutput);
  if (mRegistry) wl_registry_destroy(mRegistry);
  if (mDisplay) {
    // Disconnecting does not send what is still buffered, so the destroy requests are flushed
    // first.
    wl_display_flush(mDisplay);
    wl_display_disconnect(mDisplay);
  }
}

std::string VirtualPointer::connect() {
  mDisplay = wl_display_connect(nullptr);
  if (!mDisplay) return "cannot connect to the Wayland display";
  mRegistry = wl_display_get_registry(mDisplay);
  // Static because libwayland keeps the pointer to the listener, not a copy.
  static const wl_registry_listener listener = {
      .global = &VirtualPointer::onGlobal,
      .global_remove = &VirtualPointer::onGlobalRemove,
  };
  wl_registry_add_listener(mRegistry, &listener, this);
  // The first round trip names the globals; the second brings the output's mode and scale.
  if (wl_display_roundtrip(mDisplay) < 0 || wl_display_roundtrip(mDisplay) < 0) {
    return "the compositor closed the connection";
  }
  if (!mManager) return "the compositor offers no zwlr_virtual_pointer_manager_v1";
  if (!mOutput || mModeWidth <= 0) return "the compositor shows no output";
  // The request that names an output exists only from version 2 of the manager.
  mPointer = mManagerVersion >= 2
                 ? zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(
                       mManager, nullptr, mOutput)
                 : zwlr_virtual_pointer_manager_v1_create_virtual_pointer(mManager, nullptr);
  // Creation has no reply of its own; a protocol error shows up as a failed round trip.
  if (wl_display_roundtrip(mDisplay) < 0) return "the compositor refused the virtual pointer";
  return {};
}

// Logical width: a mode 3840 wide at scale 2 gives 1920. The lower bound of 1 keeps the division
// defined.
int VirtualPointer::outputWidth() const {
  return mModeWidth / std::max(mScale, 1);
}

int VirtualPointer::outputHeight() const {
  return mModeHeight / std::max(mScale, 1);
}

bool VirtualPointer::refresh() {
  return wl_display_roundtrip(mDisplay) >= 0;
}

bool VirtualPointer::moveTo(int x, int y) {
  // The output may have been scaled since the last step.
  if (!refresh()) return false;
  const int width = outputWidth();
  const int height = outputHeight();
  // The position goes out together with its extent, and the compositor maps the ratio onto the
  // output. At a width of 1920, x = 5000 is clamped to 1919 and x = -3 to 0.
  zwlr_virtual_pointer_v1_motion_absolute(
      mPointer, nowMs(), static_cast<std::uint32_t>(std::clamp(x, 0, width - 1)),
      static_cast<std::uint32_t>(std::clamp(y, 0, height - 1)), static_cast<std::uint32_t>(width),
      static_cast<std::uint32_t>(height));
  return finishFrame();
}

// A press stays down until a second call with the same code releases it.
bool VirtualPointer::button(std::uint32_t code, bool pressed) {
  zwlr_virtual_pointer_v1_button(
      mPointer, nowMs(), code,
      pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  return finishFrame();
}

bool VirtualPointer::scroll(int steps) {
  zwlr_virtual_pointer_v1_axis_source(mPointer, WL_POINTER_AXIS_SOURCE_WHEEL);
  // A wheel's notch is 15 units of motion on most compositors.
  zwlr_virtual_pointer_v1_axis_discrete(mPointer, nowMs(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                        wl_fixed_from_int(steps * 15), steps);
  return finishFrame();
}

// The frame request marks the preceding events as one group; the round trip returns once the
// compositor has processed it.
bool VirtualPointer::finishFrame() {
  zwlr_virtual_pointer_v1_frame(mPointer);
  return wl_display_roundtrip(mDisplay) >= 0;
}

void VirtualPointer::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                              const char* interface, std::uint32_t version) {
  auto* self = static_cast<VirtualPointer*>(data);
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 &&
      !self->mManager) {
    // Binding above the advertised version is a protocol error, so the lower of the two is taken.
    self->mManagerVersion = std::min<std::uint32_t>(version, 2);
    self->mManager = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_virtual_pointer_manager_v1_interface, self->mManagerVersion));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !self->mOutput &&
             version >= 2) {
    // The first output announced is kept. Version 2 is the least that sends the scale event.
    self->mOutput =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    static const wl_output_listener listener = {
        .geometry = &VirtualPointer::onGeometry,
        .mode = &VirtualPointer::onMode,
        .done = &VirtualPointer::onDone,
        .scale = &VirtualPointer::onScale,
        // Events of version 4; bound at 2, they never come.
        .name = nullptr,
        .description = nullptr,
    };
    wl_output_add_listener(self->mOutput, &listener, self);
  }
}

// Empty, yet needed: libwayland aborts when an event arrives whose listener entry is null. The
// same holds for onGeometry and onDone.
void VirtualPointer::onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

void VirtualPointer::onGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t, const char*, const char*,
                                std::int32_t) {}

void VirtualPointer::onMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                            std::int32_t height, std::int32_t) {
  // An output may list modes it is not using; only the current one sets the size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* self = static_cast<VirtualPointer*>(data);
  self->mModeWidth = width;
  self->mModeHeight = height;
}

void VirtualPointer::onDone(void*, wl_output*) {}

void VirtualPointer::onScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<VirtualPointer*>(data)->mScale = factor;
}
