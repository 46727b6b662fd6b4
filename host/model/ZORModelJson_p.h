// Helpers shared by the JSON model reader and writer (not part of the component's interface).
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ZORModel;
class ZORBCTableComponent;
class ZORSysReplacingFile;

namespace zormodel {

// IsValidUtf8 from iFrom on, the bytes before it being ASCII.
bool IsValidUtf8From(std::string_view iText, size_t iFrom, size_t& oBad);

// True when iText is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF); oBad is then untouched, else the byte offset of the first bad sequence. Most texts
// of a model are short and ASCII: those are told here, without a call.
inline bool IsValidUtf8(std::string_view iText, size_t& oBad) {
  for (size_t i = 0; i < iText.size(); ++i)
    if (static_cast<unsigned char>(iText[i]) >= 0x80) return IsValidUtf8From(iText, i, oBad);
  return true;
}

// The 1-based line of a byte offset of iText.
int LineOf(std::string_view iText, size_t iOffset);

// The bytes of a file, followed by a NUL. A large file goes into anonymous pages faulted in
// by one call: a heap buffer of that size would be fresh pages, each faulted on first touch.
class FileText {
 public:
  FileText() = default;
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  // The text without the NUL that follows it.
  std::string_view View() const { return _mapped ? std::string_view(_mapped, _size) : _small; }

 private:
  friend bool ReadFile(const std::string&, FileText&, std::string&);
  std::string _small;
  char* _mapped = nullptr;  // _capacity bytes, or null when the text is in _small
  size_t _capacity = 0;
  size_t _size = 0;
};

// Reads a whole file; false with "path: reason" (the system's reason) in oError.
bool ReadFile(const std::string& iPath, FileText& oText, std::string& oError);

// Writes iText to a temporary file beside iPath (the target of a symbolic link), flushes it to
// disk and renames it over the file, which keeps its permissions; a failure leaves the file as
// it was. False with "path: reason".
bool WriteFileSafely(const std::string& iPath, std::string_view iText, std::string& oError);

// "path: reason" for a replacing write of iPath that failed, as WriteFileSafely says it.
std::string ReplacingFileError(const std::string& iPath, const ZORSysReplacingFile& iFile);

// Table columns by table and 1-based column.
using ColumnSet = std::set<std::pair<const ZORBCTableComponent*, int>>;

// ZORModel::Compare with the values of iApart's columns (columns of iA) left out: they were
// compared apart.
std::vector<std::string> CompareExceptColumns(const ZORModel& iA, const ZORModel& iB, size_t iLimit,
                                              const ColumnSet& iApart);

}  // namespace zormodel
