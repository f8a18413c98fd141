/*
 * Answers D-Bus calls to the strip and tells others its changed values. Publishing registers the
 * object and then claims the name, and a claim that fails takes the object off again; an empty
 * mBus means that nothing is published. Calls enter through handleMessage, which replies first and
 * queues the action that actionFor finds. Values go the other way: properties() reads them from
 * the handler, and tellChanges compares them with mSent, the values last told.
 */
#include "platform/desktop/bus/RemoteControlService.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMetaObject>

namespace platform {

namespace {

// The bus's answers to RequestName, and the flag that refuses a place in its queue.
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;
// The same number as kAlreadyOwner by coincidence: this one is a flag sent with the request, that
// one an answer to it.
constexpr uint kDoNotQueue = 4;

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Told in PropertiesChanged when they change; Display, the strip's display, never does.
constexpr const char* kChangingProperties[] = {"Player", "Title", "Artist",
                                               "Album",  "Text",  "State"};

// Qt takes its timeouts as an int, so a limit must stay below about 24 days of milliseconds.
int milliseconds(std::chrono::milliseconds limit) {
  return int(limit.count());
}

// True for exactly count arguments that are each a plain string. The type is compared, not
// converted, since QVariant would readily turn a number into a string and let a malformed call
// pass.
bool onlyStrings(const QDBusMessage& message, int count) {
  const QVariantList arguments = message.arguments();
  if (arguments.size() != count) return false;
  for (const QVariant& argument : arguments) {
    if (argument.metaType() != QMetaType::fromType<QString>()) return false;
  }
  return true;
}

}  // namespace

// The remote control is held by plain pointer and used again in the destructor, so it must outlive
// this object.
RemoteControlService::RemoteControlService(Commands commands) : mCommands(std::move(commands)) {
  if (mCommands.remoteControl) {
    mCommands.remoteControl->setChangeListener([this] { valuesMayHaveChanged(); });
  }
}

RemoteControlService::~RemoteControlService() {
  // The listener captures this, so it has to go before the object does.
  if (mCommands.remoteControl) mCommands.remoteControl->setChangeListener(nullptr);
  withdraw();
}

bool RemoteControlService::registerObject(const QDBusConnection& bus) {
  withdraw();
  // Makes answers to an earlier publishWithoutWaiting stale, as its callback compares this number.
  ++mPublication;
  mBus = bus;
  // What others can read from now on is what later changes are told against.
  mSent = properties();
  // The object first: a call may follow the name's arrival at once.
  if (mBus->registerVirtualObject(objectPath(), this)) return true;
  // Back to the unpublished state, so that no signals are sent for an object the bus refused.
  mBus.reset();
  return false;
}

QDBusMessage RemoteControlService::nameRequest() {
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  // Without the flag a taken name would put this connection in the queue, and the name could
  // arrive after the object was withdrawn.
  request << serviceName() << kDoNotQueue;
  return request;
}

RemoteControlService::Claim RemoteControlService::claimIn(const QDBusMessage& reply) {
  const QVariantList arguments = reply.arguments();
  // A timeout or a bus error arrives as an error message, not as a reply, and so counts as no
  // answer.
  if (reply.type() != QDBusMessage::ReplyMessage || arguments.isEmpty()) return Claim::Unanswered;
  const uint answer = arguments.constFirst().toUInt();
  // 1 and 4 are ours; any other answer, such as 3 for a name owned elsewhere, is Taken.
  return answer == kPrimaryOwner || answer == kAlreadyOwner ? Claim::Ours : Claim::Taken;
}

RemoteControlService::Claim RemoteControlService::publish(const QDBusConnection& bus,
                                                          std::chrono::milliseconds limit) {
  if (!registerObject(bus)) return Claim::Unanswered;
  const Claim claim = claimIn(mBus->call(nameRequest(), QDBus::Block, milliseconds(limit)));
  if (claim == Claim::Unanswered) {
    // The bus may still grant what it did not answer in time, and the name would then rest with
    // a strip that does not answer for it.
    QDBusMessage release = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
    release << serviceName();
    mBus->send(release);
  }
  // Comes after the release above, because withdraw() empties mBus.
  if (claim != Claim::Ours) withdraw();
  return claim;
}

void RemoteControlService::publishWithoutWaiting(const QDBusConnection& bus) {
  if (!registerObject(bus)) return;
  auto* watcher = new QDBusPendingCallWatcher(mBus->asyncCall(nameRequest()), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                   [this, publication = mPublication](QDBusPendingCallWatcher* answered) {
                     answered->deleteLater();
                     if (publication != mPublication) return;
                     if (claimIn(answered->reply()) != Claim::Ours) withdraw();
                   });
}

QDBusMessage RemoteControlService::callRunning(const QDBusConnection& bus, const QString& method,
                                               std::chrono::milliseconds limit) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(), method);
  // With no instance running, the call should fail; the bus could otherwise start one just to
  // answer it.
  call.setAutoStartService(false);
  return bus.call(call, QDBus::Block, milliseconds(limit));
}

