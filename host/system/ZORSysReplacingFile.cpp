// Host system layer: a file written beside its target and renamed over it when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ZORSystem.h"

ZORSysReplacingFile::ZORSysReplacingFile(const ZORUnicodeString& iPath) : _path(iPath.str()) {}

ZORSysReplacingFile::~ZORSysReplacingFile() {
  Discard();
}

void ZORSysReplacingFile::Discard() {
  if (_fd >= 0) close(_fd);
  _fd = -1;
  if (!_temporary.empty()) unlink(_temporary.c_str());
  _temporary.clear();
}

HRESULT ZORSysReplacingFile::Fail(const std::string& iWhat, std::string& oError) {
  oError = iWhat + ": " + std::strerror(errno);
  Discard();
  return E_FAIL;
}

HRESULT ZORSysReplacingFile::Open(std::string& oError) {
  Discard();
  if (_path.empty()) {
    oError = "no file was given";
    return E_FAIL;
  }
  struct stat st;
  if (stat(_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    oError = _path + " is not a regular file";
    return E_FAIL;
  }
  std::string pattern = _path + ".XXXXXX";
  _fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (_fd < 0) return Fail("cannot create a file beside " + _path, oError);
  _temporary = pattern;
  return S_OK;
}

HRESULT ZORSysReplacingFile::Write(std::string_view iText, std::string& oError) {
  if (_fd < 0) {
    oError = "the file is not open";
    return E_FAIL;
  }
  while (!iText.empty()) {
    const ssize_t n = ::write(_fd, iText.data(), iText.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot write " + _path, oError);
    iText.remove_prefix(static_cast<size_t>(n));
  }
  return S_OK;
}

HRESULT ZORSysReplacingFile::Commit(std::string& oError) {
  if (_fd < 0) {
    oError = "the file is not open";
    return E_FAIL;
  }
  struct stat st;
  mode_t mode;
  if (stat(_path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(_fd, mode) != 0) return Fail("cannot write " + _path, oError);
  const int fd = _fd;
  _fd = -1;
  if (close(fd) != 0) return Fail("cannot write " + _path, oError);
  if (std::rename(_temporary.c_str(), _path.c_str()) != 0)
    return Fail("cannot replace " + _path, oError);
  _temporary.clear();
  return S_OK;
}
