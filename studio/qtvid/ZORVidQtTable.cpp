// Table views in Qt: a QAbstractTableModel over the headless view, reading only its screen.
#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "ZORVidQt_p.h"

namespace zorvidqt {

namespace {
QString ToQt(const ZORUnicodeString& iText) {
  return QString::fromStdString(iText.str());
}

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

TableModel::TableModel(ZORFmtVidCtlTableView* iView, Act iAct, QObject* iParent)
    : QAbstractTableModel(iParent), _view(iView), _act(std::move(iAct)) {}

ZORFmtVidCtlTableView* TableModel::GetView() const {
  return dynamic_cast<ZORFmtVidCtlTableView*>(_view.Peek());
}

int TableModel::rowCount(const QModelIndex& iParent) const {
  ZORFmtVidCtlTableView* view = GetView();
  return iParent.isValid() || !view || !view->GetModel() ? 0 : view->GetModel()->GetRowCount();
}

int TableModel::columnCount(const QModelIndex& iParent) const {
  ZORFmtVidCtlTableView* view = GetView();
  return iParent.isValid() || !view ? 0 : view->GetColumnCount();
}

QVariant TableModel::data(const QModelIndex& iIndex, int iRole) const {
  ZORFmtVidCtlTableView* view = GetView();
  if (!view || !iIndex.isValid()) return QVariant();
  if (iRole == Qt::DisplayRole || iRole == Qt::EditRole)
    return ToQt(view->GetCellText(iIndex.row(), iIndex.column() + 1));
  if (iRole == Qt::BackgroundRole) {
    ZORFmtVidTableItemBase* item =
        view->GetModel() ? view->GetModel()->GetItem(iIndex.row()) : nullptr;
    if (!item) return QVariant();
    ZORFmtListCellValidity validity =
        item->GetCellValidity(view->GetColumnName(iIndex.column() + 1));
    return ValidityBrush(validity != ZORFmtListCellValid ? validity : item->GetCellValidity(""));
  }
  return QVariant();
}

QVariant TableModel::headerData(int iSection, Qt::Orientation iOrientation, int iRole) const {
  ZORFmtVidCtlTableView* view = GetView();
  if (!view || iRole != Qt::DisplayRole || iOrientation != Qt::Horizontal) return QVariant();
  return ToQt(view->GetColumnTitle(iSection + 1));
}

Qt::ItemFlags TableModel::flags(const QModelIndex& iIndex) const {
  ZORFmtVidCtlTableView* view = GetView();
  if (!view || !iIndex.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  ZORFmtVidTableItemBase* item =
      view->GetModel() ? view->GetModel()->GetItem(iIndex.row()) : nullptr;
  if (item && item->IsEditable() &&
      view->GetColumnTemplate(iIndex.column() + 1) == ZORFmtVidCellEditorNoUnitTemplate)
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TableModel::setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) {
  ZORFmtVidCtlTableView* view = GetView();
  if (!view || !iIndex.isValid() || iRole != Qt::EditRole) return false;
  const int row = iIndex.row();
  const ZORString column = view->GetColumnName(iIndex.column() + 1);
  const ZORUnicodeString text(iValue.toString().toStdString());
  bool typed = false;
  _act([&](ZORVidWidget* w) { return typed = ZORVidUser::TypeCell(w, row, column, text); });
  return typed;
}

void TableModel::Reset() {
  beginResetModel();
  endResetModel();
}

void TableModel::CellsChanged() {
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void FollowScreen(QTableView& iTable, ZORFmtVidCtlTableView& ioView) {
  const int rows = iTable.model() ? iTable.model()->rowCount() : 0;
  if (rows == 0) return;
  int first = iTable.rowAt(0);
  int last = iTable.rowAt(iTable.viewport()->height() - 1);
  if (first < 0) first = 0;
  if (last < 0) last = rows - 1;
  const int count = std::max(1, last - first + 1);
  if (first != ioView.GetFirstScreenRow() || count != ioView.GetScreenRowCount())
    ioView.SetScreen(first, count);
}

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

void ShowSelection(const ZORFmtVidCtlTableView& iView, QTableView& oTable) {
  QItemSelectionModel* selection = oTable.selectionModel();
  if (!selection || !iView.GetModel()) return;
  ZORListValZORBaseUnknown_var elements;
  iView.GetSelection(elements);
  QItemSelection rows;
  for (const ZORBaseUnknown_var& element : elements) {
    const int row = iView.GetModel()->Locate(ZORCast<ZORFmtVidTableItemBase>(element.get()));
    if (row >= 0) rows.select(oTable.model()->index(row, 0), oTable.model()->index(row, 0));
  }
  selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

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

}  // namespace zorvidqt
