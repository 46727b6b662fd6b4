// Text helpers of model files: UTF-8 validation, quoting for messages, lines, reading files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ZORModelJson_p.h"

namespace zormodel {

namespace {
// Length of the UTF-8 sequence starting at iText[i] (0 when it is not well-formed).
size_t SequenceLength(std::string_view iText, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(iText[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // overlong
    if (c == 0xED) high = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;   // overlong
    if (c == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (i + n > iText.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}
}  // namespace

bool IsValidUtf8(std::string_view iText, size_t& oBad) {
  for (size_t i = 0; i < iText.size();) {
    if (static_cast<unsigned char>(iText[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = SequenceLength(iText, i);
    if (n == 0) {
      oBad = i;
      return false;
    }
    i += n;
  }
  return true;
}

std::string Quote(std::string_view iText) {
  constexpr size_t kShown = 80;
  std::string quoted = "'";
  for (size_t i = 0; i < iText.size() && i < kShown;) {
    const unsigned char c = static_cast<unsigned char>(iText[i]);
    const size_t n = c < 0x80 ? (c >= 0x20 && c != 0x7F ? 1 : 0) : SequenceLength(iText, i);
    if (n == 0) {
      static const char kHex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 15];
      ++i;
    } else {
      quoted.append(iText.substr(i, n));
      i += n;
    }
  }
  if (iText.size() > kShown) quoted += "...";
  return quoted + "'";
}

int LineOf(std::string_view iText, size_t iOffset) {
  iOffset = std::min(iOffset, iText.size());
  return 1 + static_cast<int>(std::count(iText.begin(), iText.begin() + iOffset, '\n'));
}

bool ReadFile(const std::string& iPath, std::string& oText, std::string& oError) {
  const int fd = ::open(iPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    oError = iPath + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    oError = iPath + ": cannot read the file: " + std::strerror(EISDIR);
    return false;
  }
  oText.clear();
  if (info.st_size > 0) oText.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      oError = iPath + ": cannot read the file: " + std::strerror(error);
      return false;
    }
    if (n == 0) break;
    oText.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

namespace {
bool WriteAll(int iFd, std::string_view iText) {
  while (!iText.empty()) {
    const ssize_t n = ::write(iFd, iText.data(), iText.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    iText.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string Failed(const std::string& iPath, const char* iWhat, int iError) {
  return iPath + ": " + iWhat + ": " + std::strerror(iError);
}

// The permissions a new file gets from the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
}  // namespace

bool WriteFileSafely(const std::string& iPath, std::string_view iText, std::string& oError) {
  std::string target = iPath;
  if (char* real = ::realpath(iPath.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  struct stat info {};
  const mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : NewFileMode();
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    oError = Failed(iPath, "cannot create a temporary file beside it", errno);
    return false;
  }
  int error = 0;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, iText) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    oError = Failed(iPath, "cannot write the file", error);
    return false;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // the rename itself reaches the disk
    ::close(dir);
  }
  return true;
}

}  // namespace zormodel
