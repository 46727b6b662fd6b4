// Host system layer: file output that never leaves a half-written file in place of a good one.
#pragma once

#include <string>
#include <string_view>

#include "ZORBase.h"

// Writes a file by way of a temporary file beside it, renamed over it only by Commit: until
// then, and whatever fails, a file already at the path stays as it was. A file not committed
// is removed when the object goes. Failures answer E_FAIL with a reason in oError.
class ZORSysReplacingFile {
 public:
  explicit ZORSysReplacingFile(const ZORUnicodeString& iPath);
  ~ZORSysReplacingFile();
  ZORSysReplacingFile(const ZORSysReplacingFile&) = delete;
  ZORSysReplacingFile& operator=(const ZORSysReplacingFile&) = delete;

  HRESULT Open(std::string& oError);
  HRESULT Write(std::string_view iText, std::string& oError);
  // Closes the temporary file (a late write error fails here) and renames it over the target;
  // the target keeps the permissions of the file it replaces (new files: 0666 less the umask).
  HRESULT Commit(std::string& oError);

 private:
  HRESULT Fail(const std::string& iWhat, std::string& oError);
  void Discard();

  std::string _path;
  std::string _temporary;
  int _fd = -1;
};
