/*
 * Runs a single-shot timer that each update() may arm again, so readings go on only while updates
 * keep coming.
 */
#include "platform/player/MprisStreamReread.h"

#include "platform/player/MprisPlayer.h"

namespace platform {

MprisStreamReread::MprisStreamReread(std::function<void()> reread) {
  mTimer.setSingleShot(true);
  QObject::connect(&mTimer, &QTimer::timeout, &mTimer, std::move(reread));
}

void MprisStreamReread::update(const MprisPlayer* followed) {
  // A running timer is left alone, so frequent news cannot keep postponing the reading.
  if (!followed || !followed->playsStream()) {
    mTimer.stop();
  } else if (!mTimer.isActive() && !followed->fetching()) {
    mTimer.start(mInterval);
  }
}

bool MprisStreamReread::rereads(const MprisPlayer* followed) const {
  return mTimer.isActive() || (followed && followed->fetching() && followed->playsStream());
}

}  // namespace platform
