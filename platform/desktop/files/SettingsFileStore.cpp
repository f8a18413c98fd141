#include "platform/desktop/files/SettingsFileStore.h"

#include "platform/desktop/files/AtomicFileWriter.h"
#include "platform/desktop/files/FolderWatcher.h"
#include "platform/desktop/files/IniDocument.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The section that holds our keys; any other is the user's, kept as it is.
constexpr const char* kSection = "General";

// Six keys fill a few hundred bytes. Anything near this is not a file we wrote, and reading and
// parsing tens of megabytes would stall the start and hold the memory for the whole session.
constexpr std::size_t kLargestFile = 1024 * 1024;

}  // namespace

SettingsFileStore::SettingsFileStore(std::string path) : mPath(std::move(path)) {
  AtomicFileWriter::removeStaleTemporaries(mPath);
  load();
}

SettingsFileStore::~SettingsFileStore() = default;

std::string SettingsFileStore::defaultPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.config";
  return (base + "/lyrabar/lyrabar.conf").toStdString();
}

void SettingsFileStore::followChanges() {
  const QString folder = QFileInfo(QString::fromStdString(mPath)).absolutePath();
  mWatcher = std::make_unique<FolderWatcher>(folder.toStdString(), [this] { reload(); });
}

std::optional<Value> SettingsFileStore::read(const std::string& key) const {
  auto it = mValues.find(key);
  if (it == mValues.end()) return std::nullopt;
  return Value(it->second);
}

void SettingsFileStore::write(const std::string& key, const Value& value) {
  const std::string text = value.toText();
  mValues.insert_or_assign(key, text);
  mKnown.insert_or_assign(key, text);
  save([&](IniDocument& document) { document.set(key, text); });
}

void SettingsFileStore::remove(const std::string& key) {
  // Also when it is not here: another instance may have written it since we last read.
  mValues.erase(key);
  mKnown.erase(key);
  save([&](IniDocument& document) { document.remove(key); });
}

SettingsFileStore::File SettingsFileStore::readFile(const std::string& path) {
  // Not waiting on a pipe put in its place; only a regular file is a settings file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {errno == ENOENT ? Contents::Missing : Contents::Unreadable, {}};
  File file{Contents::Unreadable, {}};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // One byte beyond the limit tells a file that is too large, without reading the rest of it.
    std::string bytes(kLargestFile + 1, '\0');
    std::size_t size = 0;
    ssize_t count = 0;
    while (size < bytes.size() &&
           ((count = ::read(fd, bytes.data() + size, bytes.size() - size)) > 0 || errno == EINTR)) {
      if (count > 0) size += std::size_t(count);
    }
    if (count >= 0) {
      bytes.resize(size);
      file.contents = size > kLargestFile          ? Contents::TooLarge
                      : IniDocument::isText(bytes) ? Contents::Text
                                                   : Contents::Damaged;
      if (file.contents == Contents::Text) file.text = std::move(bytes);
    }
  }
  ::close(fd);
  return file;
}

void SettingsFileStore::load() {
  const File file = readFile(mPath);
  switch (file.contents) {
    case Contents::Missing:
      break;
    case Contents::Text:
      mValues = IniDocument(file.text, kSection).values();
      mOnDisk = true;
      break;
    case Contents::Unreadable:
      std::fprintf(stderr, "lyrabar: cannot read %s; using no stored settings\n", mPath.c_str());
      break;
    case Contents::Damaged:
      std::fprintf(stderr, "lyrabar: %s is not a settings file; using no stored settings\n",
                   mPath.c_str());
      break;
    case Contents::TooLarge:
      std::fprintf(stderr,
                   "lyrabar: %s is larger than 1 MiB; using the default settings and keeping "
                   "changes for this session only\n",
                   mPath.c_str());
      mSaving = false;
      break;
  }
  mKnown = mValues;
}

void SettingsFileStore::reload() {
  const File file = readFile(mPath);
  // What cannot be read now tells nothing about the settings: those in memory stand. So do
  // changes that never reached a file, as where its folder cannot be made.
  if (file.contents == Contents::Missing && mOnDisk) {
    mValues.clear();
    mOnDisk = false;
  }
  if (file.contents == Contents::Text) {
    mValues = IniDocument(file.text, kSection).values();
    mOnDisk = true;
    mSaving = true;  // a file refused before has been mended, or put in its place
  }
  std::vector<std::string> changed;
  for (const auto& [key, value] : mValues) {
    const auto known = mKnown.find(key);
    if (known == mKnown.end() || known->second != value) changed.push_back(key);
  }
  for (const auto& [key, value] : mKnown) {
    if (!mValues.contains(key)) changed.push_back(key);
  }
  mKnown = mValues;
  // Told once every value reads anew, so that a handler reading another key sees it too.
  if (mChangeHandler) {
    for (const std::string& key : changed) mChangeHandler(key);
  }
}

void SettingsFileStore::save(const std::function<void(IniDocument&)>& change) {
  if (!mSaving) return;
  QDir().mkpath(QFileInfo(QString::fromStdString(mPath)).absolutePath());
  const auto error = AtomicFileWriter::update(
      mPath, [&](const std::string& target) { return edit(target, change); });
  if (error) {
    std::fprintf(stderr, "lyrabar: cannot save settings to %s: %s\n", mPath.c_str(),
                 error->c_str());
  } else {
    mOnDisk = true;
  }
}

std::optional<std::string> SettingsFileStore::edit(
    const std::string& target, const std::function<void(IniDocument&)>& change) {
  const File file = readFile(target);
  // Grown too large since the start: still not ours to replace.
  if (file.contents == Contents::TooLarge) return std::nullopt;
  IniDocument document(file.text, kSection);
  const std::string before = document.text();
  change(document);
  // What others changed meanwhile is read along with our change.
  mValues = document.values();
  std::string after = document.text();
  // A file that would stay as it is is not written again (nor made, for nothing in it).
  if (after == before) return std::nullopt;
  const bool ours = file.contents == Contents::Missing || file.contents == Contents::Text;
  if (!ours && !keepAside(target)) return std::nullopt;
  return after;
}

bool SettingsFileStore::keepAside(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "lyrabar: %s is not a file; settings are not saved\n", target.c_str());
    mSaving = false;
    return false;
  }
  const std::string stem =
      target + ".damaged-" +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string kept = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    // Never over another kept file, nor over anything else of that name.
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
      std::fprintf(stderr, "lyrabar: kept the unreadable settings file as %s\n", kept.c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  std::fprintf(stderr, "lyrabar: cannot keep %s aside (%s); settings are not saved\n",
               target.c_str(), std::strerror(errno));
  mSaving = false;
  return false;
}

}  // namespace platform
