// Modules: loading other modules' shared libraries named by QEL_MODULE_PATH; the installed data.
#include "Modules.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <string_view>
#include <system_error>
#include <vector>

#include "ZORBase.h"

namespace fs = std::filesystem;

namespace {
// The libraries an entry stands for: itself, or a folder's lib*.so files in name order.
std::vector<fs::path> EntryLibraries(const fs::path& iEntry) {
  std::error_code ec;
  if (!fs::is_directory(iEntry, ec)) return {iEntry};
  std::vector<fs::path> libraries;
  for (const fs::directory_entry& file : fs::directory_iterator(iEntry, ec)) {
    const std::string name = file.path().filename().string();
    if (name.starts_with("lib") && name.ends_with(".so") && !file.is_directory(ec))
      libraries.push_back(file.path());
  }
  std::sort(libraries.begin(), libraries.end());
  return libraries;
}
}  // namespace

bool LoadModules(std::string& oError) {
  const std::optional<std::string> setting = ZORSwitches::Read().modulePath;
  std::string_view path = setting ? std::string_view(*setting) : std::string_view();
  while (!path.empty()) {
    const size_t colon = path.find(':');
    const std::string_view entry = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    if (entry.empty()) continue;
    // An absolute path, so that dlopen never searches the system's folders for a bare name.
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(entry), ec);
    if (ec) {
      oError = "QEL_MODULE_PATH: cannot resolve " + std::string(entry) + ": " + ec.message();
      return false;
    }
    for (const fs::path& library : EntryLibraries(absolute)) {
      if (dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL)) continue;
      const char* reason = dlerror();
      // The loader's reason names the library.
      oError = std::string("QEL_MODULE_PATH: cannot load a module: ") +
               (reason ? reason : library.string());
      return false;
    }
  }
  return true;
}

fs::path ProgramFolder(const char* iArgv0) {
  std::error_code ec;
  fs::path self = fs::canonical("/proc/self/exe", ec);
  if (ec) self = iArgv0;
  return self.parent_path();
}

fs::path InstalledData(const char* iArgv0) {
  fs::path data = ProgramFolder(iArgv0).parent_path() / "share" / "qelfea";
  std::error_code ec;
  return fs::is_directory(data, ec) ? data : fs::path();
}

void UseInstalledCatalogs(const char* iArgv0) {
  const fs::path data = InstalledData(iArgv0);
  std::error_code ec;
  if (data.empty() || ZORSwitches::Read().resourcePath || !fs::is_directory(data / "resources", ec))
    return;
  ::setenv("QEL_RESOURCE_PATH", (data / "resources").c_str(), 0);
}
