// One row of a table frame's view: the cells of one row number of a component's table, each a
// knowledge parameter refreshed from the table whenever the view reads it. The view reaches the
// cells through the properties "Id", "Column1".."Column35" and "Column1_WithTooltip"..
// published by fctCreateQELFeaBCTableModelRowSYPMetaClassBuilder.
#pragma once

#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORFmt.h"

// The 35 cells of a row, for the one-line forwarders.
// clang-format off
#define QELFEA_TABLE_ROW_CELLS_1_35(X) \
  X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) \
  X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) \
  X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35)
// clang-format on

#define QELFEA_TABLE_ROW_CELL_ACCESSORS(N) \
  ZORINveParm* GetColumn##N() {            \
    return GetColumnParm(N);               \
  }                                        \
  void SetColumn##N(ZORINveParm* ipParm) { \
    SetColumnParm(N, ipParm);              \
  }                                        \
  int GetColumn##N##_WithTooltip() const { \
    return 0;                              \
  }

class ZORVidPropertyMetaClass;

class QELFeaBCTableModelRow : public ZORFmtVidTableItemBase {
  ZOR_DECLARE_CLASS(QELFeaBCTableModelRow)
 public:
  // iFlag: the cells are editable (the table frames pass TRUE).
  QELFeaBCTableModelRow(ZORISimBCTable_var& iTable, unsigned char iFlag);
  ~QELFeaBCTableModelRow() override;

  //@{
  // The shown id and the row number.
  ZORUnicodeString GetId() const;
  int GetIndex() const { return _index; }
  //@}
  // The shown id; when it reads as one decimal integer it also becomes the row number and the
  // change of "Id" is announced.
  void SetId(const ZORUnicodeString& iId);
  // Moves the row number by iShift; a result below 1 is refused (E_FAIL, nothing changed).
  [[nodiscard]] HRESULT UpdateIndex(int iShift);

  // Cell iColIndex (1.._maxNumCols) refreshed from the table; no reference added. E_FAIL,
  // oParm untouched, outside the cells.
  [[nodiscard]] virtual HRESULT GetColumnData(int iColIndex, ZORINveParm*& oParm);
  // Sets cell iColIndex and the table column it shows (iTableColIndex; below 1: the column of
  // the same number).
  [[nodiscard]] virtual HRESULT SetColumnData(int iColIndex, ZORINveParm* piParm,
                                              int iTableColIndex);
  // The cell as it is, not refreshed; no reference added.
  [[nodiscard]] HRESULT GetDisplayedColumnData(int iColIndex, ZORINveParm*& oParm) const;
  // The number of cells the row offers.
  int GetMaxColumns() const { return _maxNumCols; }

  QELFEA_TABLE_ROW_CELLS_1_35(QELFEA_TABLE_ROW_CELL_ACCESSORS)

 protected:
  // The cell refreshed from the table (null when empty). The position is not checked.
  ZORINveParm* GetColumnParm(int iColIndex);
  // Replaces the cell's parameter (null empties it), holding one reference.
  void SetColumnParm(int iColIndex, ZORINveParm* ipParm);
  // The number of cells; only a larger number adds cells, a smaller one lowers the bound.
  void SetMaxColumns(int iCount);

  // Adds the properties "Column<N>" and "Column<N>_WithTooltip" for N = iFirst..iLast, and
  // "Id", to a meta-class of this class or a derived one.
  static void AddCellProperties(ZORVidPropertyMetaClass& ioMeta, int iFirst, int iLast);
  friend ZORBaseUnknown* fctCreateQELFeaBCTableModelRowSYPMetaClassBuilder();
  friend ZORBaseUnknown* fctCreateQELFeaMaterialTableRowSYPMetaClassBuilder();

 private:
  // A cell: its parameter (one reference) and the table column it shows (0: the column of the
  // cell's own number). Cells are stored up to the last one set; later ones read empty.
  struct Cell {
    ZORINveParm* parm = nullptr;
    int tableColumn = 0;
  };
  bool IsCell(int iColIndex) const { return iColIndex > 0 && iColIndex <= _maxNumCols; }

  ZORISimBCTable_var _spBCTable;
  int _maxNumCols = 0;
  int _index = 0;
  ZORUnicodeString _id;  // the shown id when it was set as a text, else the row number
  bool _idIsText = false;
  std::vector<Cell> _cells;
};
ZOR_DECLARE_VAR(QELFeaBCTableModelRow)

// "QELFeaBCTableModelRowSYPMetaClassBuilder": a new ZORVidPropertyMetaClass (one reference).
ZORBaseUnknown* fctCreateQELFeaBCTableModelRowSYPMetaClassBuilder();
