// Table views and lists in Qt: a QAbstractTableModel over the headless view, reading its screen.
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>
#include <algorithm>

#include "ZORVidQt_p.h"

namespace zorvidqt {

namespace {
// Joins a Qt table widget to a headless view that is either a table or a list. CellView's
// functions find out which kind they hold by a cast and ask it for counts, texts, titles, marks
// and selection, and TableModel answers Qt through them. Edits and pastes go the other way, as
// callbacks run by the model's action. The free functions carry the visible rows, the selection,
// the current cell and the keys between the two sides. Rows count from zero on both sides, but
// columns count from zero in Qt and from one in the view, hence each + 1 and - 1.
QString ToQt(const ZORUnicodeString& iText) {
  return QString::fromStdString(iText.str());
}

// The default returns an empty QVariant, which leaves the cell with Qt's normal background.
QVariant ValidityBrush(ZORFmtListCellValidity iValidity) {
  switch (iValidity) {
    case ZORFmtListCellWarning:
      return QBrush(QColor(255, 236, 170));
    case ZORFmtListCellInvalid:
      return QBrush(QColor(255, 190, 190));
    default:
      return QVariant();
  }
}
}  // namespace

// ---- CellView --------------------------------------------------------------------------------
namespace {
// A cast of a null pointer gives null again, so a view that is gone counts as neither table nor
// list and the callers fall to their last return.
const ZORFmtVidCtlTableView* AsTable(const ZORVidWidget* iView) {
  return dynamic_cast<const ZORFmtVidCtlTableView*>(iView);
}
const ZORFmtVidList* AsList(const ZORVidWidget* iView) {
  return dynamic_cast<const ZORFmtVidList*>(iView);
}
}  // namespace

bool CellView::IsCellView(const ZORVidWidget* iWidget) {
  return AsTable(iWidget) || AsList(iWidget);
}

// A view without a model counts as having no rows, and so does a null or foreign widget.
// TableModel::rowCount relies on this, as it passes GetView() on unchecked.
int CellView::RowCount(const ZORVidWidget* iView) {
  if (auto* table = AsTable(iView)) return table->GetModel() ? table->GetModel()->GetRowCount() : 0;
  if (auto* list = AsList(iView)) return list->GetModel() ? list->GetModel()->GetRowCount() : 0;
  return 0;
}

int CellView::ColumnCount(const ZORVidWidget* iView) {
  if (auto* table = AsTable(iView)) return table->GetColumnCount();
  if (auto* list = AsList(iView)) return list->GetColumnCount();
  return 0;
}

ZORString CellView::ColumnName(const ZORVidWidget* iView, int iColumn) {
  if (auto* table = AsTable(iView)) return table->GetColumnName(iColumn);
  if (auto* list = AsList(iView)) return list->GetColumnName(iColumn);
  return ZORString();
}

ZORUnicodeString CellView::ColumnTitle(const ZORVidWidget* iView, int iColumn) {
  if (auto* table = AsTable(iView)) return table->GetColumnTitle(iColumn);
  if (auto* list = AsList(iView)) return list->GetColumnTitle(iColumn);
  return ZORUnicodeString();
}

ZORUnicodeString CellView::CellText(const ZORVidWidget* iView, int iRow, int iColumn) {
  if (auto* table = AsTable(iView)) return table->GetCellText(iRow, iColumn);
  if (auto* list = AsList(iView)) return list->GetCellText(iRow, iColumn);
  return ZORUnicodeString();
}

// A table answers for itself. A list is asked through its row, by the column's name and the
// position the model gives for that name, not by iColumn.
bool CellView::IsEditable(ZORVidWidget* iView, int iRow, int iColumn) {
  if (auto* table = AsTable(iView)) return table->IsCellEditable(iRow, iColumn);
  if (auto* list = AsList(iView)) {
    // A missing model gives a null row, so the test of row in the return also guards the use of
    // GetModel() after it.
    ZORFmtTreeListRow* row = list->GetModel() ? list->GetModel()->GetRow(iRow) : nullptr;
    const ZORString name = list->GetColumnName(iColumn);
    return row && row->IsCellEditable(list->GetModel()->LocateColumn(name), name);
  }
  return false;
}

// A list works out the mark itself. For a table the row's item is needed as well, and a row
// without an item counts as valid.
ZORFmtListCellValidity CellView::Validity(const ZORVidWidget* iView, int iRow, int iColumn) {
  if (const ZORFmtVidList* list = AsList(iView)) return list->GetCellValidity(iRow, iColumn);
  const ZORFmtVidCtlTableView* table = AsTable(iView);
  ZORFmtVidTableItemBase* item =
      table && table->GetModel() ? table->GetModel()->GetItem(iRow) : nullptr;
  if (!item) return ZORFmtListCellValid;
  // The cell's mark (its item's or the owner's), else the row's.
  ZORFmtListCellValidity validity = table->GetCellValidity(iRow, iColumn);
  // The cell's own mark wins whenever it has one: a Warning on the cell and Invalid on its row
  // shows as Warning.
  return validity != ZORFmtListCellValid ? validity : item->GetCellValidity("");
}

void CellView::SetScreen(ZORVidWidget* iView, int iFirstRow, int iRowCount) {
  if (auto* table = dynamic_cast<ZORFmtVidCtlTableView*>(iView))
    table->SetScreen(iFirstRow, iRowCount);
  else if (auto* list = dynamic_cast<ZORFmtVidList*>(iView))
    list->SetScreen(iFirstRow, iRowCount);
}

// FollowScreen never has a negative first row, so the -1 always differs from it and makes it set
// the screen again.
int CellView::FirstScreenRow(const ZORVidWidget* iView) {
  if (auto* table = AsTable(iView)) return table->GetFirstScreenRow();
  return -1;  // a list does not tell its screen: it is set each time
}

int CellView::ScreenRowCount(const ZORVidWidget* iView) {
  if (auto* table = AsTable(iView)) return table->GetScreenRowCount();
  return 0;
}

// Selected elements are turned into row numbers by the model's Locate, in the order the view's
// selection lists them.
std::vector<int> CellView::SelectedRows(const ZORVidWidget* iView) {
  std::vector<int> rows;
  ZORListValZORBaseUnknown_var elements;
  if (auto* table = AsTable(iView); table && table->GetModel()) {
    table->GetSelection(elements);
    for (const ZORBaseUnknown_var& e : elements)
      rows.push_back(table->GetModel()->Locate(ZORCast<ZORFmtVidTableItemBase>(e.get())));
  } else if (auto* list = AsList(iView); list && list->GetModel()) {
    list->GetSelection(elements);
    for (const ZORBaseUnknown_var& e : elements)
      rows.push_back(list->GetModel()->Locate(ZORCast<ZORFmtTreeListRow>(e.get())));
  }
  // Rows given as -1 are dropped here, since callers build model indexes from these numbers.
  std::erase(rows, -1);
  return rows;
}

// Only a list can say no; a table, and a null view too, counts as allowing several rows.
bool CellView::MultipleSelection(const ZORVidWidget* iView) {
  const ZORFmtVidList* list = AsList(iView);
  return !list || list->GetMultipleSelection();
}

// ---- TableModel ------------------------------------------------------------------------------
TableModel::TableModel(ZORVidWidget* iView, Act iAct, QObject* iParent)
    : QAbstractTableModel(iParent), _view(iView), _act(std::move(iAct)) {}

// The result can be null, and the model then shows an empty table: no rows or columns, empty data
// and no item flags.
ZORVidWidget* TableModel::GetView() const {
  return dynamic_cast<ZORVidWidget*>(_view.Peek());
}

// A valid parent means Qt asks for the children of a cell; a flat table has none, so the answer
// must be 0.
int TableModel::rowCount(const QModelIndex& iParent) const {
  return iParent.isValid() ? 0 : CellView::RowCount(GetView());
}

int TableModel::columnCount(const QModelIndex& iParent) const {
  return iParent.isValid() ? 0 : CellView::ColumnCount(GetView());
}

// A table has one refused cell at a time, found by its row and its column's name rather than the
// column's number. A list has none and yields null.
const ZORFmtVidCtlTableView::RefusedCell* CellView::Refused(const ZORVidWidget* iView, int iRow,
                                                            int iColumn) {
  const ZORFmtVidCtlTableView* table = AsTable(iView);
  if (!table) return nullptr;
  const ZORFmtVidCtlTableView::RefusedCell& refused = table->GetRefusedCell();
  return refused.row == iRow && refused.column == table->GetColumnName(iColumn) ? &refused
                                                                                : nullptr;
}

// The refused cell is looked up first, so its text and colours hide the stored ones. Roles it does
// not handle fall through to the normal answers below.
QVariant TableModel::data(const QModelIndex& iIndex, int iRole) const {
  ZORVidWidget* view = GetView();
  if (!view || !iIndex.isValid()) return QVariant();
  // A refused text stays in its cell, marked, with the reason as its tool tip.
  if (const auto* refused = CellView::Refused(view, iIndex.row(), iIndex.column() + 1)) {
    // The edit role gets the refused text too, so an editor opened again starts from what was
    // typed and not from the stored value.
    if (iRole == Qt::DisplayRole || iRole == Qt::EditRole) return ToQt(refused->text);
    if (iRole == Qt::BackgroundRole) return QBrush(QColor(255, 190, 190));
    if (iRole == Qt::ForegroundRole) return QBrush(QColor(90, 0, 0));
    if (iRole == Qt::ToolTipRole) return ToQt(refused->reason);
    // Seen in a selected row too, where the selection paints over the background.
    if (iRole == Qt::DecorationRole)
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
  }
  if (iRole == Qt::DisplayRole || iRole == Qt::EditRole)
    return ToQt(CellView::CellText(view, iIndex.row(), iIndex.column() + 1));
  if (iRole == Qt::BackgroundRole)
    return ValidityBrush(CellView::Validity(view, iIndex.row(), iIndex.column() + 1));
  return QVariant();
}

// iSection is a row for the vertical header and a column for the horizontal one. Horizontal
// section 0 therefore shows the title of column 1.
QVariant TableModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  ZORVidWidget* view = GetView();
  if (!view || iRole != Qt::DisplayRole) return QVariant();
  if (iOrientation == Qt::Vertical)  // the index column's text, shown as the row header
    return ToQt(CellView::CellText(view, iSection, 1));
  return ToQt(CellView::ColumnTitle(view, iSection + 1));
}

