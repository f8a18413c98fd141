#pragma once

#include <memory>

#include "platform/desktop/wayland/ItemSubsurface.h"
#include "platform/desktop/wayland/SubsurfaceGlobals.h"

struct wl_surface;
struct wl_subsurface;

namespace platform {

// An item's subsurface on the compositor: a surface of its own over the strip's, its commits
// shown at once (unsynchronised), with an empty input region, and buffers in memfd shared
// memory. Made on GDK's connection, whose dispatch brings the buffers' releases.
class WaylandSubsurface : public ItemSubsurface::Surface {
 public:
  // None where the compositor would not make one.
  static std::unique_ptr<WaylandSubsurface> make(const SubsurfaceGlobals& globals,
                                                 wl_surface* parent);
  ~WaylandSubsurface() override;
  WaylandSubsurface(const WaylandSubsurface&) = delete;
  WaylandSubsurface& operator=(const WaylandSubsurface&) = delete;

  std::unique_ptr<Buffer> makeBuffer(QSize pixels, std::function<void()> released) override;
  void setScale(int ratio) override;
  void setPosition(QPoint origin) override;
  void commit(Buffer& buffer, QRect changed, int ratio) override;

 private:
  explicit WaylandSubsurface(const SubsurfaceGlobals& globals) : mGlobals(globals) {}

  const SubsurfaceGlobals& mGlobals;
  wl_surface* mSurface = nullptr;
  wl_subsurface* mSubsurface = nullptr;
};

}  // namespace platform
