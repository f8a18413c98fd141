// The settings file as anything may have left it, and settings of any bytes written and read
// back through it.

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop/files/IniDocument.h"
#include "platform/desktop/files/SettingsFileStore.h"
#include "platform/foundation/Value.h"

namespace {

using platform::SettingsFileStore;
using platform::Value;

// Aborting makes libFuzzer keep the input as a finding, and unlike assert() the check also holds
// in a build with NDEBUG.
void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// Set once by LLVMFuzzerInitialize() before the first input; pathOf() dereferences it unchecked.
QTemporaryDir* folder = nullptr;

std::string pathOf(const char* name) {
  return folder->filePath(QString::fromLatin1(name)).toStdString();
}

// The same names are used for every input, so without Truncate the tail of a longer earlier file
// could stay behind. The QFile closes on return, which puts the bytes in place before a store
// opens the path.
void writeFile(const std::string& path, const std::string& bytes) {
  QFile file(QString::fromStdString(path));
  require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()),
          "the fuzzer writes its file");
}

// A file that cannot be opened reads the same as an empty one.
std::string readFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// Whether every line of before that cannot be the key written is in after, in its order.
bool keepsTheOtherLines(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> kept = linesOf(after);
  auto at = kept.begin();
  for (const std::string_view line : linesOf(before)) {
    // The written key's own lines may change or go, and a key in escapes may be that key.
    if (line.find("viewStyle") != std::string_view::npos ||
        line.find('\\') != std::string_view::npos) {
      continue;
    }
    at = std::find(at, kept.end(), line);
    if (at == kept.end()) return false;
    ++at;
  }
  return true;
}

// A file of any bytes: whatever it reads as, one more setting can be written; a text file keeps
// every other line through that write, and the file that makes reads back to the same settings.
void readAnyFile(FuzzedDataProvider& input) {
  static const char* const kKeys[] = {"viewStyle", "maxWidth", "showArtist",
                                      "showAlbum", "scroll",   "shownLaunchAtLoginPrompt"};
  const std::string path = pathOf("any.conf");
  const std::string original = input.ConsumeRemainingBytesAsString();
  writeFile(path, original);
  SettingsFileStore store(path);
  for (const char* key : kKeys) {
    if (const auto value = store.read(key)) {
      value->toInteger();
      value->toDouble();
      value->toBool();
    }
  }
  store.write("viewStyle", Value(std::int64_t{2}));
  const std::string saved = readFile(path);
  // No text at all is kept aside whole, and the new file holds only what was written.
  require(!platform::IniDocument::isText(original) || original.size() > 1024 * 1024 ||
              keepsTheOtherLines(original, saved),
          "a write keeps the lines it does not change");
  SettingsFileStore again(path);
  again.write("viewStyle", Value(std::int64_t{2}));
  require(readFile(path) == saved, "a saved file reads back to the same settings");
  // A file that was no text was kept aside; the next input starts without those copies.
  QDir here(folder->path());
  for (const QString& name : here.entryList({QStringLiteral("any.conf.damaged-*")}, QDir::Files)) {
    here.remove(name);
  }
}

// Keys and values of any bytes: each reads back as it was written, also from a fresh store.
void writeAndReadBack(FuzzedDataProvider& input) {
  const std::string path = pathOf("written.conf");
  QFile::remove(QString::fromStdString(path));
  std::vector<std::pair<std::string, Value>> written;
  {
    SettingsFileStore store(path);
    while (input.remaining_bytes() > 0 && written.size() < 16) {
      std::string key = input.ConsumeRandomLengthString(64);
      Value value = input.ConsumeBool() ? Value(input.ConsumeRandomLengthString(256))
                    : input.ConsumeBool()
                        ? Value(input.ConsumeIntegral<std::int64_t>())
                        : Value(std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>()));
      store.write(key, value);
      if (input.ConsumeIntegralInRange(0, 7) == 0) {
        store.remove(key);
        std::erase_if(written, [&](const auto& entry) { return entry.first == key; });
        continue;
      }
      std::erase_if(written, [&](const auto& entry) { return entry.first == key; });
      written.emplace_back(std::move(key), std::move(value));
    }
  }
  SettingsFileStore reread(path);
  for (const auto& [key, value] : written) {
    const auto read = reread.read(key);
    require(read.has_value(), "a written key is there after reading the file again");
    require(read->toText() == value.toText(), "a value reads back as it was written");
    if (value.isReal()) {
      const auto number = read->toDouble();
      const double original = *value.toDouble();
      require(number && (*number == original || (std::isnan(*number) && std::isnan(original))),
              "a number reads back to the same number");
    } else if (value.isInteger()) {
      require(read->toInteger() == value.toInteger(), "an integer reads back to itself");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Both statics last until the process exits: QCoreApplication keeps a reference to argc, and the
  // temporary folder is deleted with its object.
  static QCoreApplication application(*argc, *argv);
  static QTemporaryDir temporary;
  require(temporary.isValid(), "the fuzzer has a folder of its own");
  folder = &temporary;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The provider takes this from the last byte: odd writes settings, even reads the bytes before
  // it as a file. A seed file ending in a newline (10, even) is thus read without that newline,
  // and an empty input tests an empty file.
  if (input.ConsumeBool()) {
    writeAndReadBack(input);
  } else {
    readAnyFile(input);
  }
  return 0;
}
