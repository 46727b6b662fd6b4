// What both table frames do alike: column titles, the table change of an added row, and the
// import and export file dialog.
#pragma once

#include "ZORBase.h"
#include "ZORFeature.h"

// The title of the data column showing iAttrName: the "Title" of the column's object in the
// component's "Values" list, else (for a column name) the label key "<grandparent>.<name>.Label"
// when iWithGrandparentKey, then "<name>.Label"; the unit in parentheses when both are known.
ZORUnicodeString QELFeaTableColumnTitle(ZORISimBCTable* iTable, const ZORString& iAttrName,
                                        const ZORListValZORString& iColumnAttrNames,
                                        const ZORISpecObject_var& iEntity,
                                        bool iWithGrandparentKey);

// Adds a row below row iRow of every column: a copy of value iRow after it, or, in a column
// shorter than iRow, empty values up to iRow + 1. Stops at the first refused write.
HRESULT QELFeaInsertTableRowCopy(ZORISimBCTable* iTable, int iRow);

// The import (iImport) or export file dialog, parented to the current layout and named with
// the text of "FileOpenLabel"; true with the chosen path, false when the user cancelled.
// Import offers every format read first, then each; export the semicolon text, then the
// full-precision one (oExact when chosen).
bool QELFeaAskForTableFile(bool iImport, ZORUnicodeString& oPath, bool* oExact = nullptr);
