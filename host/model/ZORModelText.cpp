// Text helpers of model files: UTF-8 validation, lines, reading and saving files.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "ZORModelJson_p.h"
#include "ZORSystem.h"

namespace zormodel {

bool IsValidUtf8From(std::string_view iText, size_t iFrom, size_t& oBad) {
  for (size_t i = iFrom; i < iText.size();) {
    if (i + 8 <= iText.size()) {  // eight ASCII bytes at a time
      uint64_t block = 0;
      std::memcpy(&block, iText.data() + i, 8);
      if ((block & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(iText[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = ZORUtf8SequenceLength(iText, i);
    if (n == 0) {
      oBad = i;
      return false;
    }
    i += n;
  }
  return true;
}

int LineOf(std::string_view iText, size_t iOffset) {
  iOffset = std::min(iOffset, iText.size());
  return 1 + static_cast<int>(std::count(iText.begin(), iText.begin() + iOffset, '\n'));
}

namespace {
// From this size on the text goes into pages faulted in by the one mmap call (MAP_POPULATE):
// a heap buffer, fresh pages in a process that has just started, would take a fault per page.
constexpr size_t kMappedFrom = size_t{1} << 20;

// Reads from fd until end of file or until iRoom bytes are in; the bytes read, or -1.
ssize_t ReadInto(int fd, char* oBuffer, size_t iRoom) {
  size_t done = 0;
  while (done < iRoom) {
    const ssize_t n = ::read(fd, oBuffer + done, iRoom - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Appends the rest of fd to ioText; false on a read error (errno set).
bool AppendRest(int fd, std::string& ioText) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ReadInto(fd, buffer, sizeof buffer);
    if (n < 0) return false;
    ioText.append(buffer, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < sizeof buffer) return true;
  }
}

// Whether iMode is a regular file's; otherwise false with the reason in oError.
bool IsRegularFile(mode_t iMode, const std::string& iPath, std::string& oError) {
  if (S_ISREG(iMode)) return true;
  std::string reason = "it is not a regular file";
  if (S_ISDIR(iMode)) reason = std::strerror(EISDIR);
  if (S_ISFIFO(iMode)) reason = "it is a named pipe, not a regular file";
  if (S_ISCHR(iMode)) reason = "it is a character device, not a regular file";
  if (S_ISBLK(iMode)) reason = "it is a block device, not a regular file";
  if (S_ISSOCK(iMode)) reason = "it is a socket, not a regular file";
  oError = iPath + ": cannot read the file: " + reason;
  return false;
}
}  // namespace

FileText::~FileText() {
  if (_mapped) ::munmap(_mapped, _capacity);
}

bool ReadFile(const std::string& iPath, FileText& oText, std::string& oError) {
  // Only a regular file (or a link to one) is read: a pipe or a device would block the open or
  // never end. It is told before opening, so that no device is opened, and again on the open
  // file, which cannot have been replaced; the open does not wait for a pipe's writer.
  struct stat info {};
  if (::stat(iPath.c_str(), &info) != 0) {
    oError = iPath + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  if (!IsRegularFile(info.st_mode, iPath, oError)) return false;
  const int fd = ::open(iPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    oError = iPath + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  if (::fstat(fd, &info) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    oError = iPath + ": cannot read the file: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!IsRegularFile(info.st_mode, iPath, oError)) {
    ::close(fd);
    return false;
  }
  const size_t size = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
  bool ok = true;
  void* pages = size >= kMappedFrom ? ::mmap(nullptr, size + 1, PROT_READ | PROT_WRITE,
                                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
                                    : MAP_FAILED;
  if (pages != MAP_FAILED) {
    oText._mapped = static_cast<char*>(pages);
    oText._capacity = size + 1;
    const ssize_t n = ReadInto(fd, oText._mapped, size);
    ok = n >= 0;
    if (ok) oText._size = static_cast<size_t>(n);
    char probe = 0;
    const ssize_t more = ok && oText._size == size ? ReadInto(fd, &probe, 1) : 0;
    ok = ok && more >= 0;
    if (ok && more == 1) {
      // The file grew since it was measured: the rest goes on the heap.
      oText._small.assign(oText._mapped, oText._size);
      oText._small += probe;
      ::munmap(oText._mapped, oText._capacity);
      oText._mapped = nullptr;
      ok = AppendRest(fd, oText._small);
    } else if (ok) {
      oText._mapped[oText._size] = '\0';  // zeroed pages already; written for the reader
    }
  } else {
    oText._small.clear();
    oText._small.reserve(size);
    ok = AppendRest(fd, oText._small);
  }
  const int error = errno;
  ::close(fd);
  if (!ok) {
    oError = iPath + ": cannot read the file: " + std::strerror(error);
    return false;
  }
  return true;
}

bool WriteFileSafely(const std::string& iPath, std::string_view iText, std::string& oError) {
  ZORSysReplacingFile file{ZORUnicodeString(iPath)};
  std::string ignored;  // worded here as the model's other file messages
  if (SUCCEEDED(file.Open(ignored)) && SUCCEEDED(file.Write(iText, ignored)) &&
      SUCCEEDED(file.Commit(ignored)))
    return true;
  oError = ReplacingFileError(iPath, file);
  return false;
}

std::string ReplacingFileError(const std::string& iPath, const ZORSysReplacingFile& iFile) {
  const char* what = iFile.GetFailedStep() == ZORSysReplacingFile::Step::Create
                         ? "cannot create a temporary file beside it"
                         : "cannot write the file";
  std::string error = iPath + ": " + what;
  if (iFile.GetSystemError() != 0)
    error += std::string(": ") + std::strerror(iFile.GetSystemError());
  return error;
}

}  // namespace zormodel
