// The keyboard of views of cells: the current cell, the selected range and the edit in progress.
#include <algorithm>

#include "ZORFmt.h"

// Orders the ends on each axis separately, because the corner may lie above or left of the current
// cell: current (5,1) with corner (2,3) gives first (2,1) and last (5,3). It does not test
// HasCurrent; the methods that call it do so first.
void ZORFmtViewCursor::GetRange(Cell& oFirst, Cell& oLast) const {
  oFirst = {std::min(_current.row, _corner.row), std::min(_current.column, _corner.column)};
  oLast = {std::max(_current.row, _corner.row), std::max(_current.column, _corner.column)};
}

// The rows come in ascending order. An empty list means there is no current cell, since a
// selection covers at least the current row.
ZORRawCollint ZORFmtViewCursor::GetRangeRows() const {
  ZORRawCollint rows;
  if (!HasCurrent()) return rows;
  Cell first, last;
  GetRange(first, last);
  for (int row = first.row; row <= last.row; ++row) rows.Append(row);
  return rows;
}

bool ZORFmtViewCursor::GetCurrentCell(int& oRow, int& oColumn) const {
  if (!HasCurrent()) return false;
  oRow = _current.row;
  oColumn = _current.column;
  return true;
}

bool ZORFmtViewCursor::GetSelectedCells(int& oFirstRow, int& oFirstColumn, int& oLastRow,
                                        int& oLastColumn) const {
  if (!HasCurrent()) return false;
  Cell first, last;
  GetRange(first, last);
  oFirstRow = first.row, oFirstColumn = first.column;
  oLastRow = last.row, oLastColumn = last.column;
  return true;
}

// Both cells are tested before anything changes, so a refusal leaves the selection and the edit as
// they were. Rows count from 0, and both column bounds are inclusive.
bool ZORFmtViewCursor::SelectWithin(Cell iCurrent, Cell iCorner, const View& iView) {
  auto inside = [&](Cell iCell) {
    return iCell.row >= 0 && iCell.row < iView.rows && iCell.column >= iView.firstColumn &&
           iCell.column <= iView.lastColumn;
  };
  if (!inside(iCurrent) || !inside(iCorner)) return false;
  Select(iCurrent, iCorner);
  return true;
}

// Drops an edit in progress without storing it, and checks no bounds; SelectWithin is the checked
// way in.
void ZORFmtViewCursor::Select(Cell iCurrent, Cell iCorner) {
  _current = iCurrent;
  _corner = iCorner;
  _editing = false;
  _editText = ZORUnicodeString();
}

void ZORFmtViewCursor::Clamp(const View& iView) {
  if (!HasCurrent()) return;
  // std::clamp needs a low bound no greater than the high one, so a view without rows or columns
  // has to leave before the cells are clamped.
  if (iView.rows <= 0 || iView.lastColumn < iView.firstColumn) return Reset();
  auto clamp = [&](Cell& ioCell) {
    ioCell.row = std::clamp(ioCell.row, 0, iView.rows - 1);
    ioCell.column = std::clamp(ioCell.column, iView.firstColumn, iView.lastColumn);
  };
  clamp(_current);
  clamp(_corner);
}

// True means the cursor may move on: nothing was being edited, the view has no commit callback, or
// the callback accepted the text.
bool ZORFmtViewCursor::Commit(const View& iView) {
  if (!_editing) return true;
  // The edit ends before the callback runs, so a refused text is dropped as well, and a callback
  // that asks this cursor finds no edit open.
  _editing = false;
  const ZORUnicodeString text = std::move(_editText);
  _editText = ZORUnicodeString();
  return !iView.commit || iView.commit(_current.row, _current.column, text);
}

// Needs a view with at least one row and one column, which Key has checked. Answers Moved even
// when the cell ends where it began.
ZORFmtViewCursor::Outcome ZORFmtViewCursor::MoveBy(int iRows, int iColumns, bool iWrap,
                                                   bool iExtend, const View& iView) {
  // Extending moves the corner alone; the current cell stays as the anchor of the range.
  Cell& moved = iExtend ? _corner : _current;
  Cell next{moved.row + iRows, moved.column + iColumns};
  // With columns 1 to 4, Tab from (2,4) reaches (2,5) and becomes (3,1); Backtab from (3,1)
  // reaches (3,0) and becomes (2,4).
  if (iWrap && next.column > iView.lastColumn) next = {next.row + 1, iView.firstColumn};
  if (iWrap && next.column < iView.firstColumn) next = {next.row - 1, iView.lastColumn};
  // Past the first or last cell the cursor stays where it is.
  if (iWrap && (next.row < 0 || next.row >= iView.rows)) next = moved;
  // Stops the moves that do not wrap at the edges: Up from row 0 gives -1 and comes back to 0.
  next.row = std::clamp(next.row, 0, iView.rows - 1);
  next.column = std::clamp(next.column, iView.firstColumn, iView.lastColumn);
  moved = next;
  // A plain move collapses the range onto the new cell.
  if (!iExtend) _corner = _current;
  return Outcome::Moved;
}

