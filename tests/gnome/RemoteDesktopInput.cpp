// Drives GNOME Shell's pointer and keyboard for the GNOME tests, through mutter's remote-desktop
// interface on the session bus:
//   lyrabar_gnome_input -   reads one command a line and answers each with "ok" or "error: ...";
//                           the remote-desktop session lasts until the input ends
// Commands: move X Y (logical pixels), press|release|click BUTTON (left, right, middle), keys
// NAME... (each key pressed and released in turn, by keysym: Return, Escape, Tab, a).
// Without a screencast stream mutter moves the pointer only by relative steps: the first move
// pushes it past the top-left corner, where it stops at 0,0, and each move goes from where the
// last one put it.
// Exits 0 at the end of the input, 1 when no session could be started, 2 on bad use.
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";

// linux/input-event-codes.h
std::optional<int> buttonCode(const std::string& name) {
  if (name == "left") return 0x110;
  if (name == "right") return 0x111;
  if (name == "middle") return 0x112;
  return std::nullopt;
}

std::optional<int> number(const std::string& word) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(word, &used);
    if (used == word.size()) return value;
  } catch (...) {
  }
  return std::nullopt;
}

// The reason a call failed, or empty.
std::string call(QDBusInterface& session, const char* method, const QVariantList& arguments) {
  const QDBusMessage reply = session.callWithArgumentList(QDBus::Block, method, arguments);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    return std::string(method) + ": " + reply.errorMessage().toStdString();
  }
  return {};
}

// Where the pointer was last put; none before the first move.
std::optional<std::pair<int, int>> gPointer;

std::string runOne(QDBusInterface& session, const std::vector<std::string>& words,
                   std::size_t& at) {
  const std::string verb = words[at++];
  auto next = [&]() -> std::string { return at < words.size() ? words[at++] : std::string(); };
  if (verb == "move") {
    const auto x = number(next());
    const auto y = number(next());
    if (!x || !y) return "move needs X and Y";
    std::string failure;
    if (!gPointer) {
      // Into the top-left corner from wherever it is, in steps (see below).
      for (int step = 0; step < 128 && failure.empty(); ++step) {
        failure = call(session, "NotifyPointerMotionRelative",
                       {step < 64 ? -100.0 : 0.0, step < 64 ? 0.0 : -100.0});
      }
      gPointer = {0, 0};
    }
    // Up or down first, then across, in steps: the shell holds the pointer on the primary
    // monitor while it is over the top bar, and mutter stops a single long motion at the edge
    // of the next monitor.
    for (const auto& [along, across] :
         {std::pair(0, *y - gPointer->second), std::pair(*x - gPointer->first, 0)}) {
      const int length = std::max(std::abs(along), std::abs(across));
      const int steps = std::max(1, (length + 99) / 100);
      for (int step = 1; step <= steps && failure.empty(); ++step) {
        failure = call(session, "NotifyPointerMotionRelative",
                       {double(along * step / steps - along * (step - 1) / steps),
                        double(across * step / steps - across * (step - 1) / steps)});
      }
    }
    if (failure.empty()) gPointer = {*x, *y};
    return failure;
  }
  if (verb == "press" || verb == "release" || verb == "click") {
    const std::string name = next();
    const auto code = buttonCode(name);
    if (!code) return "no button called \"" + name + "\"";
    std::string failure;
    if (verb != "release") failure = call(session, "NotifyPointerButton", {*code, true});
    if (failure.empty() && verb != "press") {
      failure = call(session, "NotifyPointerButton", {*code, false});
    }
    return failure;
  }
  if (verb == "keys") {
    for (; at < words.size(); ++at) {
      const xkb_keysym_t keysym = xkb_keysym_from_name(words[at].c_str(), XKB_KEYSYM_NO_FLAGS);
      if (keysym == XKB_KEY_NoSymbol) return "no key called \"" + words[at] + "\"";
      for (const bool pressed : {true, false}) {
        if (std::string failure = call(session, "NotifyKeyboardKeysym", {uint(keysym), pressed});
            !failure.empty()) {
          return failure;
        }
      }
    }
    return {};
  }
  return "no command called \"" + verb + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) != "-") {
    std::fprintf(stderr, "usage: %s -\n", argv[0]);
    return 2;
  }
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusInterface desktop(kService, "/org/gnome/Mutter/RemoteDesktop", kService, bus);
  desktop.setTimeout(5000);
  const QDBusReply<QDBusObjectPath> created = desktop.call("CreateSession");
  if (!created.isValid()) {
    std::fprintf(stderr, "lyrabar_gnome_input: no remote-desktop session: %s\n",
                 qPrintable(created.error().message()));
    return 1;
  }
  QDBusInterface session(kService, created.value().path(), "org.gnome.Mutter.RemoteDesktop.Session",
                         bus);
  // Within the script's wait for an answer to each line.
  session.setTimeout(5000);
  if (std::string failure = call(session, "Start", {}); !failure.empty()) {
    std::fprintf(stderr, "lyrabar_gnome_input: %s\n", failure.c_str());
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    std::string failure;
    for (std::size_t at = 0; at < words.size() && failure.empty();) {
      failure = runOne(session, words, at);
    }
    if (failure.empty()) {
      std::printf("ok\n");
    } else {
      std::printf("error: %s\n", failure.c_str());
    }
    std::fflush(stdout);
  }
  call(session, "Stop", {});
  return 0;
}
