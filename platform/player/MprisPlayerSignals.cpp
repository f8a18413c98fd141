/*
 * Listens for PropertiesChanged and Seeked on the MPRIS object path, checks the shape of each
 * message and hands the unpacked values to the two handlers. Messages that do not fit stop here,
 * so the handlers get typed values only. The player is named by signal.service(), which for a
 * received signal is the sender's unique connection name, not its well-known one.
 */
#include "platform/player/MprisPlayerSignals.h"

#include "platform/player/DBusSignalTap.h"
#include "platform/player/DBusValueReader.h"
#include "platform/player/MprisPlayerState.h"
#include "platform/player/MprisProtocol.h"
#include "platform/player/MprisRootProperties.h"
#include "platform/player/PlayerLog.h"

namespace platform {

MprisPlayerSignals::MprisPlayerSignals(QDBusConnection connection, PropertiesHandler handler,
                                       SeekedHandler seekedHandler)
    : mPropertiesChanged(std::move(handler)), mSeeked(std::move(seekedHandler)) {
  // The taps call back through this, so they are members and end with the object. The handlers are
  // set before the taps exist and are called without a check, so neither may be empty.
  mPropertiesTap = std::make_unique<DBusSignalTap>(
      connection, QString(), MprisProtocol::kObjectPath, MprisProtocol::kPropertiesInterface,
      MprisProtocol::kPropertiesChanged,
      [this](const QDBusMessage& signal) { propertiesChanged(signal); });
  mSeekedTap = std::make_unique<DBusSignalTap>(
      connection, QString(), MprisProtocol::kObjectPath, MprisProtocol::kPlayerInterface,
      QStringLiteral("Seeked"), [this](const QDBusMessage& signal) { seeked(signal); });
}

MprisPlayerSignals::~MprisPlayerSignals() = default;

void MprisPlayerSignals::propertiesChanged(const QDBusMessage& signal) const {
  if (signal.path() != MprisProtocol::kObjectPath) return;
  const QVariantList arguments = signal.arguments();
  if (arguments.isEmpty() || arguments.at(0).metaType() != QMetaType::fromType<QString>()) return;
  const QString interface = arguments.at(0).toString();
  const bool player = interface == MprisProtocol::kPlayerInterface;
  // Other interfaces on the same object, such as the track list, announce their changes through
  // this signal too; they are passed over without a warning.
  if (!player && interface != MprisProtocol::kRootInterface) return;
  const auto changed =
      arguments.size() < 2
          ? std::nullopt
          : DBusValueReader::map(arguments.at(1), player ? MprisPlayerState::propertyNames()
                                                         : MprisRootProperties::propertyNames());
  if (!changed) {
    qCWarning(PlayerLog::category).noquote()
        << signal.service() << "sent PropertiesChanged of" << interface << "as"
        << signal.signature() << "instead of sa{sv}as";
    return;
  }
  // A missing third argument counts as nothing invalidated, and the changed values are still
  // delivered.
  const QStringList invalidated =
      arguments.size() > 2 ? DBusValueReader::texts(arguments.at(2)) : QStringList();
  mPropertiesChanged(player ? Interface::Player : Interface::Root, signal.service(), *changed,
                     invalidated);
}

void MprisPlayerSignals::seeked(const QDBusMessage& signal) const {
  if (signal.path() != MprisProtocol::kObjectPath) return;
  const QVariantList arguments = signal.arguments();
  // The one argument is the new position in microseconds, not the distance jumped.
  const auto position =
      arguments.isEmpty() ? std::nullopt : DBusValueReader::integer(arguments.constFirst());
  if (!position) {
    qCWarning(PlayerLog::category).noquote()
        << signal.service() << "sent Seeked as" << signal.signature() << "instead of x";
    return;
  }
  mSeeked(signal.service(), *position);
}

}  // namespace platform
