/*
 * Creates a second event queue on an existing connection and a display wrapper assigned to it;
 * proxies made through the wrapper inherit that queue.
 */
#include "platform/desktop/wayland/PrivateQueue.h"

#include <wayland-client.h>

namespace platform {

PrivateQueue::PrivateQueue(wl_display* connection)
    : mConnection(connection),
      mQueue(wl_display_create_queue(connection)),
      mWrapper(static_cast<wl_display*>(wl_proxy_create_wrapper(connection))) {
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(mWrapper), mQueue);
}

PrivateQueue::~PrivateQueue() {
  // The wrapper is attached to the queue, so it goes first.
  wl_proxy_wrapper_destroy(mWrapper);
  wl_event_queue_destroy(mQueue);
}

bool PrivateQueue::roundTrip() {
  return wl_display_roundtrip_queue(mConnection, mQueue) >= 0;
}

}  // namespace platform