std::optional<std::string> RemoteControlService::runningDisplay(const QDBusConnection& bus,
                                                                std::chrono::milliseconds limit) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      serviceName(), objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << interfaceName() << QStringLiteral("Display");
  get.setAutoStartService(false);
  const QDBusMessage reply = bus.call(get, QDBus::Block, milliseconds(limit));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return std::nullopt;
  }
  // Get wraps its value in a D-Bus variant, so it is unwrapped first. A reply of another shape
  // gives an invalid value here, which the type check below turns into absence.
  const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
  if (value.metaType().id() != QMetaType::QString) return std::nullopt;
  return value.toString().toStdString();
}

std::string RemoteControlService::nameHolder(const QDBusConnection& bus,
                                             std::chrono::milliseconds limit) {
  // Puts one question to the bus itself. A failure gives an invalid QVariant, which reads as an
  // empty string for the owner and leaves out the process part. With two questions, the whole may
  // block for twice the limit.
  const auto ask = [&](const char* method, const QString& argument) -> QVariant {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
    call << argument;
    const QDBusMessage reply = bus.call(call, QDBus::Block, milliseconds(limit));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst();
  };
  const QString owner = ask("GetNameOwner", serviceName()).toString();
  if (owner.isEmpty()) return "a program that has gone";
  std::string holder = owner.toStdString();
  const QVariant process = ask("GetConnectionUnixProcessID", owner);
  if (process.isValid()) {
    holder += " (process ";
    holder += std::to_string(process.toUInt());
    holder += ')';
  }
  // For example ":1.42 (process 1234)", or ":1.42" alone when the bus gives no process id.
  return holder;
}

// Does nothing when unpublished, so callers need not check first. Emptying mBus also stops change
// signals, including a comparison already queued.
void RemoteControlService::withdraw() {
  if (!mBus) return;
  mBus->unregisterObject(objectPath());
  mBus.reset();
}

void RemoteControlService::valuesMayHaveChanged() {
  // Changes made while unpublished need no note, since registerObject takes a fresh copy of the
  // values.
  if (!mBus || mCheckPending) return;
  // Once the event loop turns: a burst of changes is one comparison, and one signal.
  mCheckPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the comparison, so that a change reported during it queues another one.
        mCheckPending = false;
        tellChanges();
      },
      Qt::QueuedConnection);
}

void RemoteControlService::tellChanges() {
  if (!mBus) return;
  const QVariantMap now = properties();
  QVariantMap changed;
  for (auto value = now.constBegin(); value != now.constEnd(); ++value) {
    // Compares with what was last told, not with each step between: a title that goes from A to B
    // and back to A before the loop turns sends nothing.
    if (mSent.value(value.key()) != value.value()) changed.insert(value.key(), value.value());
  }
  if (changed.isEmpty()) return;
  mSent = now;
  QDBusMessage signal = QDBusMessage::createSignal(objectPath(), kPropertiesInterface,
                                                   QStringLiteral("PropertiesChanged"));
  // The empty list is for properties named without their new value; here the values themselves are
  // sent.
  signal << interfaceName() << changed << QStringList();
  mBus->send(signal);
}

// Describes this interface alone. A property added to kChangingProperties appears here by itself,
// but properties() needs its entry too.
QString RemoteControlService::introspect(const QString&) const {
  QString properties;
  for (const char* name : kChangingProperties) {
    properties += QStringLiteral(
                      "    <property name=\"%1\" type=\"s\" access=\"read\">\n"
                      "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\""
                      " value=\"true\"/>\n"
                      "    </property>\n")
                      .arg(QLatin1String(name));
  }
  return QStringLiteral(
             "  <interface name=\"org.lyrabar.Lyrabar\">\n"
             "    <method name=\"OpenMenu\"/>\n"
             "    <method name=\"PlayPause\"/>\n"
             "    <method name=\"Next\"/>\n"
             "    <method name=\"Previous\"/>\n"
             "    <method name=\"NextPlayer\"/>\n"
             "%1"
             "    <property name=\"Display\" type=\"s\" access=\"read\">\n"
             "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\""
             " value=\"const\"/>\n"
             "    </property>\n"
             "  </interface>\n")
      .arg(properties);
}