Qt::ItemFlags TableModel::flags(const QModelIndex& iIndex) const {
  ZORVidWidget* view = GetView();
  if (!view || !iIndex.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (CellView::IsEditable(view, iIndex.row(), iIndex.column() + 1)) flags |= Qt::ItemIsEditable;
  return flags;
}

// The action must run its callback before it returns: the callback holds the locals by reference,
// and typed is read right after. If the callback is not run, typed stays false and Qt is told that
// the edit failed.
bool TableModel::setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) {
  ZORVidWidget* view = GetView();
  if (!view || !iIndex.isValid() || iRole != Qt::EditRole) return false;
  const int row = iIndex.row();
  const ZORString column = CellView::ColumnName(view, iIndex.column() + 1);
  const ZORUnicodeString text(iValue.toString().toStdString());
  bool typed = false;
  // The edited cell becomes the current one, as in a spreadsheet.
  _act([&](ZORVidWidget* w) {
    ZORVidUser::SelectCells(w, row, column, row, column);
    return typed = ZORVidUser::TypeCell(w, row, column, text);
  });
  return typed;
}

// A reset makes Qt drop its indexes, selection and current cell, so it suits a change of rows or
// columns. CellsChanged leaves them in place when only contents differ.
void TableModel::Reset() {
  beginResetModel();
  endResetModel();
}

