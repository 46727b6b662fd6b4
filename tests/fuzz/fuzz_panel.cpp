// Fuzz target: a panel of the example model driven by a sequence of user actions.
//
// The input picks a panel (values, entity, switcher, table; newer, older or material table
// frames) and then actions, each from a byte or two: typing texts, clicks, checks, choices,
// focus, renaming, table cells, row selections and menus (add, delete, import, export, plot),
// file answers and plot pictures. The actions go through qelfea's script runner on widgets of
// the panel as it stands. After any sequence the model must still save and load back to the
// same model. Every file goes to the target's private folder, which holds the example tables.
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

namespace {

// Turns the input into script lines and runs them one at a time on a freshly loaded example model.
// Bytes decodes the input, Action builds a line from it and RunScript executes that line on the
// Session. What the session prints feeds back: WidgetNames and MenuEntries read it, so that Action
// can name widgets and menu entries that were really shown. Once the session is gone the model is
// saved, reloaded and compared, and Fail reports the lines that led to a mismatch.
[[noreturn]] void Fail(const std::string& iWhat) {
  std::fprintf(stderr, "%s\n", iWhat.c_str());
  std::abort();
}

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Past the end this gives 0, so an action begun on the last byte is still completed.
  uint8_t Next() { return at < size ? data[at++] : 0; }
  bool Done() const { return at >= size; }
  template <class T, size_t N>
  const T& Pick(const T (&iChoices)[N]) {
    return iChoices[Next() % N];
  }
};

// The setup byte picks the first panel with a fixed modulo of 10, while "open" lines use the
// array's real size; change both together.
const char* const kPanels[] = {"StaticCase\\PressureLoad\\PressureValues",
                               "StaticCase\\PressureLoad",
                               "StaticCase\\FixedEdge",
                               "StaticCase\\FixedEdge\\Displacement",
                               "StaticCase\\LoadHistory\\History",
                               "StaticCase\\LoadHistory",
                               "StaticCase\\Steel\\ElasticProperties",
                               "StaticCase\\CompositePly\\OrthotropicProperties",
                               "StaticCase\\Steel",
                               "StaticCase"};

// Among these are a subnormal (1e-320), the largest double, and integers at and beyond the 32-bit
// limit.
const char* const kTexts[] = {"",          "0",          "1",
                              "-1",        "2.5",        "1e308",
                              "1e-320",    "12mm",       "0.3MPa",
                              "20degC",    "-300degC",   "abc",
                              "NaN",       "inf",        "1,5",
                              " 7 ",       "3000000000", "2147483647",
                              "0x10",      "5 s",        "1e308 MPa",
                              "\xc2\xb5m", "20 \u00b0C", "Left edge",
                              "  ",        "-0",         "1.7976931348623157e308"};

// The first four are the tables copied in at start. The others begin absent, but an earlier input
// may have written some, as the folder lasts as long as the process.
const char* const kFiles[] = {"displacement_history.csv",
                              "displacement_history.xlsx",
                              "elastic_steel.xls",
                              "elastic_steel_semicolon.txt",
                              "out.csv",
                              "out.txt",
                              "plot.svg",
                              "missing.csv",
                              "table.xlsx",
                              "noext"};

// The names of the panel's widgets, read from its dump.
std::vector<std::string> WidgetNames(Session& ioSession, std::ostringstream& ioOut) {
  ioOut.str("");
  ioSession.Show();
  std::vector<std::string> names;
  std::istringstream dump(ioOut.str());
  std::string line;
  while (std::getline(dump, line)) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const size_t space = line.find(' ', start);
    // A widget line is one whose first word is followed by " (", so "  Load (x" gives "Load";
    // other lines are skipped.
    if (space == std::string::npos || line.compare(space, 2, " (") != 0) continue;
    names.push_back(line.substr(start, space - start));
  }
  ioOut.str("");
  return names;
}

