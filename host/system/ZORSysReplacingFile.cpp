// Host system layer: a file written beside its target and renamed over it when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ZORSystem.h"

namespace {
// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
  // umask tells the mask only by replacing it, so it is set to 0 and put back at once. A mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string FolderOf(const std::string& iPath) {
  const size_t slash = iPath.rfind('/');
  return slash == std::string::npos ? "." : iPath.substr(0, slash + 1);
}

// The path a write goes to: the end of the chain of symbolic links at iPath (a dangling link
// gives the path it names, which the write then creates), else iPath itself. Only the last
// name is followed: the folders on the way are the system's to resolve. Answers 0, or the
// errno value of why the chain cannot be followed (ELOOP for a loop): the link then stays.
int LinkTarget(std::string iPath, std::string& oTarget) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(iPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      oTarget = std::move(iPath);
      return 0;
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(iPath.c_str(), link, sizeof link);
    if (length < 0) return errno;
    if (length == 0 || static_cast<size_t>(length) >= sizeof link) return ENAMETOOLONG;
    const std::string next(link, static_cast<size_t>(length));
    const size_t slash = iPath.rfind('/');
    iPath = next[0] == '/' || slash == std::string::npos ? next : iPath.substr(0, slash + 1) + next;
  }
  return ELOOP;
}

// Makes what is already written in the folder (a rename) durable; best effort.
void SyncFolder(const std::string& iFolder) {
  const int dir = ::open(iFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}
}  // namespace

ZORSysReplacingFile::ZORSysReplacingFile(const ZORUnicodeString& iPath, Durability iDurability)
    : _path(iPath.str()), _durability(iDurability) {}

ZORSysReplacingFile::~ZORSysReplacingFile() {
  Discard();
}

// Can run repeatedly: Open, Fail and the destructor all call it, and each member is reset once
// dealt with.
void ZORSysReplacingFile::Discard() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
  if (!_temporary.empty()) ::unlink(_temporary.c_str());
  _temporary.clear();
}

HRESULT ZORSysReplacingFile::Fail(Step iStep, int iError, const std::string& iWhat,
                                  std::string& oError) {
  _failedStep = iStep;
  // iError holds a copy of errno, taken before the close and unlink in Discard can change it.
  _systemError = iError;
  oError = iError != 0 ? iWhat + ": " + std::strerror(iError) : iWhat;
  Discard();
  return E_FAIL;
}

HRESULT ZORSysReplacingFile::Open(std::string& oError) {
  Discard();
  if (_path.empty()) return Fail(Step::Target, 0, "no file was given", oError);
  if (const int error = LinkTarget(_path, _target))
    return Fail(Step::Target, error, "cannot follow the symbolic link " + _path, oError);
  struct stat st;
  if (::stat(_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return Fail(Step::Target, S_ISDIR(st.st_mode) ? EISDIR : 0, _path + " is not a regular file",
                oError);
  const size_t slash = _target.rfind('/');
  std::string pattern = slash == std::string::npos ? "." + _target + ".XXXXXX"
                                                   : _target.substr(0, slash + 1) + "." +
                                                         _target.substr(slash + 1) + ".XXXXXX";
  _fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (_fd < 0) return Fail(Step::Create, errno, "cannot create a file beside " + _path, oError);
  _temporary = pattern;
  return S_OK;
}

HRESULT ZORSysReplacingFile::Write(std::string_view iText, std::string& oError) {
  if (_fd < 0) return Fail(Step::Write, 0, "the file is not open", oError);
  while (!iText.empty()) {
    const ssize_t n = ::write(_fd, iText.data(), iText.size());
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the text, so the loop goes on with the rest. A result of 0
    // sets no errno and is reported as EIO.
    if (n <= 0) return Fail(Step::Write, n == 0 ? EIO : errno, "cannot write " + _path, oError);
    iText.remove_prefix(static_cast<size_t>(n));
  }
  return S_OK;
}

HRESULT ZORSysReplacingFile::Commit(std::string& oError) {
  if (_fd < 0) return Fail(Step::Write, 0, "the file is not open", oError);
  struct stat st;
  // mkostemp creates the file with mode 0600, so the final permissions are set before the rename
  // makes it visible under the target's name.
  const mode_t mode = ::stat(_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
  const bool flushed = _durability == Durability::Flushed;
  if (::fchmod(_fd, mode) != 0 || (flushed && ::fsync(_fd) != 0))
    return Fail(Step::Write, errno, "cannot write " + _path, oError);
  // The descriptor is given up before close, so that Discard, reached through Fail, cannot close
  // the same number twice.
  const int fd = std::exchange(_fd, -1);
  if (::close(fd) != 0) return Fail(Step::Write, errno, "cannot write " + _path, oError);
  if (std::rename(_temporary.c_str(), _target.c_str()) != 0)
    return Fail(Step::Replace, errno, "cannot replace " + _path, oError);
  // The temporary name is gone after the rename; clearing it keeps Discard from unlinking that
  // path later.
  _temporary.clear();
  if (flushed) SyncFolder(FolderOf(_target));
  _failedStep = Step::None;
  _systemError = 0;
  return S_OK;
}
