// The table-row notification, the base editor and the support manager of the sibling library.
#include "QELIFea.h"

// Implements the resetting of the table selection notification and the label handling of the
// grid-based field editors, where a changed label is announced and then appears in the state
// description.
ZOR_IMPLEMENT_INTERFACE(QELIFeaUIProvider, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(QELIFeaFeatureEditingFrame, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(QELIFeaFeatureEditingCommand, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(QELFeaUITableRowSelectedNotification, ZORNotification)

void QELFeaUITableRowSelectedNotification::Clear() {
  // Row numbers start at 1, so 0 stands for no row.
  _selectedRow = 0;
  _selectedElement = nullptr;
  _selectedColumn = ZORString();
  _selectedRows.RemoveAll();
}

ZOR_IMPLEMENT_CLASS(ZORFmtVidBaseEditor, ZORVidLayGrid)
ZOR_IMPLEMENT_CLASS(ZORFmtVidSupportManager, ZORFmtVidBaseEditor)

ZORFmtVidBaseEditor::ZORFmtVidBaseEditor(ZORCommand* iFather, const ZORString& iName)
    : ZORVidLayGrid(iFather, iName) {}

void ZORFmtVidBaseEditor::SetLabel(const ZORUnicodeString& iLabel) {
  // Setting the same label again sends no change notice.
  if (_label == iLabel) return;
  _label = iLabel;
  NotifyChanged("Title");
}

void ZORFmtVidBaseEditor::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidLayGrid::DescribeState(oFields);
  if (_label.IsEmpty()) return;
  // Quotes and backslashes are escaped and line breaks become \n, so the field stays on one line:
  // a"b gives label="a\"b".
  std::string quoted = "label=\"";
  for (char c : _label.str()) {
    if (c == '"' || c == '\\')
      quoted += {'\\', c};
    else if (c == '\n')
      quoted += "\\n";
    else
      quoted += c;
  }
  oFields.push_back(quoted + "\"");
}

ZORFmtVidSupportManager::ZORFmtVidSupportManager(ZORCommand* iFather, const ZORString& iName)
    : ZORFmtVidBaseEditor(iFather, iName) {}
