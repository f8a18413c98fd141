#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Exec line of a desktop entry, at the level of its arguments: quoting a program so that
// the entry starts exactly it, and reading back the program a line names. The key-file level
// (escapes such as "\\" and "\n" in the file itself) is the key file's business, not this one's.
class DesktopEntryExec {
 public:
  DesktopEntryExec() = delete;

  // An Exec value that starts program with no arguments, checked by reading it back; absent
  // for a program that cannot be written safely: empty, not UTF-8, holding a control character
  // such as a newline, or holding "%". The desktop's launcher (GIO) looks the program up before
  // it reads "%%" as "%", finds no such file and drops the entry, so no spelling of a path with
  // a percent sign is started.
  static std::optional<std::string> lineForProgram(std::string_view program);

  // The program an Exec value names, as written: its first argument after the quoting rules,
  // with "%%" read as "%" and field codes such as %f and %U dropped. Absent for an empty or
  // malformed value, or an empty program.
  static std::optional<std::string> programOfLine(std::string_view line);
};

}  // namespace platform
