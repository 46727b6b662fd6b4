// The focus-out UI notification.
#include "QELFeaUIFocusOutNotification.h"

ZOR_IMPLEMENT_CLASS(QELFeaUIFocusOutNotification, QELFeaUINotification)
