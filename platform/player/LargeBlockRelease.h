#pragma once

namespace platform {

// Makes the C library give large blocks back to the system as soon as they are freed. After the
// first large block is freed, glibc raises its threshold for giving blocks mappings of their own
// and keeps later large ones in its heaps, whose free tops it does not trim for other threads'
// heaps: one player's oversized message, read on QtDBus's thread, would otherwise stay in the
// panel's footprint for good. The setting is the whole process's.
class LargeBlockRelease {
 public:
  // Blocks of this size and more get mappings of their own, and a heap gives back a free top of
  // this size; glibc starts from 128 KiB for both.
  static constexpr int kThresholdBytes = 256 * 1024;

  // Harmless to call again; does nothing where the C library has no such setting.
  static void enable();
};

}  // namespace platform
