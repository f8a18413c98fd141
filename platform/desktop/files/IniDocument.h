#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A settings file as its lines, so that a change touches only the lines of its key: sections,
// keys, comments and blank lines this program does not know stay as the user left them, in
// their order. Any text reads; a line that is not an entry, a comment or a section header is
// kept as it is and read as nothing. Entries before the first header belong to the general
// section.
class IniDocument {
 public:
  IniDocument(std::string_view text, std::string generalSection);

  // Text that is no settings file at all: a NUL byte or malformed UTF-8.
  static bool isText(std::string_view bytes);

  // The entries under the general section, the last of a repeated key winning.
  std::map<std::string, std::string> values() const;
  // Changes the last entry of key in the general section (dropping any earlier ones), or adds it
  // after the section's last entry.
  void set(const std::string& key, const std::string& value);
  void remove(const std::string& key);

  // Every line with a newline after it.
  std::string text() const;

 private:
  struct Line {
    std::string raw;
    bool general = false;  // inside the general section (a header line: the section's own)
    bool header = false;
    std::optional<std::string> key;    // an entry whose key reads
    std::optional<std::string> value;  // and whose value reads too
  };

  Line entryLine(const std::string& key, const std::string& value) const;

  std::string mGeneral;
  std::vector<Line> mLines;
};

}  // namespace platform
