// Registration of the module's classes and extensions; runs once when the library loads.
#include "ZORBase.h"

ZOR_MODULE_ENTRY(QELFeaModelerUI) {}