std::function<void()> RemoteControlService::actionFor(const QString& method) const {
  RemoteControl* remote = mCommands.remoteControl;
  // Looked up when carried out: the program may have gone meanwhile.
  const auto handled = [remote](void (RemoteControl::Handler::*command)()) {
    return [remote, command] {
      if (remote && remote->handler()) (remote->handler()->*command)();
    };
  };
  // May be empty when no opener was given; handleMessage then treats OpenMenu as a method it does
  // not have.
  if (method == QLatin1String("OpenMenu")) return mCommands.openMenu;
  if (method == QLatin1String("PlayPause")) return handled(&RemoteControl::Handler::playPause);
  if (method == QLatin1String("Next")) return handled(&RemoteControl::Handler::nextTrack);
  if (method == QLatin1String("Previous")) return handled(&RemoteControl::Handler::previousTrack);
  if (method == QLatin1String("NextPlayer")) return handled(&RemoteControl::Handler::nextPlayer);
  return {};
}

// With no handler the six playback values are empty strings, not missing keys, so a handler that
// goes away is told to listeners as values turned empty.
QVariantMap RemoteControlService::properties() const {
  const RemoteControl::Handler* handler =
      mCommands.remoteControl ? mCommands.remoteControl->handler() : nullptr;
  const auto value = [handler](std::string (RemoteControl::Handler::*read)() const) {
    return QString::fromStdString(handler ? (handler->*read)() : std::string());
  };
  return {
      {QStringLiteral("Player"), value(&RemoteControl::Handler::followedPlayer)},
      {QStringLiteral("Title"), value(&RemoteControl::Handler::shownTitle)},
      {QStringLiteral("Artist"), value(&RemoteControl::Handler::shownArtist)},
      {QStringLiteral("Album"), value(&RemoteControl::Handler::shownAlbum)},
      {QStringLiteral("Text"), value(&RemoteControl::Handler::shownText)},
      {QStringLiteral("State"), value(&RemoteControl::Handler::playbackState)},
      {QStringLiteral("Display"), QString::fromStdString(mCommands.display)},
  };
}

bool RemoteControlService::handleProperties(const QDBusMessage& message,
                                            const QDBusConnection& connection) {
  const QString& member = message.member();
  const QVariantList arguments = message.arguments();
  // For another interface, GetAll gives an empty map and Get an unknown property error.
  const bool ours = !arguments.isEmpty() && arguments.constFirst().toString() == interfaceName();
  QDBusMessage reply;
  if (member == QLatin1String("GetAll") && onlyStrings(message, 1)) {
    reply = message.createReply(ours ? properties() : QVariantMap());
  } else if (member == QLatin1String("Get") && onlyStrings(message, 2)) {
    const QVariantMap values = ours ? properties() : QVariantMap();
    const auto value = values.constFind(arguments.at(1).toString());
    reply = value == values.constEnd()
                ? message.createErrorReply(QDBusError::UnknownProperty,
                                           QStringLiteral("No such property"))
                : message.createReply(QVariant::fromValue(QDBusVariant(*value)));
  } else if (member == QLatin1String("Set") && arguments.size() == 3) {
    reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                     QStringLiteral("The properties are read-only"));
  } else {
    reply = message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Unknown call"));
  }
  connection.send(reply);
  // Each branch has made a reply, errors included; returning false would have Qt answer the call a
  // second time.
  return true;
}

bool RemoteControlService::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  if (message.interface() == kPropertiesInterface) return handleProperties(message, connection);
  // D-Bus lets a caller leave the interface out, so an empty one is accepted and the method name
  // decides.
  if (!message.interface().isEmpty() && message.interface() != interfaceName()) return false;
  const QString method = message.member();
  std::function<void()> action = actionFor(method);
  if (!action) return false;
  if (!message.arguments().isEmpty()) {
    connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                             method + QStringLiteral(" takes no arguments")));
    return true;
  }
  // Sent before the action runs, so a reply means the command was accepted, not that it succeeded.
  connection.send(message.createReply());
  // Three PlayPause calls before the loop turns get three replies but toggle playback once.
  if (!mWaiting.insert(method).second) return true;
  QMetaObject::invokeMethod(
      this,
      [this, method, action = std::move(action)] {
        // Erased before the action, so that a call that comes while it runs is queued anew instead
        // of being folded into one already under way.
        mWaiting.erase(method);
        action();
      },
      Qt::QueuedConnection);
  return true;
}

}  // namespace platform
