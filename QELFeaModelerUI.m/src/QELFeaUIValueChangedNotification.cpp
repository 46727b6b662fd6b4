// The value-changed UI notification.
#include "QELFeaUIValueChangedNotification.h"

ZOR_IMPLEMENT_CLASS(QELFeaUIValueChangedNotification, QELFeaUINotification)