ZORFmtViewCursor::Outcome ZORFmtViewCursor::Key(ZORVidKey iKey, const View& iView) {
  if (iView.rows <= 0 || iView.lastColumn < iView.firstColumn) return Outcome::None;
  if (!HasCurrent()) {
    // The first key gives the view its current cell: the first data cell.
    if (iKey == ZORVidKey::Delete || iKey == ZORVidKey::Escape || iKey == ZORVidKey::CtrlEnter ||
        iKey == ZORVidKey::CtrlShiftEnter)
      return Outcome::None;
    // The key is used up by placing the cell, so a first Down ends on row 0, not on row 1.
    Select({0, iView.firstColumn}, {0, iView.firstColumn});
    return Outcome::Moved;
  }
  switch (iKey) {
    case ZORVidKey::Escape:
      if (_editing) {
        _editing = false;
        _editText = ZORUnicodeString();
        return Outcome::Edited;
      }
      // Escape works in steps: one press drops the edit, the next collapses the range, and a
      // further one does nothing.
      if (_corner.row == _current.row && _corner.column == _current.column) return Outcome::None;
      _corner = _current;
      return Outcome::Moved;
    case ZORVidKey::F2:
      // A view without an editable callback is read-only.
      if (_editing || !iView.editable || !iView.editable(_current.row, _current.column))
        return Outcome::None;
      _editing = true;
      _editText = iView.text ? iView.text(_current.row, _current.column) : ZORUnicodeString();
      return Outcome::Edited;
    case ZORVidKey::Delete:
      // Handed over only outside an edit, so that the caller does not act on the cells while a
      // text is being entered.
      return _editing ? Outcome::None : Outcome::HandOver;
    default:
      break;
  }
  // Every other key stores the edit first; a refused text keeps the cell current.
  if (!Commit(iView)) return Outcome::Edited;
  switch (iKey) {
    case ZORVidKey::Enter:
      return MoveBy(1, 0, false, false, iView);
    case ZORVidKey::Tab:
      return MoveBy(0, 1, true, false, iView);
    case ZORVidKey::Backtab:
      return MoveBy(0, -1, true, false, iView);
    case ZORVidKey::Up:
      return MoveBy(-1, 0, false, false, iView);
    case ZORVidKey::Down:
      return MoveBy(1, 0, false, false, iView);
    case ZORVidKey::Left:
      return MoveBy(0, -1, false, false, iView);
    case ZORVidKey::Right:
      return MoveBy(0, 1, false, false, iView);
    case ZORVidKey::ShiftUp:
      return MoveBy(-1, 0, false, true, iView);
    case ZORVidKey::ShiftDown:
      return MoveBy(1, 0, false, true, iView);
    case ZORVidKey::ShiftLeft:
      return MoveBy(0, -1, false, true, iView);
    case ZORVidKey::ShiftRight:
      return MoveBy(0, 1, false, true, iView);
    default:
      return Outcome::HandOver;  // CtrlEnter, CtrlShiftEnter
  }
}

// The first text typed replaces the cell's content, where F2 starts from the existing text; later
// texts are appended, so "1" and then "2" give "12".
ZORFmtViewCursor::Outcome ZORFmtViewCursor::Type(const ZORUnicodeString& iText, const View& iView) {
  if (!HasCurrent() || !iView.editable || !iView.editable(_current.row, _current.column))
    return Outcome::None;
  if (_editing) {
    _editText = _editText + iText;
  } else {
    _editing = true;
    _editText = iText;
    // Commit writes the current cell alone, so the range shrinks to the cell being edited.
    _corner = _current;
  }
  return Outcome::Edited;
}

void ZORFmtViewCursor::Describe(std::vector<std::string>& oFields,
                                const std::function<std::string(int)>& iColumnName) const {
  if (!HasCurrent()) return;
  auto cell = [&](const Cell& iCell) {
    // Rows are shown from 1, so row 0 reads "1"; the column number goes to iColumnName unchanged.
    return std::to_string(iCell.row + 1) + "," + iColumnName(iCell.column);
  };
  oFields.push_back("current=" + cell(_current));
  if (_corner.row != _current.row || _corner.column != _current.column) {
    Cell first, last;
    GetRange(first, last);
    oFields.push_back("cells=" + cell(first) + ":" + cell(last));
  }
  if (_editing) oFields.push_back("editing=" + ZORQuote(_editText.str(), ZORQuoteForm::Dump));
}
