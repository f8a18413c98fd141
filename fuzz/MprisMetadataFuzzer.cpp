// Values of any D-Bus type and nesting, as a player could send them, through QtDBus's reading
// of the wire form and on into the player's state and track.

#include <dbus/dbus.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <QChar>
#include <QCoreApplication>
#include <QList>
#include <QStringDecoder>
#include <QVariantList>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DBusValueWriter.h"
#include "LoopbackPeer.h"
#include "platform/player/BoundedText.h"
#include "platform/player/DBusValueReader.h"
#include "platform/player/MprisMetadata.h"
#include "platform/player/MprisPlayerState.h"

namespace {

using platform::BoundedText;
using platform::DBusValueReader;
using platform::MprisMetadata;
using platform::MprisPlayerState;
using platform::fuzz::DBusValueWriter;
using platform::fuzz::LoopbackPeer;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// Code points of well-formed UTF-8 that holds nothing that would break the panel's line, or -1.
long shownLength(const std::string& text) {
  // Keeps a leading byte-order mark, which QString::fromUtf8() would drop.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  const QString decoded = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
  if (decoder.hasError()) return -1;
  const QList<uint> codePoints = decoded.toUcs4();
  for (const uint c : codePoints) {
    switch (QChar::category(char32_t(c))) {
      case QChar::Other_Control:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        return -1;
      default:
        break;
    }
  }
  return long(codePoints.size());
}

void checkText(const std::optional<std::string>& text) {
  if (!text) return;
  const long length = shownLength(*text);
  require(length >= 0, "a text is UTF-8 for one line");
  require(length <= BoundedText::kMaxCodePoints, "a text is cut to the panel's bound");
}

void checkTrack(const MprisMetadata& track) {
  checkText(track.title());
  checkText(track.artist());
  checkText(track.album());
  checkText(track.streamTitle());
  require(!track.streamTitle() || !track.streamTitle()->empty(),
          "an empty now-playing line is no stream title");
  require(std::isfinite(track.lengthSeconds()) && track.lengthSeconds() >= 0,
          "the length is a finite, non-negative number of seconds");
}

void checkState(const MprisPlayerState& state) {
  checkTrack(state.metadata());
  require(state.positionMicroseconds() >= 0, "the position is never negative");
  require(!state.playerInfo().empty(), "the player's information always tells its state");
}

void checkArguments(const QVariantList& arguments) {
  for (const QVariant& argument : arguments) {
    checkTrack(MprisMetadata::fromVariant(argument));
    DBusValueReader::texts(argument);
    DBusValueReader::integer(argument);
    // As the reply to Properties.GetAll, or as the changes a PropertiesChanged signal carries.
    if (const auto properties = DBusValueReader::map(argument, MprisPlayerState::propertyNames())) {
      MprisPlayerState state = MprisPlayerState::fromProperties(*properties);
      checkState(state);
      // Reading the same values again, wire form included, must find nothing new.
      require(!state.apply(*properties), "the same properties again change nothing");
    }
  }
  // The three properties arriving one by one, each of whatever type the player sent.
  static const QString kNames[] = {QStringLiteral("Metadata"), QStringLiteral("PlaybackStatus"),
                                   QStringLiteral("Position")};
  MprisPlayerState state;
  for (qsizetype i = 0; i < arguments.size() && i < 3; ++i) {
    state.apply({{kNames[i], arguments.at(i)}});
    checkState(state);
  }
}

// With LYRABAR_FUZZ_PRINT set, each input is shown as it arrived and as it was read, to see what
// a seed or a finding holds.
void print(const QDBusMessage& message) {
  std::fprintf(stderr, "signature %s\n", qPrintable(message.signature()));
  for (const QVariant& argument : message.arguments()) {
    const auto show = [](const char* name, const std::optional<std::string>& text) {
      if (text) std::fprintf(stderr, "  %s: \"%s\"\n", name, text->c_str());
    };
    const auto properties = DBusValueReader::map(argument, MprisPlayerState::propertyNames());
    const MprisPlayerState state =
        properties ? MprisPlayerState::fromProperties(*properties) : MprisPlayerState();
    const MprisMetadata track = MprisMetadata::fromVariant(argument);
    std::fprintf(stderr, " argument: as properties %s, status %d, position %lld\n",
                 properties ? "yes" : "no", int(state.status()),
                 static_cast<long long>(state.positionMicroseconds()));
    for (const MprisMetadata* shown : {&state.metadata(), &track}) {
      std::fprintf(stderr, "  %s: track %d, length %g s\n",
                   shown == &track ? "as metadata" : "its metadata", int(shown->hasTrack()),
                   shown->lengthSeconds());
      show("title", shown->title());
      show("artist", shown->artist());
      show("album", shown->album());
      show("stream", shown->streamTitle());
    }
  }
}

LoopbackPeer* peer = nullptr;
bool printing = false;
QtMessageHandler qtHandler = nullptr;

// QtDBus warns of every empty signature value, which D-Bus allows; other warnings still show.
void filterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("QDBusSignature: invalid signature \"\"")) return;
  if (qtHandler) {
    qtHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qtHandler = qInstallMessageHandler(filterQtMessage);
  static QCoreApplication application(*argc, *argv);
  static LoopbackPeer loopback;
  require(loopback.isConnected(), "the loopback connection is set up");
  peer = &loopback;
  printing = std::getenv("LYRABAR_FUZZ_PRINT") != nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  DBusMessage* message =
      dbus_message_new_method_call(nullptr, LoopbackPeer::kPath, "org.lyrabar.Fuzz", "Take");
  require(message != nullptr, "libdbus makes a message");
  DBusMessageIter body;
  dbus_message_iter_init_append(message, &body);
  DBusValueWriter writer(input);
  for (int count = input.ConsumeIntegralInRange(1, 3); count > 0; --count) writer.append(&body);
  const auto received = peer->deliver(message);
  dbus_message_unref(message);
  require(received.has_value(), "QtDBus reads every valid message");
  if (printing) print(*received);
  checkArguments(received->arguments());
  return 0;
}
