// Discarding a frame that a UI provider created but could not configure or build.
#pragma once

#include "ZORCommand.h"

// Takes ipFrame out of ipFather's tree, or, without a father, releases the provider's reference;
// returns iRc so that a failed step can return through it.
inline HRESULT QELFeaDiscardUnbuiltFrame(ZORCommand* ipFrame, ZORCommand* ipFather, HRESULT iRc) {
  if (ipFather)
    ZORCommandDeletion(ipFrame);
  else
    ipFrame->Release();
  return iRc;
}
