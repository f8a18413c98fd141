#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The location of a file, kept as the path it was made from. Two URLs are equal exactly when
// their paths are the same bytes: nothing is resolved or normalised, so "/a/../b" is not "/b".
class FileURL {
 public:
  static FileURL fileURLWithPath(std::string path) { return FileURL(std::move(path)); }
  // The file a "file:" URL names on this machine ("file:///a%20b" is "/a b"); absent for any
  // other scheme, another host, a relative path or an escape that does not decode.
  static std::optional<FileURL> fileURLWithString(std::string_view url);

  const std::string& path() const { return mPath; }

  bool operator==(const FileURL&) const = default;

 private:
  explicit FileURL(std::string path) : mPath(std::move(path)) {}

  std::string mPath;
};

}  // namespace platform
