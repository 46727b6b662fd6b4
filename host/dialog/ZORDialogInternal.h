// Helpers shared by the dialog engine's sources (not part of the component's interface).
#pragma once

#include "ZORDialog.h"

namespace zor_dialog_detail {

// Keeps an object alive for the rest of a scope in which callbacks may release it.
inline ZORBaseUnknown_var Keep(ZORBaseUnknown* iObject) {
  return ZORBaseUnknown_var(iObject);
}

// The agent a weak reference still designates, or null.
inline ZORDialogAgent* AsAgent(const ZORBaseUnknown_WR& iRef) {
  return dynamic_cast<ZORDialogAgent*>(iRef.Peek());
}

}  // namespace zor_dialog_detail
