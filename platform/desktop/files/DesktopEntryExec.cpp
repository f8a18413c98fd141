#include "platform/desktop/files/DesktopEntryExec.h"

#include <glib.h>

#include <memory>

namespace platform {

namespace {

struct StrvFree {
  void operator()(gchar** strv) const { g_strfreev(strv); }
};

bool isWritable(std::string_view program) {
  if (program.empty()) return false;
  if (!g_utf8_validate_len(program.data(), program.size(), nullptr)) return false;
  // A line break would end the key-file line; other control characters have no place in a
  // path anyone means to start; a percent sign defeats the launcher's lookup.
  for (const char c : program) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '%') return false;
  }
  return true;
}

// Field codes go before the arguments are split, the way the desktop's launcher reads them:
// "%%" is a percent sign, any other code stands for nothing when no files are given.
std::string withoutFieldCodes(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 1 < line.size()) {
      if (line[i + 1] == '%') out += '%';
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> DesktopEntryExec::lineForProgram(std::string_view program) {
  if (!isWritable(program)) return std::nullopt;
  // Inside double quotes these four are escaped with a backslash.
  std::string line = "\"";
  for (const char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
    line += c;
  }
  line += '"';
  // Whatever the rules above miss, an entry that would start something else is not written.
  if (programOfLine(line) != std::string(program)) return std::nullopt;
  return line;
}

std::optional<std::string> DesktopEntryExec::programOfLine(std::string_view line) {
  const std::string expanded = withoutFieldCodes(line);
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(expanded.c_str(), &argc, &argv, nullptr)) return std::nullopt;
  const std::unique_ptr<gchar*, StrvFree> arguments(argv);
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return std::nullopt;
  return std::string(argv[0]);
}

}  // namespace platform
