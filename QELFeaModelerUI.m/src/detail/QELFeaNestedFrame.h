// The frame of a nested component, asked of its UI provider as the entity and switcher frames
// ask it: its command first, else its frame alone.
#pragma once

#include "QELIFea.h"
#include "ZORBase.h"
#include "ZORCommand.h"
#include "ZORVid.h"

struct QELFeaNestedFrame {
  ZORVidLayGrid* frame = nullptr;  // null when none came
  // The command the frame came through (its owner's to keep), or null.
  ZORStateCommand* command = nullptr;
  // That command as an editing command, or null.
  QELIFeaFeatureEditingCommand_var editCommand;
};

// Gives ipProvider iResourceFile, then asks it for the command "<iName>Cmd": when one comes,
// ipOwner becomes its father and the frame is its "<iName>Frame" (E_FAIL when it is no editing
// command); otherwise the provider's frame "<iName>Frame" under ipParent (through ipPath when
// given). Answers the frame request's code; oNested.frame is null unless it succeeded.
HRESULT QELFeaAskNestedFrame(QELIFeaUIProvider* ipProvider, const ZORString& iResourceFile,
                             ZORCommand* ipOwner, ZORCommand* ipParent, const ZORString& iName,
                             const ZORListValZORString& iSubNames,
                             const ZORListValZORString& iExclSubNames, const ZORPathElement* ipPath,
                             QELFeaNestedFrame& oNested);
