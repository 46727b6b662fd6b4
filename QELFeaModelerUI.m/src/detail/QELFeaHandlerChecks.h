// Checks for event handlers, which return nothing: a failure is recorded as QELFEA_CHECK and
// QELFEA_CALL record it, and the handler returns.
#pragma once

#include "QELFeaSibling.h"

#define QELFEA_HANDLER_CHECK(condition)    \
  do {                                     \
    if (!(condition)) [[unlikely]] {       \
      QELFEA_RECORD_ASSERTION(#condition); \
      return;                              \
    }                                      \
  } while (0)

#define QELFEA_HANDLER_CALL(call)                  \
  do {                                             \
    const HRESULT qelfeaHandlerRc_ = (call);       \
    if (FAILED(qelfeaHandlerRc_)) [[unlikely]] {   \
      QELFEA_RECORD_CALL(qelfeaHandlerRc_, #call); \
      return;                                      \
    }                                              \
  } while (0)
