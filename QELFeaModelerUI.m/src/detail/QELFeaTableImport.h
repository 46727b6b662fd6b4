// The import both table frames share: which file column goes to which shown column, the checks
// of every value, and a write of all the shown columns or of none.
#pragma once

#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORSimTableImporter.h"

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
  bool cancelled = false;       // the person cancelled (preview or progress): nothing changed
};

// The choices of the next import into iTable: those of its last import in this session, else
// all detected.
ZORSimTableImportChoices QELFeaImportChoicesOf(ZORISimBCTable* iTable);
// Remembers iChoices for iTable's next imports, for as long as the table lives.
void QELFeaRememberImportChoices(ZORISimBCTable* iTable, const ZORSimTableImportChoices& iChoices);

// The start of iPath as read with iChoices (the first rows, what was detected), in the unit
// scale of iTable's model.
HRESULT QELFeaPreviewTableFile(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                               const ZORSimTableImportChoices& iChoices,
                               ZORSimTableImportPreview& oPreview);

// Imports iPath into the columns iTargets show. File columns go by position unless the file's
// header names the shown columns (their attribute names or titles, case and units ignored): then
// by name, every named file column having to match one. A column without a unit is read in the
// unit its table column shows. Integer columns take whole numbers (within 0.001) that fit an int.
// The choices are the table's remembered ones (QELFeaImportChoicesOf); with an asker set
// (ZORSimTableImportAsker, the studio's preview) the person sees and changes them first; they
// are remembered for the table's next import. A chosen column mapping replaces the one by names
// or positions. The reading shows progress (ZORProgressScope).
// S_OK once every written column holds its file column; E_FAIL with the reasons in the report,
// the table then left exactly as it was. S_FALSE, with oOutcome.cancelled, when the person
// cancelled the preview or the progress: nothing changed and nothing is to be shown. Columns
// not shown keep their values.
[[nodiscard]] HRESULT QELFeaImportTableFile(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                                            const std::vector<QELFeaImportTarget>& iTargets,
                                            const QELFeaImportOptions& iOptions,
                                            QELFeaImportOutcome& oOutcome);
