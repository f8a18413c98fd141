#include "platform/desktop/files/XdgAutostartFolder.h"

// GLib before Qt: Qt's keyword macros break GLib's headers.
#include <glib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/desktop/files/DesktopEntryExec.h"
#include "platform/desktop/files/FolderWatcher.h"

namespace platform {

namespace {

constexpr const char* kGroup = "Desktop Entry";
constexpr std::string_view kSuffix = ".desktop";
// Far above any real entry; bounds what one query may read, as every menu validation asks.
constexpr off_t kMaximumEntrySize = 1 << 20;
constexpr int kMaximumNameTries = 1000;

struct KeyFileFree {
  void operator()(GKeyFile* keyFile) const { g_key_file_free(keyFile); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

struct TextFree {
  void operator()(gchar* text) const { g_free(text); }
};
using Text = std::unique_ptr<gchar, TextFree>;

struct Descriptor {
  explicit Descriptor(int value) : fd(value) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

KeyFile keyFileFromData(const std::string& data) {
  KeyFile keyFile(g_key_file_new());
  if (!g_key_file_load_from_data(keyFile.get(), data.data(), data.size(), G_KEY_FILE_NONE,
                                 nullptr)) {
    return nullptr;
  }
  return keyFile;
}

// Reads a regular file without blocking: a pipe or a device named like an entry must not hang
// the query.
KeyFile readKeyFile(const std::string& path) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  const int fd = file.fd;
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaximumEntrySize) {
    return nullptr;
  }
  std::string data;
  char buffer[8192];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) return nullptr;
    if (count == 0) break;
    data.append(buffer, static_cast<std::size_t>(count));
    if (data.size() > static_cast<std::size_t>(kMaximumEntrySize)) return nullptr;
  }
  return keyFileFromData(data);
}

bool isHidden(GKeyFile* keyFile) {
  return g_key_file_get_boolean(keyFile, kGroup, "Hidden", nullptr) == TRUE;
}

std::optional<std::string> programOf(GKeyFile* keyFile) {
  const Text exec(g_key_file_get_string(keyFile, kGroup, "Exec", nullptr));
  if (!exec) return std::nullopt;
  return DesktopEntryExec::programOfLine(exec.get());
}

bool isEntryName(std::string_view name) {
  return name.size() > kSuffix.size() && name.ends_with(kSuffix) &&
         name.find('/') == std::string_view::npos;
}

std::string entryText(const std::string& program, const std::string& execLine) {
  const KeyFile keyFile(g_key_file_new());
  // Set as strings, so the key file escapes what its own syntax needs, backslashes above all.
  g_key_file_set_string(keyFile.get(), kGroup, "Type", "Application");
  g_key_file_set_string(keyFile.get(), kGroup, "Name", "Lyrabar");
  g_key_file_set_string(keyFile.get(), kGroup, "Comment", "Shows the playing track in the panel");
  // The desktop picks the line for its own language when it shows the entry, so every language
  // goes in, as in the installed desktop entry, rather than the one Lyrabar runs in now.
  g_key_file_set_locale_string(keyFile.get(), kGroup, "Comment", "de",
                               "Zeigt das laufende Stück in der Leiste");
  g_key_file_set_locale_string(keyFile.get(), kGroup, "Comment", "fr",
                               "Affiche le morceau en cours dans le panneau");
  g_key_file_set_string(keyFile.get(), kGroup, "Exec", execLine.c_str());
  // Once the program is removed the desktop skips the entry instead of failing to start it.
  g_key_file_set_string(keyFile.get(), kGroup, "TryExec", program.c_str());
  g_key_file_set_boolean(keyFile.get(), kGroup, "Terminal", FALSE);
  gsize length = 0;
  const Text data(g_key_file_to_data(keyFile.get(), &length, nullptr));
  return data ? std::string(data.get(), length) : std::string();
}

// Creates the folder and any missing parents, private to the user as the autostart folder
// should be.
bool makeFolder(const std::filesystem::path& folder) {
  std::filesystem::path prefix;
  for (const auto& part : folder) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

XdgAutostartFolder::XdgAutostartFolder(std::string folder)
    : mFolder(std::move(folder)),
      mWatcher(std::make_unique<FolderWatcher>(mFolder, [this] { folderChanged(); })) {}

XdgAutostartFolder::~XdgAutostartFolder() = default;

std::string XdgAutostartFolder::defaultFolder() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
  return (base + "/autostart").toStdString();
}

std::vector<SharedFileListItemRef> XdgAutostartFolder::copySnapshot() const {
  refresh();
  std::vector<SharedFileListItemRef> items;
  items.reserve(mEntries.size());
  for (const Entry& entry : mEntries) {
    // One that cannot be read stays an entry; it just resolves to nothing.
    if (entry.readable && entry.hidden) continue;
    items.push_back(std::make_shared<SharedFileListItem>(*this, entry.name));
  }
  return items;
}

std::optional<FileURL> XdgAutostartFolder::resolveItem(const SharedFileListItem& item) const {
  if (!entryPath(item)) return std::nullopt;
  refresh();
  const Entry* entry = findEntry(item.identifier());
  if (!entry || !entry->readable || entry->hidden || !entry->program) return std::nullopt;
  return FileURL::fileURLWithPath(*entry->program);
}

SharedFileListItemRef XdgAutostartFolder::insertItemURLBeforeFirst(const FileURL& url) {
  const std::string& program = url.path();
  // A bare name would be looked up on the session's PATH, which may start another program.
  if (program.empty() || program.front() != '/') return nullptr;
  const std::optional<std::string> execLine = DesktopEntryExec::lineForProgram(program);
  if (!execLine) return nullptr;
  const std::string text = entryText(program, *execLine);
  // Read back as the desktop will read it, key-file escapes and all.
  const KeyFile written = keyFileFromData(text);
  if (!written || programOf(written.get()) != program) return nullptr;

  refresh();
  if (!makeFolder(mFolder)) return nullptr;
  const std::optional<std::string> name = freeEntryName();
  if (!name) return nullptr;
  // Written beside the target and renamed into place, so no half-written entry is ever seen.
  QSaveFile file(QString::fromStdString(mFolder + "/" + *name));
  if (!file.open(QIODevice::WriteOnly)) return nullptr;
  const QByteArray bytes = QByteArray::fromStdString(text);
  if (file.write(bytes) != bytes.size() || !file.commit()) return nullptr;
  // Only this entry is taken in; the watcher's report of it finds the others unchanged.
  Entry entry = readEntry(*name, stampOf(mFolder + "/" + *name));
  const auto place =
      std::lower_bound(mEntries.begin(), mEntries.end(), entry.name,
                       [](const Entry& e, const std::string& n) { return e.name < n; });
  if (place != mEntries.end() && place->name == entry.name) {
    *place = std::move(entry);
  } else {
    mEntries.insert(place, std::move(entry));
  }
  listChanged();
  return std::make_shared<SharedFileListItem>(*this, *name);
}

void XdgAutostartFolder::removeItem(const SharedFileListItem& item) {
  const std::optional<std::string> path = entryPath(item);
  if (!path) return;
  refresh();
  std::error_code error;
  if (!std::filesystem::remove(*path, error)) return;
  std::erase_if(mEntries, [&](const Entry& entry) { return entry.name == item.identifier(); });
  listChanged();
}

std::optional<std::string> XdgAutostartFolder::entryPath(const SharedFileListItem& item) const {
  // Only this list's own names lead to a file: nothing outside the folder is ever touched.
  if (!item.belongsTo(*this) || !isEntryName(item.identifier())) return std::nullopt;
  return mFolder + "/" + item.identifier();
}

std::optional<std::string> XdgAutostartFolder::freeEntryName() const {
  for (int n = 1; n <= kMaximumNameTries; ++n) {
    const std::string name =
        n == 1 ? std::string("lyrabar.desktop") : "lyrabar-" + std::to_string(n) + ".desktop";
    std::error_code error;
    // A dangling link or a hidden entry still holds its name.
    if (!std::filesystem::exists(std::filesystem::symlink_status(mFolder + "/" + name, error))) {
      return name;
    }
  }
  return std::nullopt;
}

void XdgAutostartFolder::folderChanged() {
  mStale = true;
  listChanged();
}

void XdgAutostartFolder::refresh() const {
  // Unwatched, the folder is read at every query, as nothing would say that it changed.
  if (!mStale && mWatcher->isWatching()) return;
  mStale = false;
  ++mFolderReads;
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(mFolder, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!isEntryName(name) || it->is_directory(typeError)) continue;
    names.push_back(std::move(name));
  }
  // Byte order, the same in every locale.
  std::sort(names.begin(), names.end());

