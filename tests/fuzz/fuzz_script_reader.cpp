// Fuzz target: any bytes as a qelfea script, run on the example's pressure-load panel.
//
// Every file the script names (writeplot, answer and so the exports) is a file of the target's
// private temporary folder, which also holds the example tables for the imports; save lines are
// left out (a save flushes the disk).
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "FuzzChildren.h"
#include "FuzzFolder.h"
#include "Script.h"
#include "Session.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace {

// The input with its file names moved into the private folder and without its save lines.
std::string InPrivateFolder(const std::string& iText) {
  std::istringstream in(iText);
  std::string kept, line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string verb, file;
    words >> verb;
    if (verb == "save") continue;
    if (verb == "writeplot" || verb == "answer") {
      std::getline(words >> std::ws, file);
      line = verb + " " + fuzzfolder::FileFor(file);
    }
    kept += line + "\n";
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzchildren::DieAsPlainProcesses();
  const std::filesystem::path examples = std::filesystem::path(QEL_SOURCE_DIR) / "examples";
  for (const char* table : {"displacement_history.csv", "displacement_history.xlsx",
                            "elastic_steel.xls", "elastic_steel_semicolon.txt"})
    std::filesystem::copy_file(examples / table, fuzzfolder::Get() / table);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  static const std::string example = std::string(QEL_SOURCE_DIR) + "/examples/static_case.json";
  ZORDlgDriver::Reset();
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(example, error);
  if (!model) return 0;
  std::ostringstream out;
  Session session(*model, kDefaultPath, out);
  if (!session.Open(error)) return 0;
  std::istringstream script(
      InPrivateFolder(std::string(reinterpret_cast<const char*>(iData), iSize)));
  RunScript(session, script, "fuzz.qel");
  return 0;
}
