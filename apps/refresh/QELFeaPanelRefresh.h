// Refreshing an open panel after the model's edit history undid or redid a step.
#pragma once

#include <vector>

#include "ZORFeature.h"

class ZORCommand;

// Tells every frame under iRoot (a panel's frame or its top command) what the step changed,
// through the frame's own refresh entry: values frames get the names of their component's
// attributes that changed, table frames "_All" (the older table frame "UndoOrRedo"), entity
// frames "Alias" when their feature was renamed, and switcher panels show the restored choice
// and its data.
void QELFeaRefreshPanel(ZORCommand* iRoot, const std::vector<ZOREditChange>& iChanges);

// The same for a panel refreshed again and again: the frames under the root are gathered once
// (a walk of the whole panel, as long as building it), and again only when one of them is gone
// or a switcher has updated, so a refresh costs what the frames' own refreshes cost.
class QELFeaPanelRefresher {
 public:
  explicit QELFeaPanelRefresher(ZORCommand* iRoot);
  ~QELFeaPanelRefresher();
  QELFeaPanelRefresher(const QELFeaPanelRefresher&) = delete;
  QELFeaPanelRefresher& operator=(const QELFeaPanelRefresher&) = delete;

  // Whether the refresher serves the panel under iRoot (false once that root is gone).
  bool IsFor(ZORCommand* iRoot) const;
  void Refresh(const std::vector<ZOREditChange>& iChanges);

 private:
  enum Kind { kNone, kSwitcherCommand, kSwitcherFrame, kValues, kTable, kOlderTable, kEntity };
  struct Frame {
    ZORBaseUnknown_WR ref;
    ZORCommand* command;  // valid while ref is set
    Kind kind;
  };
  void Gather();

  ZORBaseUnknown_WR _root;
  std::vector<Frame> _frames;
};
