// The reload-resources UI notification.
#include "QELFeaUIReloadResourcesNotification.h"

ZOR_IMPLEMENT_CLASS(QELFeaUIReloadResourcesNotification, QELFeaUINotification)
