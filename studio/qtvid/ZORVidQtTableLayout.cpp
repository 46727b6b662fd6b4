// Table views in Qt: rows of one text line, the index column as the frozen row header, files
// dropped on a table imported through its menu's import entry.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include "ZORDlg.h"
#include "ZORVidQt_p.h"

namespace zorvidqt {

namespace {

// The local file a drag carries (one only), or an empty text.
QString DroppedFile(const QMimeData* iData) {
  if (!iData || !iData->hasUrls() || iData->urls().size() != 1) return QString();
  const QUrl url = iData->urls().first();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

class FileDrops : public QObject {
 public:
  FileDrops(QObject* iParent, std::function<void(const QString&)> iImport)
      : QObject(iParent), _import(std::move(iImport)) {}

 protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override {
    switch (iEvent->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(iEvent);
        if (DroppedFile(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(iEvent);
        const QString path = DroppedFile(drop->mimeData());
        if (path.isEmpty()) return false;
        drop->acceptProposedAction();
        // After the drop: the import's dialogs are modal.
        QTimer::singleShot(0, this, [this, path] { _import(path); });
        return true;
      }
      default:
        return QObject::eventFilter(iWatched, iEvent);
    }
  }

 private:
  std::function<void(const QString&)> _import;
};

}  // namespace

void LayOutTable(QTableView& ioTable) {
  QHeaderView* rows = ioTable.verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(ioTable.fontMetrics().height() + 8);
  auto* model = dynamic_cast<TableModel*>(ioTable.model());
  ZORVidWidget* view = model ? model->GetView() : nullptr;
  const bool index = view && CellView::ColumnCount(view) > 0 &&
                     CellView::ColumnName(view, 1) == ZORString("Index");
  ioTable.setColumnHidden(0, index);
  rows->setVisible(index);
}

void AcceptFileDrops(QTableView& ioTable, std::function<void(const QString&)> iImport) {
  auto* drops = new FileDrops(&ioTable, std::move(iImport));
  ioTable.setAcceptDrops(true);
  ioTable.viewport()->setAcceptDrops(true);
  ioTable.viewport()->installEventFilter(drops);
}

bool ImportDroppedFile(ZORVidWidget* iView, const QString& iPath) {
  if (CellView::ColumnCount(iView) < 2) return false;
  const auto* table = dynamic_cast<const ZORFmtVidCtlTableView*>(iView);
  const ZORUnicodeString entry =
      (table ? table->GetConfiguration() : ZORFmtVidCfg()).GetMenuLabel("ImportFile");
  ZORListValZORUnicodeString entries;
  if (!ZORVidUser::OpenCellMenu(iView, 0, CellView::ColumnName(iView, 2), &entries)) return false;
  if (entries.Locate(entry) == 0) {
    ZORVidUser::Reset();  // closes the menu: this table takes no import now
    return false;
  }
  ZORDlgDriver::QueuePath(ZORUnicodeString(iPath.toStdString()));
  return ZORVidUser::RunMenuEntry(entry);
}

}  // namespace zorvidqt