// The entries of the menu opened last, from what the runner printed.
std::vector<std::string> MenuEntries(const std::string& iOut) {
  std::vector<std::string> entries;
  const size_t at = iOut.rfind("  menu:");
  if (at == std::string::npos) return entries;
  // 7 is the length of "  menu:". If no newline follows, the count is huge and substr stops at the
  // end of the text.
  std::istringstream line(iOut.substr(at + 7, iOut.find('\n', at) - at - 7));
  std::string entry;
  while (std::getline(line, entry, '|')) {
    // For an entry of blanks only, this clears it, and the next erase then starts at 0 on an empty
    // string.
    entry.erase(0, entry.find_first_not_of(' '));
    entry.erase(entry.find_last_not_of(' ') + 1);
    entries.push_back(entry);
  }
  return entries;
}

// A printable text: one of the usual ones, or a few input bytes (printable ASCII).
std::string Text(Bytes& ioBytes) {
  const uint8_t how = ioBytes.Next();
  // A byte of 30 gives index 3 of the 27 texts, "-1"; the 56 values from 200 up build a text from
  // input bytes.
  if (how < 200) return kTexts[how % (sizeof kTexts / sizeof *kTexts)];
  std::string text;
  // Zero to eleven characters from ' ' to '~'. No newline can occur, so the action stays a single
  // script line.
  for (int n = ioBytes.Next() % 12; n > 0; --n)
    text += static_cast<char>(' ' + ioBytes.Next() % 95);
  return text;
}

