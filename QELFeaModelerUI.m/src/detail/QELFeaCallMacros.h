// The module's calling convention for code that returns no code (widget handlers): records
// whose texts come from the code, like QELFEA_CHECK's and QELFEA_CALL's.
#pragma once

#include "QELFeaSibling.h"

// A false condition is recorded as an assertion with its text; the handler returns.
#define QELFEA_CHECK_VOID(condition)       \
  do {                                     \
    if (!(condition)) [[unlikely]] {       \
      QELFEA_RECORD_ASSERTION(#condition); \
      return;                              \
    }                                      \
  } while (0)

// A failing call is recorded with its text and code; the handler returns.
#define QELFEA_CALL_VOID(call)                  \
  do {                                          \
    const HRESULT qelfeaVoidRc_ = (call);       \
    if (FAILED(qelfeaVoidRc_)) [[unlikely]] {   \
      QELFEA_RECORD_CALL(qelfeaVoidRc_, #call); \
      return;                                   \
    }                                           \
  } while (0)
