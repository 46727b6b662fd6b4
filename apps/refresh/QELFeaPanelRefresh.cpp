// Refreshing an open panel after an undo or a redo: each frame through its own refresh entry.
//
// Switchers go first: their update may replace the data frame below them, so the other frames
// are gathered afterwards, from the tree as it then stands.
#include "QELFeaPanelRefresh.h"

#include <algorithm>

#include "QELFeaBCDataSwitcherCmd.h"
#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaBasicEntityFrame.h"
#include "ZORCommand.h"
#include "ZORFmt.h"

namespace {
void Gather(ZORCommand* iCommand, std::vector<ZORBaseUnknown_WR>& oCommands) {
  oCommands.emplace_back(iCommand);
  const std::vector<ZORCommand*> children = iCommand->GetChildren();
  for (ZORCommand* child : children) Gather(child, oCommands);
}

std::vector<ZORBaseUnknown_WR> Commands(ZORCommand* iRoot) {
  std::vector<ZORBaseUnknown_WR> commands;
  if (iRoot) Gather(iRoot, commands);
  return commands;
}

bool Same(ZORBaseUnknown* iA, ZORBaseUnknown* iB) {
  return iA && iB && iA->GetImpl() == iB->GetImpl();
}

bool Changed(const std::vector<ZOREditChange>& iChanges, ZORBaseUnknown* iFeature) {
  return std::any_of(iChanges.begin(), iChanges.end(),
                     [&](const ZOREditChange& c) { return Same(c.feature, iFeature); });
}

ZORListValZORString One(const char* iName) {
  ZORListValZORString names;
  names.Append(iName);
  return names;
}

// The refresh of a table frame completes its rows but never removes any: a view left with
// more rows than the table holds is built again instead.
bool ViewLongerThanTable(QELFeaBCTableFrame* iFrame) {
  ZORFmtVidCtlTableView* view = iFrame->GetTableWidget();
  ZORISimBCTable* table = iFrame->GetBCTable();
  if (!view || !view->GetModel() || !table) return false;
  int stored = 0;
  for (int c = 1; c <= table->GetNumberOfColumns(); ++c)
    stored = std::max(stored, table->GetNumberOfValues(c));
  return view->GetModel()->GetRowCount() > stored;
}

void RefreshTable(QELFeaBCTableFrame* iFrame) {
  if (ViewLongerThanTable(iFrame))
    iFrame->UpdateBasicComponent(ZORISamBasicComponent_var(iFrame->GetBCTable()));
  else
    iFrame->UpdateFrame(One("_All"));
}

}  // namespace

void QELFeaRefreshPanel(ZORCommand* iRoot, const std::vector<ZOREditChange>& iChanges) {
  if (!iRoot || iChanges.empty()) return;
  const ZORBaseUnknown_WR root(iRoot);
  const bool switched = std::any_of(iChanges.begin(), iChanges.end(), [](const ZOREditChange& c) {
    return c.feature->IsSubTypeOf("ZORSimBCDataSwitcher");
  });
  if (switched)
    for (const ZORBaseUnknown_WR& weak : Commands(iRoot)) {
      ZORBaseUnknown* object = weak.Peek();
      if (!object) continue;  // gone with a data frame replaced before it
      if (auto* command = dynamic_cast<QELFeaBCDataSwitcherCmd*>(object))
        command->UpdateFrame(One("Values"));
      else if (auto* frame = dynamic_cast<QELFeaBCDataSwitcherFrame*>(object))
        if (!dynamic_cast<QELFeaBCDataSwitcherCmd*>(frame->GetFather()))
          frame->UpdateFrame(One("Values"));
    }
  if (!root.Peek()) return;
  for (const ZORBaseUnknown_WR& weak : Commands(iRoot)) {
    ZORBaseUnknown* object = weak.Peek();
    if (!object) continue;
    if (auto* values = dynamic_cast<QELFeaBCValuesFrame*>(object)) {
      ZORISpecObject_var owner = values->GetFeature();
      ZORListValZORString names;
      for (const ZOREditChange& c : iChanges) {
        if (Same(c.feature->GetFatherObject(), owner.get()) && !names.Locate(c.name))
          names.Append(c.name);
      }
      if (!names.IsEmpty()) values->UpdateFrame(names);
    } else if (auto* table = dynamic_cast<QELFeaBCTableFrame*>(object)) {
      if (Changed(iChanges, table->GetBCTable())) RefreshTable(table);
    } else if (auto* older = dynamic_cast<QELFeaBCDataTableFrame*>(object)) {
      if (Changed(iChanges, older->GetBCTable())) older->UpdateFrame(One("UndoOrRedo"));
    } else if (auto* entity = dynamic_cast<QELFeaBasicEntityFrame*>(object)) {
      ZORISpecObject_var feature;
      entity->GetFeature(feature);
      for (const ZOREditChange& c : iChanges)
        if (c.name == "Alias" && Same(c.feature, feature.get())) {
          entity->UpdateFrame(One("Alias"));
          break;
        }
    }
  }
}
