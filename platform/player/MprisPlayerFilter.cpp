/*
 * Turns the user's text into a full bus name once, in the constructor, so that matches() only has
 * to compare names. playerName() goes the other way, from a bus name to the short form.
 */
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

std::string MprisPlayerFilter::playerName(const QString& busName) {
  QString name = MprisProtocol::isPlayerName(busName)
                     ? busName.mid(MprisProtocol::kBusNamePrefix.size())
                     : busName;
  // The instance part changes with every start; what comes before it does not.
  const qsizetype lastDot = name.lastIndexOf(u'.');
  // "vlc.instance7389" has its last dot at 3 and becomes "vlc". A dot at 0 is left alone, since
  // cutting there would leave an empty name.
  if (lastDot > 0 && QStringView(name).mid(lastDot + 1).startsWith(QLatin1String("instance"))) {
    name.truncate(lastDot);
  }
  return name.toStdString();
}

bool MprisPlayerFilter::isProxy(const QString& busName) {
  return MprisProtocol::isPlayerName(busName) && playerName(busName) == "playerctld";
}

bool MprisPlayerFilter::matches(const QString& busName) const {
  if (!MprisProtocol::isPlayerName(busName)) return false;
  if (mName.isEmpty()) return !isProxy(busName);
  // A name that starts with mName without being equal to it is longer, so at() stays in range.
  return busName == mName || (busName.startsWith(mName) && busName.at(mName.size()) == u'.');
}

std::optional<std::string> MprisPlayerFilter::suffix() const {
  if (mName.isEmpty()) return std::nullopt;
  return mName.mid(MprisProtocol::kBusNamePrefix.size()).toStdString();
}

}  // namespace platform
