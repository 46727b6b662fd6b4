// The private temporary folder a fuzz target writes its files in, removed when the target ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzfolder {

// The folder (made on first use under TMPDIR, removed with what it holds at exit).
// The path is never destroyed, so that the removal at exit can still read it.
inline const std::filesystem::path& Get() {
  static const std::filesystem::path* folder = [] {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "qel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return new std::filesystem::path(pattern);
  }();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      std::filesystem::remove_all(*folder, ec);
                                    }) == 0;
  (void)removedAtExit;
  return *folder;
}

// A file of the folder for any name a fuzzed input gives: its last component, every character
// other than letters, digits, '.', '-' and '_' made '_' (so no path leads out of the folder).
inline std::string FileFor(std::string_view iName) {
  const size_t slash = iName.find_last_of('/');
  if (slash != std::string_view::npos) iName.remove_prefix(slash + 1);
  std::string name;
  for (char c : iName.substr(0, 64)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  if (name.empty() || name == "." || name == "..") name = "file";
  return (Get() / name).string();
}

}  // namespace fuzzfolder
