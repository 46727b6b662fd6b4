// The import both table frames share: which file column goes to which shown column, the checks
// of every value, and a write of all the shown columns or of none.
#pragma once

#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"

// One data column the panel shows, in the panel's order.
struct QELFeaImportTarget {
  int tableColumn = 0;     // the table column it shows; outside the table: read, never written
  bool written = true;     // false: read but not written (beyond the frame's column count)
  ZORString attrName;      // the column's attribute name
  ZORUnicodeString title;  // its title ("Young's modulus (MPa)"); may be empty
};

struct QELFeaImportOptions {
  bool reportInformation = true;  // information lines in the report
  bool anyMessageFails = false;   // every message, whatever its kind, refuses the import
};

struct QELFeaImportOutcome {
  ZORUnicodeString report;      // the messages, one per line, each ended by "\n"
  bool onlyInformation = true;  // the report holds information lines only (or nothing)
};

// Imports iPath into the columns iTargets show. File columns go by position unless the file's
// header names the shown columns (their attribute names or titles, case and units ignored): then
// by name, every named file column having to match one. A column without a unit is read in the
// unit its table column shows. Integer columns take whole numbers (within 0.001) that fit an int.
// S_OK once every written column holds its file column; E_FAIL with the reasons in the report,
// the table then left exactly as it was. Columns not shown keep their values.
HRESULT QELFeaImportTableFile(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                              const std::vector<QELFeaImportTarget>& iTargets,
                              const QELFeaImportOptions& iOptions, QELFeaImportOutcome& oOutcome);
