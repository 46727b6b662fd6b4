// Host catalogs: message catalogs and resource catalogs, looked up by catalog name and key.
//
// Message catalogs hold user texts; resource catalogs hold settings such as icon names, colours and
// layout flags.
//
// A catalog named C is read, on its first use, from the file "C.catnls" (messages) or
// "C.catrsc" (resources) in the first resource folder that holds it. The folders come from
// the environment variable QEL_RESOURCE_PATH (folders separated by ':'), or, when it is not
// set, from the bundled examples/resources of the source tree.
//
// File format, one definition per line, UTF-8:
//
//   // a comment line
//   Key = "text";          // a trailing comment
//   Other.Key = "say \"hi\"\nsecond line";
//
// A key is a run of characters other than blanks, '=', '"', ';' and "//". The text is one
// double-quoted string with the escapes \" \\ \n \t; the final ';' may be left out. A line
// that breaks these rules is reported (file and line, see ZORCatalogStore::GetErrors) and
// skipped; the rest of the file and every other catalog keep working. When a key is defined
// twice in one file, the first definition wins and the second is reported.
//
// Message texts take parameters: "/p1", "/p2", ... stand for the first, second, ... parameter
// (the longest run of digits after "/p" is the number). Placeholders without a matching
// parameter stay as written; parameter texts are inserted as they are, never re-scanned.
//
// Definitions made in memory (DefineMessage, DefineResource) take precedence over files.
#pragma once

#include <string>
#include <vector>

#include "ZORBase.h"

class ZORMsgCatalog {
 public:
  // The text of iKey in catalog iCatalog with the iParamCount parameters of iParams
  // substituted; iDefault (with the parameters substituted likewise) when the key is missing.
  static ZORUnicodeString BuildMessage(const ZORString& iCatalog, const ZORString& iKey,
                                       const ZORUnicodeString* iParams = nullptr,
                                       int iParamCount = 0,
                                       const ZORUnicodeString& iDefault = ZORUnicodeString());
  static bool HasMessage(const ZORString& iCatalog, const ZORString& iKey);
  static void DefineMessage(const ZORString& iCatalog, const ZORString& iKey,
                            const ZORUnicodeString& iText);
};

class ZORRscCatalog {
 public:
  // Non-zero when the key exists, its value then in oValue; otherwise oValue is unchanged.
  static int BuildResource(const ZORString& iCatalog, const ZORString& iKey, ZORString& oValue);
  // The same with the iParamCount parameters of iParams substituted as in messages; when the
  // key is missing oValue becomes iDefault (substituted likewise) and the answer is 0.
  static int BuildResource(const ZORString& iCatalog, const ZORString& iKey, ZORString& oValue,
                           const ZORUnicodeString* iParams, int iParamCount,
                           const ZORString& iDefault = ZORString());
  static void DefineResource(const ZORString& iCatalog, const ZORString& iKey,
                             const ZORString& iValue);
};

// A problem found while reading a catalog file. Line 0 means the file as a whole.
struct ZORCatalogError {
  std::string file;
  int line = 0;
  std::string message;
  // "file:line: message"
  std::string ToString() const;
};

class ZORCatalogStore {
 public:
  // Forgets in-memory definitions, loaded files and recorded errors (for tests).
  static void Reset();
  // The folders searched for catalog files, in search order.
  static std::vector<std::string> GetResourceFolders();
  // Problems found in the catalog files read so far, in the order found. Each one is also
  // printed once on stderr when it is found.
  static const std::vector<ZORCatalogError>& GetErrors();
  static void ClearErrors();

  // Substitutes "/pN" placeholders of iText by iParams[N-1] (see the header comment).
  static std::string SubstituteParameters(const std::string& iText, const ZORUnicodeString* iParams,
                                          int iParamCount);
};
