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
