// The data switcher frame as both switcher providers build it.
#pragma once

#include "ZORBase.h"
#include "ZORCommand.h"
#include "ZORVid.h"

// A switcher frame for the basic component ipExtended, child of iFather, configured and built;
// on failure no frame is left under iFather and oFrame is untouched.
[[nodiscard]] HRESULT QELFeaBuildDataSwitcherFrame(ZORBaseUnknown* ipExtended,
                                                   const ZORString& iResourceFile,
                                                   ZORCommand* iFather, const ZORString& iName,
                                                   const ZORListValZORString& iAttrNames,
                                                   const ZORListValZORString& iExclAttrPathNames,
                                                   ZORVidLayGrid*& oFrame);
