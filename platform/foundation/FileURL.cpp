#include "platform/foundation/FileURL.h"

namespace platform {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<FileURL> FileURL::fileURLWithString(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  constexpr std::string_view kLocalHost = "localhost";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  if (url.substr(0, kLocalHost.size()) == kLocalHost) url.remove_prefix(kLocalHost.size());
  if (url.empty() || url.front() != '/') return std::nullopt;
  // A query or fragment has no place in a file's name.
  if (url.find_first_of("?#") != std::string_view::npos) return std::nullopt;

  std::string path;
  path.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      path += url[i];
      continue;
    }
    const int high = i + 2 < url.size() ? hexValue(url[i + 1]) : -1;
    const int low = i + 2 < url.size() ? hexValue(url[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    const char decoded = char(high * 16 + low);
    // A NUL would cut the path short wherever it is handed to the system.
    if (decoded == '\0') return std::nullopt;
    path += decoded;
    i += 2;
  }
  return FileURL(std::move(path));
}

}  // namespace platform
