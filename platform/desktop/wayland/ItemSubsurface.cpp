/*
 * Carries one item's picture to the compositor in shared-memory buffers. A call to show() first
 * brings the surface, size, ratio and position into line, then claims a free buffer, and only
 * after that copies the picture into mShown and the buffer and commits. mShown records what was
 * committed last, so both the damage and the answer of fits() come from it. A buffer is busy from
 * its commit until the release callback clears the flag.
 */
#include "platform/desktop/wayland/ItemSubsurface.h"

#include <algorithm>

#include "platform/desktop/panel/DesktopLog.h"

namespace platform {

namespace {
// One buffer shows while the next is written; a compositor slow to let go gets a third.
constexpr std::size_t kMostBuffers = 3;
}  // namespace

ItemSubsurface::ItemSubsurface(MakeSurface makeSurface) : mMakeSurface(std::move(makeSurface)) {}

ItemSubsurface::~ItemSubsurface() {
  mBuffers.clear();
  mSurface.reset();
}

bool ItemSubsurface::fits(wl_surface* parent, QPoint origin, QSize size, int ratio) const {
  return mSurface != nullptr && parent == mParent && origin == mOrigin && ratio == mRatio &&
         mShown.size() == size * ratio;
}

// A ratio of 0 matches no picture, since show() uses at least 1, so the new surface gets its
// scale, a fresh mShown and new buffers in the same call.
void ItemSubsurface::attachTo(wl_surface* parent) {
  mBuffers.clear();
  mSurface.reset();
  mParent = parent;
  mSurface = mMakeSurface(parent);
  mOrigin = QPoint(0, 0);
  mRatio = 0;
  mWhole = true;
}

ItemSubsurface::Held* ItemSubsurface::freeBuffer() {
  for (const auto& held : mBuffers) {
    if (!held->busy) return held.get();
  }
  if (mBuffers.size() >= kMostBuffers) {
    DesktopLog::tookFallback(DesktopLog::Fallback::StepDropped,
                             QStringLiteral("the compositor still reads every buffer of an item: "
                                            "a step is dropped, and the next sends what changed"));
    return nullptr;
  }
  auto held = std::make_unique<Held>();
  // The callback keeps the address of the Held itself, which stays the same when the owning
  // pointer moves into mBuffers.
  held->buffer = mSurface->makeBuffer(mShown.size(), [entry = held.get()] { entry->busy = false; });
  if (held->buffer == nullptr || held->buffer->image.size() != mShown.size()) return nullptr;
  mBuffers.push_back(std::move(held));
  return mBuffers.back().get();
}

void ItemSubsurface::show(wl_surface* parent, QPoint origin, const ItemCanvas& picture) {
  const QImage& painted = picture.image();
  if (parent == nullptr || painted.isNull() || painted.format() != kFormat) return;
  const int ratio = std::max(1, static_cast<int>(painted.devicePixelRatio()));
  if (parent != mParent || mSurface == nullptr) attachTo(parent);
  if (mSurface == nullptr) return;
  if (ratio != mRatio || mShown.size() != painted.size()) {
    mBuffers.clear();
    mShown = QImage(painted.size(), kFormat);
    if (mShown.isNull()) return;
    mShown.fill(Qt::transparent);
    mRatio = ratio;
    mSurface->setScale(ratio);
    mWhole = true;
  }
  if (origin != mOrigin) {
    mSurface->setPosition(origin);
    mOrigin = origin;
  }
  // Taken first: with none free, nothing is marked shown, and the next step sends it all.
  Held* held = freeBuffer();
  if (held == nullptr) return;
  QRect changed = picture.copyInto(mShown, QPoint(0, 0));
  // A new surface needs its first commit even when the picture is wholly transparent and so equals
  // the cleared mShown.
  if (mWhole) changed = mShown.rect();
  if (changed.isEmpty()) return;
  // This buffer may have sat out earlier steps, so it is compared with the whole picture and not
  // just given the pixels in changed.
  picture.copyInto(held->buffer->image, QPoint(0, 0));
  mSurface->commit(*held->buffer, changed, ratio);
  held->busy = true;
  mWhole = false;
}

}  // namespace platform
