// The one configure-and-build of the frame a UI provider hands out.
#pragma once

#include "QELFeaBaseEditFrame.h"
#include "ZORBase.h"
#include "ZORCommand.h"
#include "ZORVid.h"

// Gives ipFrame, just created under iFather (or without a father), the resource file and the
// visible and excluded names, then builds it; oFrame is then the frame. On the first failing
// step the frame is discarded (deleted from iFather's tree, or released when it has no father),
// oFrame is left untouched and that step's code is answered.
HRESULT QELFeaConfigureAndBuildFrame(QELFeaBaseEditFrame* ipFrame, ZORCommand* iFather,
                                     const ZORString& iResourceFile,
                                     const ZORListValZORString& iAttrNames,
                                     const ZORListValZORString& iExclAttrPathNames,
                                     ZORVidLayGrid*& oFrame);
