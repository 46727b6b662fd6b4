// Table models whose rows are made when a view first reads them: a position of the model is a
// row number until then, so a model of a million rows costs a pointer per row, and the model
// drops rows read long ago that nothing holds (see ZORFmtVidListModel).
#pragma once

#include <functional>

#include "ZORFmt.h"

class QELFeaBCTableModelRow;

// Makes the model row of a row number (1-based), with one reference; null when it cannot.
using QELFeaTableRowMaker = std::function<QELFeaBCTableModelRow*(int iRowNumber)>;

// iModel makes the row of position p (0-based) as iMake(p + 1) when it is first read; the
// row at position p always has the number p + 1 (the model's rows are in row order).
void QELFeaMakeRowsWhenRead(ZORFmtVidListModel* iModel, QELFeaTableRowMaker iMake);

// Releases a model whose maker must not run any more (its frame is going away or has a new
// model; a view may still hold the old one). Its positions without a row stay empty.
void QELFeaReleaseRowModel(ZORFmtVidListModel*& ioModel);
