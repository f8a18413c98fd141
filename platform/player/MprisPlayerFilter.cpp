#include "platform/player/MprisPlayerFilter.h"

#include "platform/player/MprisProtocol.h"

namespace platform {

MprisPlayerFilter::MprisPlayerFilter(const std::optional<std::string>& suffix) {
  if (!suffix) return;
  QString name = QString::fromStdString(*suffix).trimmed();
  if (name.isEmpty()) return;
  // Someone may well write the whole bus name.
  if (!MprisProtocol::isPlayerName(name)) name.prepend(MprisProtocol::kBusNamePrefix);
  mName = name;
}

bool MprisPlayerFilter::matches(const QString& busName) const {
  if (!MprisProtocol::isPlayerName(busName)) return false;
  if (mName.isEmpty()) return true;
  return busName == mName || (busName.startsWith(mName) && busName.at(mName.size()) == u'.');
}

}  // namespace platform
