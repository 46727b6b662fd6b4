// Peer kinds and the translations of headless state into Qt terms.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <cmath>

#include "QELFeaVid.h"
#include "ZORVidQt_p.h"

namespace zorvidqt {

// Finds the editor behind a composite, meaning a widget that reports DumpChildren() as false and
// hands its focus to another widget. A null widget, a missing proxy or a widget that is its own
// proxy gives null.
ZORVidCtlEditor* CompositeEditor(ZORVidWidget* iWidget) {
  if (!iWidget || iWidget->DumpChildren()) return nullptr;
  ZORVidWidget* proxy = iWidget->GetFocusProxy();
  return proxy != iWidget ? dynamic_cast<ZORVidCtlEditor*>(proxy) : nullptr;
}

bool IsEnabledUpTo(const ZORVidWidget* iWidget, const ZORVidWidget* iTop) {
  for (const ZORVidWidget* w = iWidget; w; w = w->GetParentWidget()) {
    if (!w->GetEnableFlag()) return false;
    // Tested after the flag, so iTop's own state counts too. If iTop is null or not an ancestor,
    // the walk runs to the root.
    if (w == iTop) break;
  }
  return true;
}

// The first match wins, so a class derived from another one in this chain has to be tested before
// its base.
PeerKind KindOf(ZORVidWidget* iWidget) {
  // A composite is judged by its focus proxy before its own class gets a say.
  if (CompositeEditor(iWidget)) return PeerKind::Editor;
  if (dynamic_cast<const ZORVidCtlRadioButton*>(iWidget)) return PeerKind::Radio;
  if (dynamic_cast<const ZORVidCtlCheckBox*>(iWidget)) return PeerKind::CheckBox;
  if (dynamic_cast<const ZORVidCtlPushButton*>(iWidget)) return PeerKind::Button;
  if (dynamic_cast<const ZORVidCtlComboBox*>(iWidget)) return PeerKind::Combo;
  if (dynamic_cast<const ZORVidCtlEditor*>(iWidget)) return PeerKind::Editor;
  if (dynamic_cast<const ZORVidCtlSpinBox*>(iWidget)) return PeerKind::Spin;
  if (dynamic_cast<const ZORVidCtlLabel*>(iWidget)) return PeerKind::Label;
  if (dynamic_cast<const ZORVidCtlExpander*>(iWidget)) return PeerKind::Expander;
  if (dynamic_cast<const ZORVidCtlTab*>(iWidget)) return PeerKind::Tab;
  if (CellView::IsCellView(iWidget)) return PeerKind::Table;
  // Returns in either case, so an unframed radio box stays a plain container and never reaches the
  // headered content test.
  if (auto* radios = dynamic_cast<const QELFeaVidRadioBox*>(iWidget))
    return radios->GetFramedFlag() ? PeerKind::Group : PeerKind::Container;
  if (dynamic_cast<const ZORVidCtlHeaderedContent*>(iWidget)) return PeerKind::Group;
  if (dynamic_cast<const ZORVidSpacer*>(iWidget)) return PeerKind::Spacer;
  return PeerKind::Container;
}

// Editor and Spin are left out because ShowEditor and ShowSpin set Qt's own read-only state on
// them.
bool DisablesWhenReadOnly(PeerKind iKind) {
  switch (iKind) {
    case PeerKind::Button:
    case PeerKind::CheckBox:
    case PeerKind::Radio:
    case PeerKind::Combo:
    case PeerKind::Expander:
    case PeerKind::Tab:
    case PeerKind::Table:
      return true;
    default:
      return false;
  }
}

bool IsReadOnlyInTree(const ZORVidWidget* iWidget) {
  for (const ZORVidWidget* w = iWidget; w; w = w->GetParentWidget())
    if (w->GetReadOnlyFlag()) return true;
  return false;
}

// An axis attached on both sides gets no flag, which lets a Qt layout fill the cell. Left, top and
// bottom attached gives AlignLeft alone; nothing attached centres on both axes.
Qt::Alignment AlignmentOf(const ZORVidLayGridConstraints& iCell) {
  Qt::Alignment alignment;
  if (!(iCell.attachLeft && iCell.attachRight))
    alignment |= iCell.attachLeft    ? Qt::AlignLeft
                 : iCell.attachRight ? Qt::AlignRight
                                     : Qt::AlignHCenter;
  if (!(iCell.attachTop && iCell.attachBottom))
    alignment |= iCell.attachTop      ? Qt::AlignTop
                 : iCell.attachBottom ? Qt::AlignBottom
                                      : Qt::AlignVCenter;
  return alignment;
}

int StretchOf(float iWeight) {
  // Written as a negation so that NaN gives 0 as well, like zero and negative weights.
  if (!(iWeight > 0.0f)) return 0;
  // Hundredths as Qt's integer stretch: 0.5 gives 50, 0.001 rounds to 0 but is raised to 1 so it
  // still stretches, and 5000 is capped to 100000.
  return std::max(1, static_cast<int>(std::lround(std::min(iWeight, 1000.0f) * 100.0f)));
}

void FillCombo(const ZORVidCtlComboBox& iCombo, QComboBox& oCombo) {
  // Items are rebuilt only when the count or a text differs; comparing counts first keeps the loop
  // within both lists.
  bool same = oCombo.count() == iCombo.GetLineCount();
  for (int i = 0; same && i < iCombo.GetLineCount(); ++i)
    same = oCombo.itemText(i).toStdString() == iCombo.GetLineText(i).str();
  if (!same) {
    oCombo.clear();
    for (int i = 0; i < iCombo.GetLineCount(); ++i)
      oCombo.addItem(QString::fromStdString(iCombo.GetLineText(i).str()));
  }
  // Set on every call, since clear() and addItem() change the current index.
  oCombo.setCurrentIndex(iCombo.GetSelect());
}

void ShowButton(const ZORVidCtlPushButton& iButton, bool iAlwaysCheckable,
                QAbstractButton& oButton) {
  oButton.setText(QString::fromStdString(iButton.GetTitle().str()));
  // Has to precede setChecked(), which Qt ignores on a button that is not checkable.
  oButton.setCheckable(iAlwaysCheckable || iButton.GetCheckableFlag());
  oButton.setChecked(iButton.GetCheckState() != 0);
}

void ShowEditor(const ZORVidCtlEditor& iEditor, bool iReadOnly, QLineEdit& oEdit) {
  const QString text = QString::fromStdString(iEditor.GetText().str());
  // setText() moves the cursor to the end and clears the undo history, so an unchanged text is
  // left alone.
  if (oEdit.text() != text) oEdit.setText(text);
  const bool readOnly = iReadOnly || IsReadOnlyInTree(&iEditor);
  if (oEdit.isReadOnly() != readOnly) oEdit.setReadOnly(readOnly);
}

void ShowSpin(const ZORVidCtlSpinBox& iSpin, bool iReadOnly, QDoubleSpinBox& oSpin) {
  // The range goes first because setValue() clamps to whatever range is current.
  oSpin.setRange(iSpin.GetMinimum(), iSpin.GetMaximum());
  oSpin.setSingleStep(iSpin.GetStep());
  if (oSpin.value() != iSpin.GetValue()) oSpin.setValue(iSpin.GetValue());
  // Taken as passed: unlike ShowEditor, no ancestors are consulted, so their flags count only if
  // the caller included them.
  oSpin.setReadOnly(iReadOnly);
}

// Looks for the widget whose context menu applies: the widget itself, else its nearest ancestor
// with items, but no higher than the outermost composite. For a cell in a composite table in a
// panel, the table's menu is found and the panel's is not.
ZORVidWidget* MenuOwner(ZORVidWidget* iWidget) {
  if (!iWidget) return nullptr;
  if (!iWidget->GetContextMenuItems().empty()) return iWidget;
  // The outermost composite holding the widget bounds the search.
  const ZORVidWidget* composite = nullptr;
  // Runs to the root without stopping, so the last composite met, the outermost, is the one kept.
  for (const ZORVidWidget* w = iWidget->GetParentWidget(); w; w = w->GetParentWidget())
    if (!w->DumpChildren()) composite = w;
  if (!composite) return nullptr;
  for (ZORVidWidget* w = iWidget->GetParentWidget(); w; w = w->GetParentWidget()) {
    if (!w->GetContextMenuItems().empty()) return w;
    // Checked after the items, so the composite's own menu can still be the result.
    if (w == composite) break;
  }
  return nullptr;
}

}  // namespace zorvidqt
