// Fuzz target: any bytes as a qelfea script, run on the example's pressure-load panel.
#include <cstdint>
#include <sstream>
#include <string>

#include "Script.h"
#include "Session.h"
#include "ZORModel.h"

namespace {
// The input without its save lines: the target writes no files.
std::string WithoutSaves(const std::string& iText) {
  std::istringstream in(iText);
  std::string kept, line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb != "save") kept += line + "\n";
  }
  return kept;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  static const std::string example = std::string(QEL_SOURCE_DIR) + "/examples/static_case.json";
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(example, error);
  if (!model) return 0;
  std::ostringstream out;
  Session session(*model, kDefaultPath, out);
  if (!session.Open(error)) return 0;
  std::istringstream script(WithoutSaves(std::string(reinterpret_cast<const char*>(iData), iSize)));
  RunScript(session, script, "fuzz.qel");
  return 0;
}
