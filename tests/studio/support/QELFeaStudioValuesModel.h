// A values component of many attributes of mixed kinds, for the studio's long-panel test and bench.
#pragma once

#include <memory>
#include <string>

#include "ZORModel.h"

// A component "Big" of iCount attributes A0, A1, ...: lengths, pressures, integers, booleans,
// texts in turn.
inline std::unique_ptr<ZORModel> QELFeaStudioValuesModel(int iCount) {
  ZORModelBuilder b;
  b.Type("Big", "ZORSimBCValues");
  auto f = b.Feature("Big", "Big");
  f.Integer("UpgradeVersion", 1);
  for (int i = 0; i < iCount; ++i) {
    const ZORString name = "A" + std::to_string(i);
    switch (i % 5) {
      case 0:
        f.Double(name, "LENGTH", 0.001 * i);
        break;
      case 1:
        f.Double(name, "PRESSURE", 1000.0 * i);
        break;
      case 2:
        f.Integer(name, i);
        break;
      case 3:
        f.Boolean(name, i % 2 == 0);
        break;
      default:
        f.String(name, "text " + std::to_string(i));
        break;
    }
  }
  return b.Build();
}
