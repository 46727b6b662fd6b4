// Helpers shared by the JSON model reader and writer (not part of the component's interface).
#pragma once

#include <string>
#include <string_view>

namespace zormodel {

// True when iText is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF); oBad is then untouched, else the byte offset of the first bad sequence.
bool IsValidUtf8(std::string_view iText, size_t& oBad);

// "'text'" for messages; bytes that are not printable ASCII or valid UTF-8 are shown as \xNN,
// and a long text is shortened.
std::string Quote(std::string_view iText);

// The 1-based line of a byte offset of iText.
int LineOf(std::string_view iText, size_t iOffset);

// Reads a whole file; false with "path: reason" (the system's reason) in oError.
bool ReadFile(const std::string& iPath, std::string& oText, std::string& oError);

// Writes iText to a temporary file beside iPath (the target of a symbolic link), flushes it to
// disk and renames it over the file, which keeps its permissions; a failure leaves the file as
// it was. False with "path: reason".
bool WriteFileSafely(const std::string& iPath, std::string_view iText, std::string& oError);

}  // namespace zormodel