  // Both lists are in name order, so the earlier reading is walked alongside.
  std::vector<Entry> entries;
  entries.reserve(names.size());
  auto earlier = mEntries.begin();
  for (std::string& name : names) {
    while (earlier != mEntries.end() && earlier->name < name) ++earlier;
    const bool known = earlier != mEntries.end() && earlier->name == name;
    std::optional<Stamp> stamp = stampOf(mFolder + "/" + name);
    if (known && stamp && earlier->stamp == stamp) {
      entries.push_back(std::move(*earlier));
      continue;
    }
    Entry entry = readEntry(std::move(name), stamp);
    // Said once while it stays unreadable, not at every change of the folder.
    if (!entry.readable && !(known && !earlier->readable)) {
      std::fprintf(stderr, "lyrabar: cannot read the autostart entry %s/%s\n", mFolder.c_str(),
                   entry.name.c_str());
    }
    entries.push_back(std::move(entry));
  }
  mEntries = std::move(entries);
}

XdgAutostartFolder::Entry XdgAutostartFolder::readEntry(std::string name,
                                                        std::optional<Stamp> stamp) const {
  Entry entry{std::move(name), stamp, false, false, std::nullopt};
  const KeyFile keyFile = readKeyFile(mFolder + "/" + entry.name);
  if (!keyFile) return entry;
  entry.readable = true;
  entry.hidden = isHidden(keyFile.get());
  entry.program = programOf(keyFile.get());
  return entry;
}

std::optional<XdgAutostartFolder::Stamp> XdgAutostartFolder::stampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Stamp{static_cast<std::uint64_t>(info.st_dev),
               static_cast<std::uint64_t>(info.st_ino),
               static_cast<std::int64_t>(info.st_size),
               info.st_mtim.tv_sec,
               info.st_mtim.tv_nsec,
               info.st_ctim.tv_sec,
               info.st_ctim.tv_nsec};
}

const XdgAutostartFolder::Entry* XdgAutostartFolder::findEntry(const std::string& name) const {
  const auto it = std::lower_bound(mEntries.begin(), mEntries.end(), name,
                                   [](const Entry& e, const std::string& n) { return e.name < n; });
  return it != mEntries.end() && it->name == name ? &*it : nullptr;
}

}  // namespace platform
