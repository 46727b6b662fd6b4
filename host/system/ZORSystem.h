// Host system layer: file output that never leaves a half-written file in place of a good one,
// and the C allocator's settings for an interactive session.
#pragma once

#include <string>
#include <string_view>

#include "ZORBase.h"

// Writes a file by way of a temporary file beside it, renamed over it only by Commit: until
// then, and whatever fails, a file already at the path stays as it was. A path that is a
// symbolic link writes its target (the link stays; a dangling link creates the file it names,
// and one that cannot be followed, a loop, is refused). A file not committed is removed when the
// object goes. Failures answer E_FAIL with a reason, ending with the system's, in oError;
// GetFailedStep and GetSystemError tell callers that word their own messages what failed.
class ZORSysReplacingFile {
 public:
  enum class Step { None, Target, Create, Write, Replace };
  // Whether Commit waits for the file and the rename to reach the disk (model files), or only
  // guarantees that the target is either the old file or the whole new one (exports, which a
  // user writes again at will and which flushing would slow down several times).
  enum class Durability { Flushed, Replaced };

  explicit ZORSysReplacingFile(const ZORUnicodeString& iPath,
                               Durability iDurability = Durability::Flushed);
  ~ZORSysReplacingFile();
  ZORSysReplacingFile(const ZORSysReplacingFile&) = delete;
  ZORSysReplacingFile& operator=(const ZORSysReplacingFile&) = delete;

  HRESULT Open(std::string& oError);
  HRESULT Write(std::string_view iText, std::string& oError);
  // Flushes the temporary file to disk (Durability::Flushed), closes it (a late write error
  // fails here) and renames it over the target, then flushes the folder so that the rename is on
  // disk too (Flushed). The target
  // keeps the permissions of the file it replaces (new files: 0666 less the umask).
  HRESULT Commit(std::string& oError);

  // The step of the last failure (Target: the path is no regular file or is empty), and its
  // errno value (0 when the system gave none).
  Step GetFailedStep() const { return _failedStep; }
  int GetSystemError() const { return _systemError; }

 private:
  HRESULT Fail(Step iStep, int iError, const std::string& iWhat, std::string& oError);
  void Discard();

  std::string _path;
  Durability _durability;
  std::string _target;  // _path with its symbolic links resolved
  std::string _temporary;
  int _fd = -1;
  Step _failedStep = Step::None;
  int _systemError = 0;
};

// Sets the C allocator for an interactive session; the application calls it once at startup,
// before any thread. Memory that an operation frees is kept for the next operation instead of
// going back to the system: by default the C library maps large blocks afresh and gives a
// freed top of the heap back, so that each operation on a large panel or model faults the
// same pages in again (about 1,400 page faults per ordering of a 10,000-attribute frame). The
// process keeps its peak heap. Does nothing with other C libraries.
void ZORSysKeepFreedMemory();
