/*
 * Sorts the arguments into one Request while constructing, and answer() later turns that into
 * output and an exit status, or into nothing when the caller has to go on. The checks run in a
 * fixed order: what the parser refuses, stray arguments, help, version, and only then which
 * commands were combined. A table of remote options drives both their registration with the parser
 * and the lookup of the method to call.
 */
#include "platform/desktop/start/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace platform {

namespace {

// The status of a command line that could not be understood, as other programs give it.
constexpr int kUsageStatus = 2;

QStringList argumentList(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
  return list;
}

// The option as it would be typed: the parser reports names without their dashes.
QString typed(const QString& name) {
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The options that ask the running instance for something, with the method each calls.
struct RemoteOption {
  const char* option;
  const char* method;
};
// A new row is parsed and dispatched without further code, but the text in usage() has to be
// extended by hand. Row order also sets the order in which clashing options are named.
constexpr RemoteOption kRemoteOptions[] = {{"open-menu", "OpenMenu"},
                                           {"play-pause", "PlayPause"},
                                           {"next", "Next"},
                                           {"previous", "Previous"},
                                           {"next-player", "NextPlayer"}};

// The first option written with a value ("--next=3"), as typed without it.
std::optional<QString> optionGivenAValue(const QStringList& line) {
  // The first entry is the program's name, not an argument.
  for (const QString& argument : line.mid(1)) {
    // After a bare "--" everything is positional, so an equals sign there is no option's value.
    if (argument == QLatin1String("--")) break;
    if (!argument.startsWith(QLatin1String("--")) || !argument.contains(QLatin1Char('='))) continue;
    return argument.left(argument.indexOf(QLatin1Char('=')));
  }
  return std::nullopt;
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv) : CommandLine(argumentList(argc, argv)) {}

CommandLine::CommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // The descriptions stay empty because the help text comes from usage(), not from the parser.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
  parser.addOption(help);
  parser.addOption(version);
  for (const RemoteOption& remote : kRemoteOptions) {
    parser.addOption(QCommandLineOption(QString::fromLatin1(remote.option)));
  }
  const QCommandLineOption watch(QStringLiteral("watch"));
  const QCommandLineOption json(QStringLiteral("json"));
  parser.addOption(watch);
  parser.addOption(json);
  // The parser would take the program's name from an application object, which does not exist
  // yet; an empty list is a command line without even that.
  const QStringList line = arguments.isEmpty() ? QStringList{QStringLiteral("lyrabar")} : arguments;

  // parse() reports failure by its result, where process() would print a message and exit by
  // itself.
  if (!parser.parse(line)) {
    mRequest = Request::Invalid;
    const QStringList unknown = parser.unknownOptionNames();
    const std::optional<QString> valued = optionGivenAValue(line);
    // An unknown name goes first: "--foo=3" is reported as unknown option '--foo', not as an
    // option that takes no value.
    if (!unknown.isEmpty()) {
      mError = QStringLiteral("unknown option '%1'").arg(typed(unknown.first()));
    } else if (valued) {
      mError = QStringLiteral("option '%1' takes no value").arg(*valued);
    } else {
      // No option takes a value, so there is nothing else the parser can refuse.
      mError = QStringLiteral("the command line cannot be read");
    }
  } else if (!parser.positionalArguments().isEmpty()) {
    // Before the help and the version: "--version extra" is as wrong as "extra".
    mRequest = Request::Invalid;
    mError = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
  } else if (parser.isSet(help)) {
    // Help wins over version, and both win over commands: "--help --next --previous" shows the
    // help, since the clash is looked for only further down.
    mRequest = Request::Help;
  } else if (parser.isSet(version)) {
    mRequest = Request::Version;
  } else {
    // Holds each command once however often it is typed, so "--next --next" is still one request.
    // "--previous --next" gives two entries and the error "--next and --previous cannot go
    // together".
    QStringList asked;
    for (const RemoteOption& remote : kRemoteOptions) {
      if (!parser.isSet(QString::fromLatin1(remote.option))) continue;
      asked.append(typed(QString::fromLatin1(remote.option)));
      // With several commands the last row's method stays here, but the request is then Invalid
      // and the method is not meant to be read.
      mRemoteMethod = QString::fromLatin1(remote.method);
    }
    if (parser.isSet(watch)) asked.append(typed(watch.names().constFirst()));
    mJson = parser.isSet(json);
    if (asked.size() > 1) {
      mRequest = Request::Invalid;
      mError = QStringLiteral("%1 cannot go together").arg(asked.join(QStringLiteral(" and ")));
    } else if (parser.isSet(watch)) {
      mRequest = Request::Watch;
    } else if (mJson) {
      // Tested before the remote case, so "--next --json" is refused too instead of running with
      // --json ignored.
      mRequest = Request::Invalid;
      mError = QStringLiteral("--json goes only with --watch");
    } else if (asked.size() == 1) {
      // With nothing asked, no branch is taken and mRequest keeps its initial Run.
      mRequest = Request::Remote;
    }
  }
}

// Help and version go to out with status 0, a refusal goes to err with status 2. The caller must
// go on by request() when the result is absent.
std::optional<int> CommandLine::answer(std::FILE* out, std::FILE* err) const {
  switch (mRequest) {
    case Request::Run:
    case Request::Remote:
    case Request::Watch:
      return std::nullopt;
    case Request::Help:
      std::fputs(usage().toLocal8Bit().constData(), out);
      return 0;
    case Request::Version:
      std::fprintf(out, "lyrabar %s\n", LYRABAR_VERSION);
      return 0;
    case Request::Invalid:
      std::fprintf(err, "lyrabar: %s; see 'lyrabar --help'\n", mError.toLocal8Bit().constData());
      return kUsageStatus;
  }
  return std::nullopt;
}

QString CommandLine::usage() {
  return QStringLiteral(
      "Usage: lyrabar [--help | --version | COMMAND | --watch [--json]]\n"
      "\n"
      "Shows what an MPRIS music player plays in a strip across the top of the primary screen.\n"
      "A second start in the same session opens the running strip's menu and exits.\n"
      "\n"
      "Options:\n"
      "  -h, --help      show this help and exit\n"
      "  -v, --version   show the version and exit\n"
      "\n"
      "Commands for the Lyrabar running in this session, which exit at once (status 1 when\n"
      "none runs):\n"
      "  --open-menu     open its menu\n"
      "  --play-pause    play or pause the player it follows\n"
      "  --next          go to the next track\n"
      "  --previous      go to the previous track\n"
      "  --next-player   follow the next running player (Automatic after the last), and keep\n"
      "                  that choice\n"
      "  --watch         print what its strip shows, a line each time that changes, until\n"
      "                  interrupted; with --json, one JSON object a line for other bars\n"
      "\n"
      "Environment:\n"
      "  LYRABAR_PLAYER  follow only this player: the end of its MPRIS bus name, such as\n"
      "                  mpv or vlc (playerctl -l lists them); it wins over the menu's choice\n"
      "  LYRABAR_DESKTOP the desktop to show the strip on: x11 or wayland\n"
      "  WAYLAND_DISPLAY the Wayland compositor, used first when it offers layer-shell panels\n"
      "  DISPLAY         the X11 display, used otherwise\n"
      "  DBUS_SESSION_BUS_ADDRESS\n"
      "                  the session bus on which the players are found\n"
      "\n"
      "Settings: $XDG_CONFIG_HOME/lyrabar/lyrabar.conf (~/.config/lyrabar/lyrabar.conf when\n"
      "XDG_CONFIG_HOME is unset); see lyrabar(1).\n");
}

}  // namespace platform
