// The semicolon text a table is exported as: a header of "Name (unit)" fields, then one line per
// row of the longest column, each value converted into its column's unit and written as "%g".
#pragma once

#include <string>

#include "ZORBase.h"
#include "ZORFeature.h"

// Writes iTable to iPath through a temporary file renamed over the target once complete, so a
// failure leaves an existing file as it was. A column whose magnitude or unit text is unknown
// is written unconverted; empty cells and rows past a column's end are empty fields. E_FAIL
// with a reason when the table is inconsistent (names and columns differ in number) or the
// file cannot be written. S_FALSE when the person cancelled its progress (ZORProgressScope):
// nothing is written.
// iExact: each value as QELFeaExactText writes it, same header.
[[nodiscard]] HRESULT QELFeaWriteTableText(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                                           std::string& oError, bool iExact = false);

// The value in iUnit that converts back to exactly iStored (the converted value or one of its
// nearest neighbours), else the converted value: its shortest text reads back to iStored.
double QELFeaExactInUnit(const ZORINveUnit& iUnit, double iStored);

// The shortest text of iStored in iUnit (null: unconverted) that reads back to iStored: in a
// unit that is a power of ten of the stored one, the stored value's shortest digits with the
// decimal exponent moved (exact when read from the text, as the importer and the paste do);
// in another unit the shortest text of QELFeaExactInUnit.
std::string QELFeaExactText(const ZORINveUnit* iUnit, double iStored);
