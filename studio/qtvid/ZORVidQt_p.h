// Private helpers of the Qt backend: the peer kind of each widget class and the translations
// of cells, weights, read-only state, combo lines and menu owners.
#pragma once

#include <QAbstractTableModel>
#include <Qt>
#include <functional>

#include "ZORFmt.h"
#include "ZORVid.h"

class QComboBox;
class QTableView;

namespace zorvidqt {

enum class PeerKind {
  Label,
  Button,
  CheckBox,
  Radio,
  Combo,
  Editor,
  Spin,
  Expander,
  Tab,
  Table,
  Group,
  Spacer,
  Container
};

// The Qt widget a headless widget is shown as.
PeerKind KindOf(const ZORVidWidget* iWidget);
// Kinds without a read-only look of their own are disabled while read-only.
bool DisablesWhenReadOnly(PeerKind iKind);
// The widget or a parent widget is read-only.
bool IsReadOnlyInTree(const ZORVidWidget* iWidget);
// A child attached to both sides of a direction fills it; to one side, sits there; to none,
// is centred.
Qt::Alignment AlignmentOf(const ZORVidLayGridConstraints& iCell);
// A grid weight as a Qt stretch factor.
int StretchOf(float iWeight);
void FillCombo(const ZORVidCtlComboBox& iCombo, QComboBox& oCombo);
// The widget whose context menu a right click on iWidget opens: iWidget when it has entries,
// else the nearest parent with entries inside the composite widget it belongs to (a literal's
// inner editor opens the literal's menu). Null when none has entries.
ZORVidWidget* MenuOwner(ZORVidWidget* iWidget);

// The rows and columns of a headless table view as a Qt model. Cells are read through the
// view, which keeps the texts of its screen; typed cells go to ZORVidUser::TypeCell.
class TableModel : public QAbstractTableModel {
 public:
  // Runs a user action on the view (the backend's Act).
  using Act = std::function<void(const std::function<bool(ZORVidWidget*)>&)>;
  TableModel(ZORFmtVidCtlTableView* iView, Act iAct, QObject* iParent);

  int rowCount(const QModelIndex& iParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& iParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& iIndex, int iRole) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override;
  Qt::ItemFlags flags(const QModelIndex& iIndex) const override;
  bool setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) override;

  // Rows came or went, or columns changed: the Qt view reads everything again.
  void Reset();
  // Items changed: the Qt view repaints its cells.
  void CellsChanged();
  ZORFmtVidCtlTableView* GetView() const;

 private:
  ZORBaseUnknown_WR _view;
  Act _act;
};

// The headless screen follows the rows the Qt view shows, so only those are read.
void FollowScreen(QTableView& iTable, ZORFmtVidCtlTableView& ioView);
// The headless selection shown in the Qt view.
void ShowSelection(const ZORFmtVidCtlTableView& iView, QTableView& oTable);
// The rows selected in the Qt view, the current row last.
ZORRawCollint SelectedRows(const QTableView& iTable);

}  // namespace zorvidqt
