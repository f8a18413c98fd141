#include "platform/desktop/files/IniDocument.h"

#include <algorithm>

namespace platform {

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, or 0 when it is malformed.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i) {
    return i < text.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

void appendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// Makes text safe for one line of the file: control characters and malformed UTF-8 are escaped,
// and in a key so are '=' and a first character that would read as a section or a comment.
std::string escape(std::string_view text, bool isKey) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool first = i == 0;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F ||
               (isKey && (c == '=' || (first && (c == '[' || c == ';' || c == '#'))))) {
      appendHexEscape(out, c);
    } else if (std::size_t length = utf8SequenceLength(text.substr(i)); length == 0) {
      appendHexEscape(out, c);
    } else {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    ++i;
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Where the first '=' that is not escaped stands in line, or npos.
std::size_t findSeparator(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

IniDocument::IniDocument(std::string_view text, std::string generalSection)
    : mGeneral(std::move(generalSection)) {
  bool inGeneral = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline: an editor that leaves it off made a file all the same.
    if (end == std::string_view::npos) end = text.size();
    Line line{std::string(text.substr(start, end - start)), false, false, std::nullopt,
              std::nullopt};
    start = end + 1;
    std::string_view content = line.raw;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    // A header with blanks around it is still one: its keys must not pass for ours.
    std::string_view trimmed = content;
    trimmed.remove_prefix(std::min(trimmed.find_first_not_of(" \t"), trimmed.size()));
    trimmed.remove_suffix(trimmed.size() -
                          std::min(trimmed.find_last_not_of(" \t") + 1, trimmed.size()));
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      inGeneral = trimmed.substr(1, trimmed.size() - 2) == mGeneral;
      line.header = true;
    } else if (!content.empty() && content.front() != ';' && content.front() != '#') {
      if (const std::size_t separator = findSeparator(content);
          separator != std::string_view::npos) {
        line.key = unescape(content.substr(0, separator));
        if (line.key) line.value = unescape(content.substr(separator + 1));
      }
    }
    line.general = inGeneral;
    mLines.push_back(std::move(line));
  }
}

bool IniDocument::isText(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = utf8SequenceLength(bytes.substr(i));
    if (length == 0 || bytes[i] == '\0') return false;
    i += length;
  }
  return true;
}

std::map<std::string, std::string> IniDocument::values() const {
  std::map<std::string, std::string> values;
  for (const Line& line : mLines) {
    if (line.general && line.key && line.value) values.insert_or_assign(*line.key, *line.value);
  }
  return values;
}

void IniDocument::set(const std::string& key, const std::string& value) {
  const auto ours = [&](const Line& line) { return line.general && line.key == key; };
  const auto last = std::find_if(mLines.rbegin(), mLines.rend(), ours);
  if (last != mLines.rend()) {
    *last = entryLine(key, value);
    // Earlier lines of the key would only confuse whoever reads the file next.
    const auto kept = std::prev(last.base());
    mLines.erase(std::remove_if(mLines.begin(), kept, ours), kept);
    return;
  }
  // After the section's last entry, so that comments and blank lines below it stay below.
  const auto lastEntry = std::find_if(mLines.rbegin(), mLines.rend(),
                                      [](const Line& line) { return line.general && line.key; });
  const auto lastHeader = std::find_if(
      mLines.rbegin(), mLines.rend(), [](const Line& line) { return line.general && line.header; });
  if (lastEntry != mLines.rend() || lastHeader != mLines.rend()) {
    const auto after = lastEntry != mLines.rend() ? lastEntry : lastHeader;
    mLines.insert(after.base(), entryLine(key, value));
    return;
  }
  // No general section yet: one of its own, before the others and after any opening comment.
  const auto firstHeader =
      std::find_if(mLines.begin(), mLines.end(), [](const Line& line) { return line.header; });
  // Appended piecewise: g++ 12 warns falsely (-Wrestrict) on "[" + std::string at -O2.
  std::string title = "[";
  title += mGeneral;
  title += ']';
  Line header{std::move(title), true, true, std::nullopt, std::nullopt};
  const auto at = mLines.insert(firstHeader, std::move(header));
  mLines.insert(std::next(at), entryLine(key, value));
}

void IniDocument::remove(const std::string& key) {
  std::erase_if(mLines, [&](const Line& line) { return line.general && line.key == key; });
}

std::string IniDocument::text() const {
  std::string text;
  for (const Line& line : mLines) {
    text += line.raw;
    text += '\n';
  }
  return text;
}

IniDocument::Line IniDocument::entryLine(const std::string& key, const std::string& value) const {
  return Line{escape(key, true) + '=' + escape(value, false), true, false, key, value};
}

}  // namespace platform
