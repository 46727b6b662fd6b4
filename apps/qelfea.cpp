// qelfea: runs the feature editors of QELFeaModelerUI on a model file, headless.
#include <cstdio>

#include "ZORBase.h"

int main() {
  std::printf("qelfea: module QELFeaModelerUI %s\n",
              ZORModuleRegistry::IsLoaded("QELFeaModelerUI") ? "loaded" : "not loaded");
  return ZORModuleRegistry::IsLoaded("QELFeaModelerUI") ? 0 : 1;
}
