#include "platform/desktop/common/QSettingsStore.h"

#include "platform/desktop/common/AtomicFileWriter.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cstdio>
#include <string_view>

namespace platform {

namespace {

// The one section the file holds; keys under any other section are ignored.
constexpr std::string_view kSection = "General";

// Six keys fill a few hundred bytes. Anything near this is not a file we wrote, and reading and
// parsing tens of megabytes would stall the start and hold the memory for the whole session.
constexpr qint64 kLargestFile = 1024 * 1024;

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

// The entries of a whole file, or absent when any of it is malformed: a file we did not write
// completely is not trusted in part.
std::optional<std::map<std::string, std::string>> parse(std::string_view file) {
  std::map<std::string, std::string> values;
  if (file.empty()) return values;
  if (file.back() != '\n') return std::nullopt;  // cut short
  for (std::size_t i = 0; i < file.size();) {
    const std::size_t length = utf8SequenceLength(file.substr(i));
    if (length == 0) return std::nullopt;
    const auto c = static_cast<unsigned char>(file[i]);
    if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7F) return std::nullopt;
    i += length;
  }
  bool inSection = true;  // entries before any header belong to the general section
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = file.find('\n', start);
    std::string_view line = file.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      inSection = line.substr(1, line.size() - 2) == kSection;
      continue;
    }
    const std::size_t separator = findSeparator(line);
    if (separator == std::string_view::npos) return std::nullopt;
    auto key = unescape(line.substr(0, separator));
    auto value = unescape(line.substr(separator + 1));
    if (!key || !value) return std::nullopt;
    if (inSection) values.insert_or_assign(std::move(*key), std::move(*value));
  }
  return values;
}

}  // namespace

QSettingsStore::QSettingsStore(std::string path) : mPath(std::move(path)) {
  AtomicFileWriter::removeStaleTemporaries(mPath);
  load();
}

std::string QSettingsStore::defaultPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
  return (base + "/lyrabar/lyrabar.conf").toStdString();
}

std::optional<Value> QSettingsStore::read(const std::string& key) const {
  auto it = mValues.find(key);
  if (it == mValues.end()) return std::nullopt;
  return Value(it->second);
}

void QSettingsStore::write(const std::string& key, const Value& value) {
  mValues.insert_or_assign(key, value.toText());
  save();
}

void QSettingsStore::remove(const std::string& key) {
  if (mValues.erase(key) > 0) save();
}

void QSettingsStore::load() {
  QFile file(QString::fromStdString(mPath));
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "lyrabar: cannot read %s; using no stored settings\n", mPath.c_str());
    return;
  }
  // One byte beyond the limit tells a file that is too large, without reading the rest of it.
  const QByteArray data = file.read(kLargestFile + 1);
  if (data.size() > kLargestFile) {
    std::fprintf(stderr,
                 "lyrabar: %s is larger than 1 MiB; using the default settings and keeping "
                 "changes for this session only\n",
                 mPath.c_str());
    mSaving = false;
    return;
  }
  if (auto values = parse(std::string_view(data.constData(), std::size_t(data.size())))) {
    mValues = std::move(*values);
  } else {
    std::fprintf(stderr, "lyrabar: %s is damaged; using no stored settings\n", mPath.c_str());
  }
}

void QSettingsStore::save() const {
  if (!mSaving) return;
  // Appended piecewise: g++ 12 warns falsely (-Wrestrict) on "[" + std::string at -O2.
  std::string text = "[";
  text += kSection;
  text += "]\n";
  for (const auto& [key, value] : mValues) {
    text += escape(key, true);
    text += '=';
    text += escape(value, false);
    text += '\n';
  }
  const QString path = QString::fromStdString(mPath);
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (auto error = AtomicFileWriter::replace(mPath, text)) {
    std::fprintf(stderr, "lyrabar: cannot save settings to %s: %s\n", mPath.c_str(),
                 error->c_str());
  }
}

}  // namespace platform