// The widget and row are drawn before the action is chosen, so they use up input even for actions
// that need neither. Adding a case or changing a modulo gives saved inputs a different meaning.
std::string Action(Bytes& ioBytes, const std::vector<std::string>& iWidgets,
                   const std::vector<std::string>& iMenu) {
  const std::string widget =
      iWidgets.empty() ? std::string("none") : iWidgets[ioBytes.Next() % iWidgets.size()];
  // From -1 to 38, so rows before the first and past the end of a short table are tried too.
  const std::string row = std::to_string(static_cast<int>(ioBytes.Next() % 40) - 1);
  switch (ioBytes.Next() % 18) {
    case 0:
    case 1:
      return "type " + widget + " " + Text(ioBytes);
    case 2:
      return "click " + widget;
    case 3:
      return "check " + widget + (ioBytes.Next() % 2 ? " on" : " off");
    case 4:
      return "select " + widget + " " + std::to_string(ioBytes.Next() % 5);
    case 5:
      return "focus " + widget;
    case 6:
      return "rename " + Text(ioBytes);
    case 7:
      return "choose " + widget + " " + std::to_string(1 + ioBytes.Next() % 3);
    case 8:
      // Half of the byte values leave the last number out.
      return "menu " + widget + " " + row +
             (ioBytes.Next() % 2 ? "" : " " + std::to_string(ioBytes.Next() % 6));
    case 9:
      // The entry comes from the last menu seen, which may belong to an earlier action.
      return "entry " +
             (iMenu.empty() ? std::string("Add a row") : iMenu[ioBytes.Next() % iMenu.size()]);
    case 10:
      return "rows " + widget + " " + row + " " + std::to_string(ioBytes.Next() % 40);
    case 11:
    case 12:
      return "cell " + widget + " " + row + " " + std::to_string(ioBytes.Next() % 6) + " " +
             Text(ioBytes);
    case 13:
      return "answer " + fuzzfolder::FileFor(ioBytes.Pick(kFiles));
    case 14:
      return ioBytes.Next() % 4 ? "cancel" : "xyplot " + widget;
    case 15:
      return "writeplot " + fuzzfolder::FileFor(ioBytes.Next() % 8 ? "plot.svg" : "plot.png");
    case 16:
      return "open " + std::string(ioBytes.Pick(kPanels));
    default:
      return ioBytes.Next() % 2 ? "optional Ramp UseRamp RampTime" : "show";
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzchildren::DieAsPlainProcesses();
  const std::filesystem::path examples = std::filesystem::path(QEL_SOURCE_DIR) / "examples";
  // copy_file throws if the target exists; the folder is newly made for this process, so these
  // names are still free.
  for (const char* table : {"displacement_history.csv", "displacement_history.xlsx",
                            "elastic_steel.xls", "elastic_steel_semicolon.txt"})
    std::filesystem::copy_file(examples / table, fuzzfolder::Get() / table);
  // The runner's messages about refused lines go nowhere.
  static struct : std::streambuf {
    // Returning the character reports success, so std::cerr does not go into a failed state.
    int overflow(int iChar) override { return iChar; }
  } nowhere;
  // The buffer is static because std::cerr keeps the pointer after this function returns. Fail
  // uses fprintf, so its message still gets out.
  std::cerr.rdbuf(&nowhere);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  // The file is read once per process, but the text is parsed again for each input, so edits do
  // not carry over to the next.
  static const std::string example = [] {
    std::ifstream in(std::string(QEL_SOURCE_DIR) + "/examples/static_case.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  Bytes bytes{iData, iSize};
  // One byte sets everything: 0xC3 (195) turns on both flags and picks panel 195 % 10 = 5,
  // StaticCase\LoadHistory.
  const uint8_t setup = bytes.Next();
  // The environment outlives the input, so the other case must unset the variable.
  if (setup & 0x80)
    setenv("QELFEA_OLD_TABLE", "1", 1);
  else
    unsetenv("QELFEA_OLD_TABLE");
  ZORDlgDriver::Reset();
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(example, "static_case.json", error);
  if (!model) Fail("the example does not load: " + error);
  std::vector<std::string> script;
  {
    // Declared before the session that is given it, so it is destroyed after it.
    std::ostringstream out;
    Session session(*model, ZORString(kPanels[setup % 10]), out);
    session.SetMaterialFrames(setup & 0x40);
    if (!session.Open(error)) return 0;
    std::vector<std::string> widgets = WidgetNames(session, out);
    std::vector<std::string> menu;
    for (int n = 0; n < 24 && !bytes.Done(); ++n) {
      const std::string line = Action(bytes, widgets, menu);
      script.push_back(line);
      // Emptied so that MenuEntries sees only what this line prints.
      out.str("");
      std::istringstream one(line);
      RunScript(session, one, "fuzz.qel");
      const std::vector<std::string> entries = MenuEntries(out.str());
      // A line that prints no menu keeps the old entries, so a later "entry" line can still use
      // them.
      if (!entries.empty()) menu = entries;
      // Done after MenuEntries has read the output, because WidgetNames clears it. After other
      // lines the list is kept as it is.
      if (line.rfind("open ", 0) == 0 || line.rfind("optional ", 0) == 0 ||
          line.rfind("entry ", 0) == 0)
        widgets = WidgetNames(session, out);
    }
    // Pending events are handled once while the session still exists, and again after its end for
    // those its destruction may leave.
    ZOREventLoop::ProcessPendingEvents();
  }
  ZOREventLoop::ProcessPendingEvents();
  auto actions = [&] {
    std::string all;
    for (const std::string& line : script) all += "  " + line + "\n";
    return all;
  };
  std::string saved;
  try {
    saved = model->SaveToText();
  } catch (const ZORModelError& e) {
    // Unlike a model read from arbitrary bytes, one edited through the panel must be savable, so a
    // refusal is a failure here.
    Fail(std::string("the model cannot be saved after\n") + actions() + e.what());
  }
  std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(saved, "saved.json", error, false);
  if (!reloaded) Fail("the saved model does not load after\n" + actions() + error);
  const std::vector<std::string> differences = ZORModel::Compare(*model, *reloaded, 5);
  if (!differences.empty())
    Fail("the saved model loads differently after\n" + actions() + differences[0]);
  return 0;
}
