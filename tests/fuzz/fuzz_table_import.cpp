// Fuzz target: the table importer's front end, from the file to the table component.
//
// The first input byte picks the file's extension and the table panel (a load history, a
// temperature-dependent material, a 40-column ply; newer, older or material frame); the rest
// is the file, written to the target's private folder and imported as the user does (the
// table's menu, "Import from a file...", the file answered). The importer is also asked for
// every file column in every magnitude. Whatever the file: an import shown as failed leaves
// the model as it was; values reach the table finite or empty; the model saves and loads
// back to the same model.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzChildren.h"
#include "FuzzFolder.h"
#include "Script.h"
#include "Session.h"
#include "ZORCommand.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORSimTableImporter.h"

namespace {

[[noreturn]] void Fail(const std::string& iWhat) {
  std::fprintf(stderr, "%s\n", iWhat.c_str());
  std::abort();
}

const char* const kExtensions[] = {".csv", ".txt", ".xlsx", ".xls", ".CSV", ".Txt", "", ".dat"};
const char* const kTables[] = {"StaticCase\\LoadHistory\\History",
                               "StaticCase\\Steel\\ElasticProperties",
                               "StaticCase\\CompositePly\\OrthotropicProperties"};

// The panel's table widget (a table view or the older frame's list), from its dump.
std::string TableWidget(Session& ioSession, std::ostringstream& ioOut) {
  ioOut.str("");
  ioSession.Show();
  std::istringstream dump(ioOut.str());
  std::string line;
  while (std::getline(dump, line))
    for (const char* kind : {" (ZORFmtVidCtlTableView)", " (ZORFmtVidList)"})
      if (const size_t at = line.find(kind); at != std::string::npos) {
        const size_t start = line.find_first_not_of(' ');
        return line.substr(start, at - start);
      }
  return std::string();
}

void CheckImporter(const std::string& iPath) {
  ZORSimTableImporter importer{ZORUnicodeString(iPath)};
  ZORListValZORSimTableMessage_var messages;
  if (FAILED(importer.ReadFile(messages))) return;
  if (importer.GetNumberOfColumns() < 1) Fail("a table read without a column");
  ZORListValZORString magnitudes;
  ZORParmDictionary::ListMagnitudeNames(magnitudes);
  magnitudes.Append(ZORString());
  for (int c = 1; c <= importer.GetNumberOfColumns(); ++c)
    for (const ZORString& magnitude : magnitudes) {
      ZORRawColldouble values;
      if (FAILED(importer.GetColumnData(magnitude, c, values, messages))) continue;
      for (double v : values)
        if (v != ZOREmptyCellValue && !std::isfinite(v))
          Fail("column " + std::to_string(c) + " in " + magnitude.str() +
               " gives a value that is not finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzchildren::DieAsPlainProcesses();
  // The runner's messages about refused lines go nowhere.
  static struct : std::streambuf {
    int overflow(int iChar) override { return iChar; }
  } nowhere;
  std::cerr.rdbuf(&nowhere);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  static const std::string example = [] {
    std::ifstream in(std::string(QEL_SOURCE_DIR) + "/examples/static_case.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  if (iSize == 0) return 0;
  const uint8_t setup = iData[0];
  const std::string path = (fuzzfolder::Get() / "import").string() + kExtensions[setup % 8];
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(iData + 1), static_cast<std::streamsize>(iSize - 1));
  CheckImporter(path);

  if ((setup >> 6) == 3)
    setenv("QELFEA_OLD_TABLE", "1", 1);
  else
    unsetenv("QELFEA_OLD_TABLE");
  ZORDlgDriver::Reset();
  std::string error;
  static const std::unique_ptr<ZORModel> original =
      ZORModel::LoadFromText(example, "static_case.json", error, false);
  std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(example, "static_case.json", error);
  if (!original || !model) Fail("the example does not load: " + error);
  {
    std::ostringstream out;
    Session session(*model, ZORString(kTables[(setup >> 3) % 3]), out);
    session.SetMaterialFrames((setup >> 6) == 2);
    if (!session.Open(error)) Fail("the table panel does not open: " + error);
    const std::string table = TableWidget(session, out);
    if (table.empty()) Fail("the panel has no table");
    std::istringstream script("answer " + path + "\nmenu " + table +
                              " 1\nentry Import from a file...\n");
    RunScript(session, script, "fuzz.qel");
    ZOREventLoop::ProcessPendingEvents();
  }
  ZOREventLoop::ProcessPendingEvents();
  bool failed = false;
  for (const ZORDlgRecord& record : ZORDlgDriver::GetRecords())
    failed |= record.kind == "MessageBox" && record.icon == ZORDlgErrorIcon;
  if (failed) {
    const std::vector<std::string> changes = ZORModel::Compare(*original, *model, 5);
    if (!changes.empty()) Fail("a failed import changed the table: " + changes[0]);
  }
  std::string saved;
  try {
    saved = model->SaveToText();
  } catch (const ZORModelError& e) {
    Fail(std::string("the model cannot be saved after the import: ") + e.what());
  }
  std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(saved, "saved.json", error, false);
  if (!reloaded) Fail("the saved model does not load after the import: " + error);
  const std::vector<std::string> differences = ZORModel::Compare(*model, *reloaded, 5);
  if (!differences.empty()) Fail("the saved model loads differently: " + differences[0]);
  return 0;
}
