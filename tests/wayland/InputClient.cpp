// Drives a compositor's pointer and keyboard for the Wayland tests:
//   lyrabar_wl_input COMMAND...   runs the commands in order, then removes the devices
//   lyrabar_wl_input -            reads one command a line and answers each with "ok" or
//                                 "error: ..."; the devices stay until the input ends
// Commands: move X Y (logical pixels of the first output), press|release|click BUTTON (left,
// right, middle), scroll STEPS (the wheel, positive downwards), size (prints WIDTH HEIGHT),
// keys NAME... (each key pressed and released in turn, by keysym: Return, Escape, Down, a).
// Exits 0 when every command was carried out, 1 when one failed, 2 on bad use.
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "VirtualKeyboard.h"
#include "VirtualPointer.h"

namespace {

// linux/input-event-codes.h
std::optional<std::uint32_t> buttonCode(const std::string& name) {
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

// Runs the command at words[at], moving at past it; the reason it failed, or empty.
std::string runOne(VirtualPointer& pointer, VirtualKeyboard& keyboard,
                   const std::vector<std::string>& words, std::size_t& at) {
  const std::string verb = words[at++];
  auto next = [&]() -> std::string { return at < words.size() ? words[at++] : std::string(); };
  if (verb == "move") {
    const auto x = number(next());
    const auto y = number(next());
    if (!x || !y) return "move needs X and Y";
    return pointer.moveTo(*x, *y) ? "" : "connection lost";
  }
  if (verb == "press" || verb == "release" || verb == "click") {
    const std::string name = next();
    const auto code = buttonCode(name);
    if (!code) return "no button called \"" + name + "\"";
    bool sent = true;
    if (verb != "release") sent = pointer.button(*code, true);
    if (sent && verb != "press") sent = pointer.button(*code, false);
    return sent ? "" : "connection lost";
  }
  if (verb == "scroll") {
    const auto steps = number(next());
    if (!steps) return "scroll needs STEPS";
    return pointer.scroll(*steps) ? "" : "connection lost";
  }
  if (verb == "keys") {
    for (; at < words.size(); ++at) {
      if (std::string failure = keyboard.type(words[at]); !failure.empty()) return failure;
    }
    return {};
  }
  if (verb == "size") {
    if (!pointer.refresh()) return "connection lost";
    std::printf("%d %d\n", pointer.outputWidth(), pointer.outputHeight());
    return {};
  }
  return "no command called \"" + verb + "\"";
}

std::string runAll(VirtualPointer& pointer, VirtualKeyboard& keyboard,
                   const std::vector<std::string>& words) {
  std::size_t at = 0;
  while (at < words.size()) {
    std::string failure = runOne(pointer, keyboard, words, at);
    if (!failure.empty()) return failure;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND... | -\n", argv[0]);
    return 2;
  }
  VirtualPointer pointer;
  VirtualKeyboard keyboard;
  std::string failure = pointer.connect();
  if (failure.empty()) failure = keyboard.connect();
  if (!failure.empty()) {
    std::fprintf(stderr, "lyrabar_wl_input: %s\n", failure.c_str());
    return 1;
  }
  if (std::string(argv[1]) != "-") {
    failure = runAll(pointer, keyboard, std::vector<std::string>(argv + 1, argv + argc));
    if (failure.empty()) return 0;
    std::fprintf(stderr, "lyrabar_wl_input: %s\n", failure.c_str());
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    failure = runAll(pointer, keyboard, words);
    if (failure.empty()) {
      std::printf("ok\n");
    } else {
      std::printf("error: %s\n", failure.c_str());
    }
    std::fflush(stdout);
    if (failure == "connection lost") return 1;
  }
  return 0;
}