void TableModel::CellsChanged() {
  // An empty model has no last cell to name, so nothing is sent. With 10 rows and 3 columns the
  // signal spans (0, 0) to (9, 2).
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Tells the view which rows are visible in Qt. Visible rows 5 to 24 become first row 5 and count
// 20.
void FollowScreen(QTableView& iTable, ZORVidWidget& ioView) {
  const int rows = iTable.model() ? iTable.model()->rowCount() : 0;
  if (rows == 0) return;
  int first = iTable.rowAt(0);
  // The last pixel inside the viewport is height - 1. When the rows end above it, rowAt gives -1
  // and the last row of the model is taken below.
  int last = iTable.rowAt(iTable.viewport()->height() - 1);
  if (first < 0) first = 0;
  if (last < 0) last = rows - 1;
  const int count = std::max(1, last - first + 1);
  // A table is told only when its screen really changed, so repeated calls with the same rows cost
  // nothing more there.
  if (first != CellView::FirstScreenRow(&ioView) || count != CellView::ScreenRowCount(&ioView))
    CellView::SetScreen(&ioView, first, count);
}

// Needs a model to be set. A title 120 pixels wide gets 144; one 50 wide wants 74 and is raised to
// the header's default size if that is larger. An untitled column gets 48, below the default or
// not.
void FitColumnsToTitles(QTableView& ioTable) {
  QHeaderView* header = ioTable.horizontalHeader();
  const QFontMetrics metrics(header->font());
  for (int c = 0; c < ioTable.model()->columnCount(); ++c) {
    const QString title =
        ioTable.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int wanted = title.isEmpty() ? 48 : metrics.horizontalAdvance(title) + 24;
    header->resizeSection(c, std::max(wanted, title.isEmpty() ? 0 : header->defaultSectionSize()));
  }
}

// Replaces Qt's selection by the view's. One index in column 0 is enough for each row, as the Rows
// flag widens it to the whole row; an empty list clears the selection.
void ShowSelection(const ZORVidWidget& iView, QTableView& oTable) {
  QItemSelectionModel* selection = oTable.selectionModel();
  if (!selection) return;
  QItemSelection rows;
  for (int row : CellView::SelectedRows(&iView))
    rows.select(oTable.model()->index(row, 0), oTable.model()->index(row, 0));
  selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Gives the rows in ascending order but with the current row last: rows 2, 5 and 7 with 5 current
// become 2, 7, 5. If the current row is not selected, the order stays plain.
ZORRawCollint SelectedRows(const QTableView& iTable) {
  std::vector<int> rows;
  for (const QModelIndex& index : iTable.selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  const int current = iTable.currentIndex().row();
  if (auto it = std::find(rows.begin(), rows.end(), current); it != rows.end()) {
    rows.erase(it);
    rows.push_back(current);
  }
  ZORRawCollint result;
  for (int row : rows) result.Append(row);
  return result;
}

namespace {
// The pointer leads into the view itself, so it is fetched anew for each copy or paste and must
// not be kept.
ZORFmtViewClipboard* ClipboardOf(ZORVidWidget* iView) {
  if (auto* table = dynamic_cast<ZORFmtVidCtlTableView*>(iView)) return &table->GetClipboard();
  if (auto* list = dynamic_cast<ZORFmtVidList*>(iView)) return &list->GetClipboard();
  return nullptr;
}

const ZORFmtViewCursor* CursorOf(ZORVidWidget* iView) {
  if (auto* table = dynamic_cast<ZORFmtVidCtlTableView*>(iView)) return &table->GetCursor();
  if (auto* list = dynamic_cast<ZORFmtVidList*>(iView)) return &list->GetCursor();
  return nullptr;
}

// An event filter owned by its table, which deletes it as a child. It holds the table and the
// model by reference, so the model has to live as long as keys can reach the table.
class ClipboardKeys : public QObject {
 public:
  ClipboardKeys(QTableView& iTable, TableModel& iModel,
                std::function<void(ZORVidWidget*, const QString&)> iRefused)
      : QObject(&iTable), _table(iTable), _model(iModel), _refused(std::move(iRefused)) {}

  bool eventFilter(QObject* iObject, QEvent* iEvent) override {
    if (iEvent->type() != QEvent::ShortcutOverride && iEvent->type() != QEvent::KeyPress)
      return QObject::eventFilter(iObject, iEvent);
    // Both event types let through above are delivered as QKeyEvent, which is what makes this
    // static cast valid.
    auto* key = static_cast<QKeyEvent*>(iEvent);
    const bool paste = key->matches(QKeySequence::Paste), copy = key->matches(QKeySequence::Copy);
    if (!paste && !copy) return QObject::eventFilter(iObject, iEvent);
    // Accepting the override makes Qt deliver the combination as a normal key press instead of
    // triggering a shortcut. The work waits for that press, so one keystroke pastes once.
    if (iEvent->type() == QEvent::ShortcutOverride) {  // the table's own keys, not a menu's
      iEvent->accept();
      return true;
    }
    if (paste) Paste();
    if (copy) Copy();
    return true;
  }

 private:
  // Pastes at the current cell as one action. The refusal is only noted inside the callback and
  // reported after the action has ended; without a reason or a handler it stays silent.
  void Paste() {
    const QModelIndex current = _table.currentIndex();
    if (!current.isValid()) return;
    const ZORUnicodeString text(QGuiApplication::clipboard()->text().toStdString());
    ZORUnicodeString reason;
    ZORVidWidget* refusedBy = nullptr;
    _model.RunAction([&](ZORVidWidget* w) {
      ZORFmtViewClipboard* clipboard = ClipboardOf(w);
      const bool pasted =
          clipboard && clipboard->Paste(current.row(), current.column() + 1, text, reason);
      if (!pasted) refusedBy = w;
      return pasted;
    });
    if (refusedBy && !reason.IsEmpty() && _refused) _refused(refusedBy, ToQt(reason));
  }
  // Rows come from Qt's selection, or from the current row if none is selected. The view's own
  // cell range overrides both when it is wider than one column.
  void Copy() {
    ZORVidWidget* view = _model.GetView();
    ZORFmtViewClipboard* clipboard = view ? ClipboardOf(view) : nullptr;
    if (!clipboard) return;
    ZORRawCollint rows = SelectedRows(_table);
    if (rows.IsEmpty() && _table.currentIndex().isValid()) rows.Append(_table.currentIndex().row());
    int firstColumn = 1, columnCount = CellView::ColumnCount(view);
    // A range of cells over more than one column (Shift with Left or Right) is copied as such;
    // otherwise the selected rows, every column.
    if (const ZORFmtViewCursor* cursor = CursorOf(view); cursor && cursor->HasCurrent()) {
      ZORFmtViewCursor::Cell first, last;
      cursor->GetRange(first, last);
      if (last.column > first.column) {
        // Rows 3 to 5 with columns 2 to 4 give the rows 3, 4, 5, first column 2 and a count of 3.
        rows.RemoveAll();
        for (int row = first.row; row <= last.row; ++row) rows.Append(row);
        firstColumn = first.column;
        columnCount = last.column - first.column + 1;
      }
    }
    ZORUnicodeString text;
    // The system clipboard is written only after a successful copy, so a failed one leaves its
    // former content in place.
    if (!rows.IsEmpty() && clipboard->Copy(rows, firstColumn, columnCount, text))
      QGuiApplication::clipboard()->setText(ToQt(text));
  }

  QTableView& _table;
  TableModel& _model;
  std::function<void(ZORVidWidget*, const QString&)> _refused;
};
}  // namespace

void HandleClipboardKeys(QTableView& ioTable, TableModel& iModel,
                         std::function<void(ZORVidWidget*, const QString&)> iRefused) {
  ioTable.installEventFilter(new ClipboardKeys(ioTable, iModel, std::move(iRefused)));
}

// oKey may be written although the result is false, as with Ctrl+Up, so callers may read it only
// after true.
bool KeyOf(const QKeyEvent& iEvent, ZORVidKey& oKey) {
  // Without the keypad flag, Enter, the arrows and Delete on the keypad match the main keys, also
  // in the exact test for Delete.
  const Qt::KeyboardModifiers modifiers = iEvent.modifiers() & ~Qt::KeypadModifier;
  const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
  switch (iEvent.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Shift counts only together with Ctrl here: Shift+Enter alone is a plain Enter.
      oKey = ctrl ? (shift ? ZORVidKey::CtrlShiftEnter : ZORVidKey::CtrlEnter) : ZORVidKey::Enter;
      return true;
    case Qt::Key_Tab:
      oKey = ZORVidKey::Tab;
      return !ctrl;
    // Qt reports Shift+Tab as a key of its own, so no test of shift is needed.
    case Qt::Key_Backtab:
      oKey = ZORVidKey::Backtab;
      return !ctrl;
    case Qt::Key_Up:
      oKey = shift ? ZORVidKey::ShiftUp : ZORVidKey::Up;
      return !ctrl;
    case Qt::Key_Down:
      oKey = shift ? ZORVidKey::ShiftDown : ZORVidKey::Down;
      return !ctrl;
    case Qt::Key_Left:
      oKey = shift ? ZORVidKey::ShiftLeft : ZORVidKey::Left;
      return !ctrl;
    case Qt::Key_Right:
      oKey = shift ? ZORVidKey::ShiftRight : ZORVidKey::Right;
      return !ctrl;
    case Qt::Key_Delete:
      oKey = ZORVidKey::Delete;
      return modifiers == Qt::NoModifier;
    default:
      return false;
  }
}

namespace {
bool CurrentCell(const ZORVidWidget& iView, int& oRow, int& oColumn) {
  if (auto* table = AsTable(&iView)) return table->GetCurrentCell(oRow, oColumn);
  if (auto* list = AsList(&iView)) return list->GetCurrentCell(oRow, oColumn);
  return false;
}
}  // namespace

// Carries Qt's current cell to the view, with the selected rows as a range in that one column. It
// stops early if the view already has this cell, which also ends the round trip after ShowCurrent.
void TakeCurrent(const QTableView& iTable, ZORVidWidget& ioView) {
  const QModelIndex current = iTable.currentIndex();
  if (!current.isValid()) return;
  int row = -1, column = 0;
  const bool has = CurrentCell(ioView, row, column);
  if (has && row == current.row() && column == current.column() + 1) return;
  const ZORString name = CellView::ColumnName(&ioView, current.column() + 1);
  // The range's other end is the selected row farthest from the current one: with current row 5
  // and rows 3 to 5 selected it is 3.
  int far = current.row();
  for (const QModelIndex& selected : iTable.selectionModel()->selectedRows())
    if (std::abs(selected.row() - current.row()) > std::abs(far - current.row()))
      far = selected.row();
  ZORVidUser::SelectCells(&ioView, current.row(), name, far, name);
}

// The way back from TakeCurrent: the view's current cell becomes Qt's, with the column lowered by
// one. Nothing happens if the cell is outside the model or already current.
void ShowCurrent(const ZORVidWidget& iView, QTableView& oTable) {
  int row = -1, column = 0;
  if (!CurrentCell(iView, row, column) || !oTable.model()) return;
  const QModelIndex index = oTable.model()->index(row, column - 1);
  if (!index.isValid() || index == oTable.currentIndex()) return;
  // NoUpdate moves only the current cell; any other flag here could disturb the rows that
  // ShowSelection has selected.
  oTable.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  oTable.scrollTo(index);
}

}  // namespace zorvidqt
