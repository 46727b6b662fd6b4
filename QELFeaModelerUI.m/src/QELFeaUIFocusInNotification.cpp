// The focus-in UI notification.
#include "QELFeaUIFocusInNotification.h"

ZOR_IMPLEMENT_CLASS(QELFeaUIFocusInNotification, QELFeaUINotification)
