#pragma once

struct wl_display;
struct wl_event_queue;

namespace platform {

// A Wayland event queue of our own on GDK's connection, so that waiting for the compositor
// dispatches none of GDK's events. Proxies made through wrapper() answer on it until they are
// moved back; moving them back before the queue goes is the caller's part.
class PrivateQueue {
 public:
  explicit PrivateQueue(wl_display* connection);
  ~PrivateQueue();
  PrivateQueue(const PrivateQueue&) = delete;
  PrivateQueue& operator=(const PrivateQueue&) = delete;

  // The connection as seen from this queue: what is asked through it answers here.
  wl_display* wrapper() const { return mWrapper; }
  // Waits until the compositor has handled every request sent so far, dispatching only this
  // queue's events; false when the connection failed.
  bool roundTrip();

 private:
  wl_display* mConnection;
  wl_event_queue* mQueue;
  wl_display* mWrapper;
};

}  // namespace platform
