// The autostart folder as other programs and the user may have left it, read as login items;
// and any program written as a login item and read back from the folder.

#include <fuzzer/FuzzedDataProvider.h>

// GLib before Qt: Qt's keyword macros break GLib's headers.
#include <glib.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/desktop/files/DesktopEntryExec.h"
#include "platform/desktop/files/XdgAutostartFolder.h"
#include "platform/foundation/FileURL.h"

namespace {

using platform::DesktopEntryExec;
using platform::FileURL;
using platform::SharedFileListItemRef;
using platform::XdgAutostartFolder;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// Names the list reads, the ones it writes itself, and ones it must pass over.
constexpr const char* kNames[] = {"a.desktop", "B.desktop", "lyrabar.desktop", "lyrabar-2.desktop",
                                  ".desktop",  "notes.txt", "z z.desktop"};

QTemporaryDir* root = nullptr;
std::string* folderPath = nullptr;
XdgAutostartFolder* list = nullptr;

std::filesystem::path folder() {
  return std::filesystem::path(*folderPath);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  require(bool(file), "the fuzzer writes its file");
}

// What the folder holds reads as items in name order, each resolving to a program or nothing.
void readFolder() {
  const std::vector<SharedFileListItemRef> items = list->copySnapshot();
  require(std::is_sorted(
              items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a->identifier() < b->identifier(); }),
          "items come in file-name order");
  for (const SharedFileListItemRef& item : items) {
    require(item->identifier().ends_with(".desktop"), "only desktop entries are items");
    if (const auto location = list->resolveItem(*item)) {
      require(!location->path().empty(), "a location names a program");
    }
  }
}

// A program the list agrees to write is read back from the folder exactly as it was given, and
// its entry goes again when removed.
void writeAndReadBack(const std::string& program) {
  const SharedFileListItemRef item =
      list->insertItemURLBeforeFirst(FileURL::fileURLWithPath(program));
  const bool writable = !program.empty() && program.front() == '/' &&
                        DesktopEntryExec::lineForProgram(program).has_value();
  if (!item) {
    require(!writable, "a program with a safe Exec line is written");
    return;
  }
  require(writable, "only absolute programs with a safe Exec line are written");
  const auto location = list->resolveItem(*item);
  require(location && location->path() == program, "the entry starts exactly the program");
  GKeyFile* entry = g_key_file_new();
  const std::string path = (folder() / item->identifier()).string();
  gchar* tryExec = g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_NONE, nullptr)
                       ? g_key_file_get_string(entry, "Desktop Entry", "TryExec", nullptr)
                       : nullptr;
  require(tryExec && program == tryExec, "TryExec names exactly the program");
  g_free(tryExec);
  g_key_file_free(entry);
  list->removeItem(*item);
  require(!list->resolveItem(*item), "a removed entry resolves to nothing");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  static QTemporaryDir temporary;
  require(temporary.isValid(), "the fuzzer has a folder of its own");
  root = &temporary;
  static std::string path = temporary.filePath(QStringLiteral("autostart")).toStdString();
  std::filesystem::create_directory(path);
  folderPath = &path;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), error)) {
    std::filesystem::remove_all(entry.path(), error);
  }
  for (int files = input.ConsumeIntegralInRange(0, 4); files > 0; --files) {
    const char* name = kNames[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)];
    writeFile(folder() / name, input.ConsumeRandomLengthString(4096));
  }
  // A list of its own for each input: a list reads the folder again only after its watcher's
  // report, which would come after this input's reading.
  XdgAutostartFolder autostart(*folderPath);
  list = &autostart;
  readFolder();
  std::string program = input.ConsumeRandomLengthString(512);
  if (input.ConsumeBool()) program.insert(0, "/");
  writeAndReadBack(program);
  // The folder watcher's reports, which nothing observes here.
  QCoreApplication::processEvents();
  list = nullptr;
  return 0;
}
