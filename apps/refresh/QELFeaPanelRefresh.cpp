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
    (void)iFrame->UpdateBasicComponent(ZORISamBasicComponent_var(iFrame->GetBCTable()));
  else
    iFrame->UpdateFrame(One("_All"));
}

}  // namespace

// --- QELFeaPanelRefresher ------------------------------------------------------------------
QELFeaPanelRefresher::QELFeaPanelRefresher(ZORCommand* iRoot) : _root(iRoot) {
  Gather();
}

QELFeaPanelRefresher::~QELFeaPanelRefresher() = default;

bool QELFeaPanelRefresher::IsFor(ZORCommand* iRoot) const {
  return iRoot && _root.Peek() == static_cast<ZORBaseUnknown*>(iRoot);
}

void QELFeaPanelRefresher::Gather() {
  _frames.clear();
  auto* root = dynamic_cast<ZORCommand*>(_root.Peek());
  if (!root) return;
  std::vector<ZORCommand*> pending{root};
  while (!pending.empty()) {
    ZORCommand* command = pending.back();
    pending.pop_back();
    Kind kind = kNone;
    if (dynamic_cast<QELFeaBCDataSwitcherCmd*>(command))
      kind = kSwitcherCommand;
    else if (auto* frame = dynamic_cast<QELFeaBCDataSwitcherFrame*>(command))
      kind = dynamic_cast<QELFeaBCDataSwitcherCmd*>(frame->GetFather()) ? kNone : kSwitcherFrame;
    else if (dynamic_cast<QELFeaBCValuesFrame*>(command))
      kind = kValues;
    else if (dynamic_cast<QELFeaBCTableFrame*>(command))
      kind = kTable;
    else if (dynamic_cast<QELFeaBCDataTableFrame*>(command))
      kind = kOlderTable;
    else if (dynamic_cast<QELFeaBasicEntityFrame*>(command))
      kind = kEntity;
    if (kind != kNone) _frames.push_back({ZORBaseUnknown_WR(command), command, kind});
    const std::vector<ZORCommand*>& children = command->GetChildren();
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

void QELFeaPanelRefresher::Refresh(const std::vector<ZOREditChange>& iChanges) {
  if (!_root.Peek() || iChanges.empty()) return;
  // A frame gone (a switcher replaced its data) may have been replaced by others.
  if (std::any_of(_frames.begin(), _frames.end(), [](const Frame& f) { return !f.ref.Peek(); }))
    Gather();
  const bool switched = std::any_of(iChanges.begin(), iChanges.end(), [](const ZOREditChange& c) {
    return c.feature->IsSubTypeOf("ZORSimBCDataSwitcher");
  });
  if (switched) {
    const std::vector<Frame> frames = _frames;
    for (const Frame& f : frames) {
      if (!f.ref.Peek()) continue;  // gone with a data frame replaced before it
      if (f.kind == kSwitcherCommand)
        static_cast<QELFeaBCDataSwitcherCmd*>(f.command)->UpdateFrame(One("Values"));
      else if (f.kind == kSwitcherFrame)
        static_cast<QELFeaBCDataSwitcherFrame*>(f.command)->UpdateFrame(One("Values"));
    }
    Gather();  // the data frames as they now stand
  }
  const std::vector<Frame> frames = _frames;
  for (const Frame& f : frames) {
    if (!f.ref.Peek()) continue;
    switch (f.kind) {
      case kValues: {
        auto* values = static_cast<QELFeaBCValuesFrame*>(f.command);
        ZORISpecObject_var owner = values->GetFeature();
        ZORListValZORString names;
        // The frame tells its component's holder (none for a top feature): the changes of
        // that holder's components are named to it; a name it does not show changes nothing.
        for (const ZOREditChange& c : iChanges) {
          ZORSpecObject* father = c.feature->GetFatherObject();
          const bool mine = owner ? Same(father, owner.get()) : father == nullptr;
          if (mine && !names.Locate(c.name)) names.Append(c.name);
        }
        if (!names.IsEmpty()) values->UpdateFrame(names);
        break;
      }
      case kTable: {
        auto* table = static_cast<QELFeaBCTableFrame*>(f.command);
        if (Changed(iChanges, table->GetBCTable())) RefreshTable(table);
        break;
      }
      case kOlderTable: {
        auto* older = static_cast<QELFeaBCDataTableFrame*>(f.command);
        if (Changed(iChanges, older->GetBCTable())) older->UpdateFrame(One("UndoOrRedo"));
        break;
      }
      case kEntity: {
        auto* entity = static_cast<QELFeaBasicEntityFrame*>(f.command);
        ZORISpecObject_var feature;
        (void)entity->GetFeature(feature);  // none: no change is its alias
        for (const ZOREditChange& c : iChanges)
          if (c.name == "Alias" && Same(c.feature, feature.get())) {
            entity->UpdateFrame(One("Alias"));
            break;
          }
        break;
      }
      default:
        break;
    }
  }
}

void QELFeaRefreshPanel(ZORCommand* iRoot, const std::vector<ZOREditChange>& iChanges) {
  if (!iRoot || iChanges.empty()) return;
  QELFeaPanelRefresher(iRoot).Refresh(iChanges);
}
