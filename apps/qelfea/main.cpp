// qelfea: runs the feature editors of QELFeaModelerUI on a model file, headless.
//
//   qelfea                         the bundled session (examples/session.qel) on the example
//   qelfea --help                  the usage on standard output, exit 0 (also -h and help)
//   qelfea features [MODEL]        the features of MODEL with their attributes and values
//   qelfea show [MODEL] [PATH]     the panel of the component at PATH, as a widget dump
//   qelfea run MODEL PATH SCRIPT   the panel, driven by the user actions of SCRIPT
//   qelfea material MODEL PATH [SCRIPT]
//                                  the material table panel of the table at PATH, built as a
//                                  materials module builds it (every column, no empty extra
//                                  rows), shown, or driven by SCRIPT
//   qelfea import MODEL PATH FILE [OUT]
//                                  imports FILE (.csv, .txt, .xlsx, .xls) into the table at
//                                  PATH, prints the importer's messages and the table, and
//                                  saves the model to OUT when given
//   qelfea export [--exact] MODEL PATH FILE
//                                  writes the table at PATH to FILE as semicolon text; with
//                                  --exact each value as the shortest text of its double
//   qelfea plot MODEL PATH OUT [ABS] [ORD[,ORD...]] [--log-x] [--log-y]
//               [--range XMIN:XMAX[,YMIN:YMAX]] [--with PATH2[:ABS:ORD]]...
//                                  the XY plot of column ABS (default 1) against the columns ORD
//                                  (default 2) of the table component at PATH, written to OUT
//                                  (.svg, .png): log-10 axes, a view range in the shown units,
//                                  and the curves of other tables of the same magnitudes
//   qelfea check MODEL [OUT]       saves MODEL (to OUT, or to a temporary file), loads the saved
//                                  file and compares; exit 0 only when the model round-trips
//   qelfea --units NAME VERB ...   the verb with values shown in the unit system NAME (SI,
//                                  mm-N-MPa, US) instead of the one the model file names
//
// MODEL defaults to the bundled example, PATH (when MODEL is left out too) to its pressure load's
// values; `show MODEL` lists the paths of MODEL's features instead. PATH names a
// basic component, or a whole feature, by the names from a top feature, separated by
// backslashes. The panel is built as a host builds it: a component is asked for its UI
// provider, which builds the frame under a top command; a whole feature gets an entity frame
// (its name row and one nested panel per sub-component) under an editing command. While a
// script runs, every notification that reaches the top command, every window shown, every
// attribute written and every change of selection (an editing command switched on or off) is
// printed.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   type WIDGET TEXT      types TEXT into the editor or literal WIDGET and leaves it
//   click WIDGET          clicks a button, check box or radio button
//   check WIDGET on|off   sets a check box (nothing happens when it has that state)
//   select WIDGET LINE    selects the combo line whose text is LINE, or line number LINE
//   focus WIDGET          gives the keyboard focus to WIDGET
//   rename NAME           types NAME into the name row of a whole feature's panel
//   choose WIDGET LINE    selects LINE in the choice combo of the data switcher WIDGET
//   open PATH             replaces the panel by the panel of PATH
//   show                  prints the panel
//   save FILE             saves the model to FILE (the model file only when FILE names it)
//   xyplot WIDGET         opens the XY plot of the table panel WIDGET (or of the panel holding
//                         the table view WIDGET) from the menu of its first row
//   writeplot FILE        writes the plot window opened last to FILE (.svg or .png)
//   optional NAME SWITCH VALUE
//                         declares NAME as a combined attribute: the boolean SWITCH turns the
//                         optional VALUE on and off. The panel is built again, as a host module
//                         that declares its combined attributes builds the values frame itself.
//   menu TABLE ROW [COLUMN]
//                         right-clicks a cell of the table view TABLE (rows from 1, the index
//                         column by default) and prints the entries of its menu
//   entry ENTRY           runs the entry of the open menu labelled ENTRY
//   rows TABLE ROW...     selects rows of TABLE, the last one as the clicked row
//   cell TABLE ROW COLUMN TEXT
//                         types TEXT into a cell; COLUMN is a view column name ("Column2") or
//                         a data column number
//   paste TABLE ROW COLUMN FILE
//                         pastes the text of FILE (tab-separated, as a clipboard holds it; a
//                         first line of titles with units converts) with its first cell there
//   copy TABLE ROW... [FILE]
//                         copies those rows of every data column, with a title line, and
//                         prints them or writes them to FILE
//   key TABLE KEY         presses a key in TABLE: Enter, Tab, Backtab, Up, Down, Left, Right
//                         move the current cell (Tab and Backtab wrap to the next or previous
//                         row), Delete clears the selected cells, Escape cancels an edit, F2
//                         edits; CtrlEnter / CtrlShiftEnter insert an empty row below / above
//   insert TABLE ROW above|below
//                         inserts an empty row above or below row ROW (rows from 1)
//   sort TABLE COLUMN ascending|descending
//                         sorts the rows by a data column, from the column header's menu
//   answer FILE           the next file dialog answers FILE (a relative FILE that exists
//                         beside the script is taken from there)
//   cancel                the next dialog is cancelled
//   undo, redo            takes back the model's latest step (one script action), or replays
//                         the step undone last, printing it and refreshing the panel
//   filter [TEXT]         shows only the panel's rows whose label, name or value holds TEXT
//                         (any case; nested panels too); no TEXT shows every row again
// WIDGET is a widget name; "A/B" names the widget B inside the widget A (two switchers both
// have a "ValuesCombo"). A bad line stops the script with its line number and what is wrong
// (exit code 1). A value, cell text or name the panel refuses is printed ("refused: why") and
// the script goes on; the run then exits 1 after its last line.
// With QELFEA_OLD_TABLE defined, table components get the older, list-based table frame; the
// table actions (menu, entry, rows, cell, paste, copy, xyplot) drive both, a list's data columns
// being named "1", "2", ...
//
// Sources: main.cpp (the verbs), Session.cpp (model and panel loading), Script.cpp (the script
// actions), Print.cpp (feature trees, notifications and windows as printed), Plot.cpp (XY plots
// and the pictures of plot windows).
// To add a verb, write a handler `int Name(const Invocation&)` below and add one line to kVerbs:
// {verb, arguments, handler}. The arguments text is the verb's usage line: each word is one
// argument, a [BRACKETED] one may be left out. To add a script action, add a handler and one
// line to kActions in Script.cpp.
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ImportOptions.h"
#include "Modules.h"
#include "Plot.h"
#include "Print.h"
#include "QELFeaBCTableFrame.h"
#include "Script.h"
#include "Session.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORSystem.h"
#include "ZORVid.h"

namespace {

// What a verb's handler gets: the program's name and the arguments after the verb.
struct Invocation {
  const char* argv0;
  std::vector<std::string> args;

  // Argument iIndex, or iDefault when it was left out.
  std::string Arg(size_t iIndex, const std::string& iDefault) const {
    return iIndex < args.size() ? args[iIndex] : iDefault;
  }
  std::string DefaultModel() const { return BundledFile(argv0, "static_case.json"); }
};

// The model of the command the process runs, once its session is over: the process's end
// gives its memory back at once, where taking a model of 100,000 features apart one feature
// at a time costs a tenth of loading it. Sanitizer builds take it apart, so that the leak
// checker still sees what else is left.
void LeaveToTheProcessEnd(std::unique_ptr<ZORModel> iModel) {
#if defined(__SANITIZE_ADDRESS__)
  iModel.reset();
#else
  static_cast<void>(iModel.release());
#endif
}

// Loads the model, opens the panel for iPath and runs iUse on it; 1 when either fails.
int WithSession(const std::string& iModelPath, const ZORString& iPath,
                const std::function<int(Session&)>& iUse, bool iMaterial = false) {
  std::unique_ptr<ZORModel> model = LoadModel(iModelPath);
  if (!model) return 1;
  int result = 1;
  {
    Session session(*model, iPath, std::cout);
    session.SetMaterialFrames(iMaterial);
    std::string error;
    if (session.Open(error))
      result = iUse(session);
    else
      std::cerr << "qelfea: " << error << "\n";
  }
  LeaveToTheProcessEnd(std::move(model));
  return result;
}

int RunScriptFile(const std::string& iModelPath, const ZORString& iPath,
                  const std::string& iScriptPath, bool iMaterial = false) {
  std::string text, error;
  if (!ReadScript(iScriptPath, text, error)) {
    std::cerr << "qelfea: " << error << "\n";
    return 1;
  }
  std::istringstream script(text);
  return WithSession(
      iModelPath, iPath,
      [&](Session& ioSession) { return RunScript(ioSession, script, iScriptPath); }, iMaterial);
}

int BundledSession(const Invocation& iCall) {
  const std::string session = BundledFile(iCall.argv0, "session.qel");
  std::cout << "qelfea: session " << std::filesystem::path(session).filename().string()
            << " on the bundled example\n";
  return RunScriptFile(iCall.DefaultModel(), kDefaultPath, session);
}

int Features(const Invocation& iCall) {
  std::unique_ptr<ZORModel> model = LoadModel(iCall.Arg(0, iCall.DefaultModel()));
  if (!model) return 1;
  PrintModelFeatures(*model, std::cout);
  return 0;
}

int Show(const Invocation& iCall) {
  // The default path is the bundled example's: a model of one's own needs its PATH.
  if (iCall.args.size() == 1) {
    std::unique_ptr<ZORModel> model = LoadModel(iCall.args[0]);
    if (!model) return 1;
    std::cerr << "qelfea: show: give the PATH of a component or a feature of " << iCall.args[0]
              << ", one of:\n"
              << ListFeaturePaths(*model, "  ");
    return 1;
  }
  return WithSession(iCall.Arg(0, iCall.DefaultModel()), ZORString(iCall.Arg(1, kDefaultPath)),
                     [](Session& ioSession) {
                       ioSession.Show();
                       return 0;
                     });
}

int Run(const Invocation& iCall) {
  return RunScriptFile(iCall.args[0], ZORString(iCall.args[1]), iCall.args[2]);
}

int Material(const Invocation& iCall) {
  if (iCall.args.size() > 2)
    return RunScriptFile(iCall.args[0], ZORString(iCall.args[1]), iCall.args[2], true);
  return WithSession(
      iCall.args[0], ZORString(iCall.args[1]),
      [](Session& ioSession) {
        ioSession.Show();
        return 0;
      },
      true);
}

// The table view of the session's panel, or null with the reason printed.
ZORFmtVidCtlTableView* TableView(Session& ioSession, const std::string& iPath) {
  auto* frame = dynamic_cast<QELFeaBCTableFrame*>(ioSession.GetFrame());
  if (!frame || !frame->GetTableWidget())
    std::cerr << "qelfea: the component at '" << iPath << "' is not a table\n";
  return frame ? frame->GetTableWidget() : nullptr;
}

// Runs a table view's menu entry with iFile queued for its file dialog; prints the windows.
bool RunTableEntry(Session& ioSession, ZORFmtVidCtlTableView* iView, const char* iEntry,
                   const std::string& iFile, int iFilter = -1) {
  ZORDlgDriver::QueuePath(ZORUnicodeString(iFile), iFilter);
  const bool ran = ZORVidUser::OpenCellMenu(iView, 0, "Column1") &&
                   ZORVidUser::RunMenuEntry(iView->GetConfiguration().GetMenuLabel(iEntry));
  ioSession.PrintNewWindows();
  if (!ran) std::cerr << "qelfea: the table offers no " << iEntry << " entry\n";
  return ran;
}

// Whether the last message box shown was an error box.
bool LastBoxWasAnError() {
  const auto& records = ZORDlgDriver::GetRecords();
  for (auto r = records.rbegin(); r != records.rend(); ++r)
    if (r->kind == "MessageBox") return r->icon == ZORDlgErrorIcon;
  return false;
}

// The import's preview, answered headless with the options given over the table's defaults.
struct OptionsAsker : ZORSimTableImportAsker {
  explicit OptionsAsker(const ImportOptions& iOptions) : options(iOptions) {
    ZORSimTableImportAsker::Set(this);
  }
  ~OptionsAsker() override { ZORSimTableImportAsker::Set(nullptr); }
  bool Ask(const ZORUnicodeString&, const std::vector<ZORUnicodeString>&,
           ZORSimTableImportChoices& ioChoices) override {
    ioChoices = options.Over(ioChoices);
    return true;
  }
  const ImportOptions& options;
};

int Import(const Invocation& iCall) {
  std::vector<std::string> args;
  ImportOptions options;
  std::string error;
  if (!ParseImportOptions(iCall.args, args, options, error) || args.size() < 3 || args.size() > 4) {
    if (error.empty())
      error = args.size() < 3
                  ? std::string(args.size() < 2 ? "PATH and FILE are missing" : "FILE is missing")
                  : "too many arguments";
    std::cerr << "qelfea: import: " << error
              << "\nusage: qelfea import MODEL PATH FILE [OUT] [--delimiter C] [--decimal C] "
                 "[--header N] [--columns 1,3,4]\n";
    return 1;
  }
  const OptionsAsker asker(options);
  return WithSession(args[0], ZORString(args[1]), [&](Session& ioSession) {
    ZORFmtVidCtlTableView* view = TableView(ioSession, args[1]);
    if (!view || !RunTableEntry(ioSession, view, "ImportFile", args[2])) return 1;
    ioSession.Show();
    if (LastBoxWasAnError()) return 1;
    if (args.size() < 4) return 0;
    std::string saveError;
    if (!ioSession.GetModel().Save(args[3], saveError)) {
      std::cerr << "qelfea: cannot save: " << saveError << "\n";
      return 1;
    }
    std::cout << "saved " << args[3] << "\n";
    return 0;
  });
}

int Export(const Invocation& iCall) {
  const bool exact = iCall.args.size() == 4;  // "--exact" first (the usage line allows no other)
  if (exact && iCall.args[0] != "--exact") {
    std::cerr << "qelfea: export: unknown option '" << iCall.args[0] << "'\n";
    return 1;
  }
  const std::vector<std::string> args(iCall.args.begin() + exact, iCall.args.end());
  return WithSession(args[0], ZORString(args[1]), [&](Session& ioSession) {
    ZORFmtVidCtlTableView* view = TableView(ioSession, args[1]);
    if (!view) return 1;
    // The host offers the export entry; the dialog's second filter is the full-precision text.
    dynamic_cast<QELFeaBCTableFrame*>(ioSession.GetFrame())->SetExportOptionFlag(TRUE);
    if (!RunTableEntry(ioSession, view, "ExportToFile", args[2], exact ? 1 : -1)) return 1;
    if (LastBoxWasAnError()) return 1;
    std::cout << "wrote " << args[2] << "\n";
    return 0;
  });
}

int Plot(const Invocation& iCall) {
  PlotRequest request;
  std::string file, error;
  if (!ReadPlotArguments(std::vector(iCall.args.begin() + 1, iCall.args.end()), request, file,
                         error)) {
    std::cerr << "qelfea: plot: " << error << "\n";
    return 1;
  }
  std::unique_ptr<ZORModel> model = LoadModel(iCall.args[0]);
  if (!model) return 1;
  if (!model->FindFeature(ZORString(request.path))) {
    std::cerr << "qelfea: " << DescribeMissingPath(*model, ZORString(request.path)) << "\n";
    return 1;
  }
  if (!PlotTableComponent(*model, request, file, std::cout, error)) {
    std::cerr << "qelfea: " << error << "\n";
    return 1;
  }
  return 0;
}

// Prints what differs between two models; true when nothing does.
bool Same(const ZORModel& iA, const ZORModel& iB, const std::string& iWhere) {
  const std::vector<std::string> differences = ZORModel::Compare(iA, iB);
  for (const std::string& d : differences)
    std::cerr << "qelfea: " << iWhere << ": differs after saving: " << d << "\n";
  return differences.empty();
}

int Check(const Invocation& iCall) {
  const std::string path = iCall.args[0];
  std::unique_ptr<ZORModel> model = LoadModel(path);
  if (!model) return 1;
  std::string text, error;
  try {
    text = model->SaveToText();
  } catch (const ZORModelError& e) {
    std::cerr << "qelfea: " << path << ": cannot be saved: " << e.what() << "\n";
    return 1;
  }
  std::unique_ptr<ZORModel> again = ZORModel::LoadFromText(text, path + " (saved)", error, false);
  if (!again) std::cerr << "qelfea: the saved text does not load: " << error << "\n";
  if (!again || !Same(*model, *again, path)) return 1;
  const std::string out = iCall.Arg(1, (std::filesystem::temp_directory_path() /
                                        ("qelfea-check-" + std::to_string(::getpid()) + ".json"))
                                           .string());
  const bool temporary = iCall.args.size() < 2;
  std::unique_ptr<ZORModel> reloaded;
  if (!model->Save(out, error))
    std::cerr << "qelfea: " << error << "\n";
  else if (!(reloaded = ZORModel::Load(out, error)))
    std::cerr << "qelfea: " << error << "\n";
  if (temporary) std::filesystem::remove(out);
  if (!reloaded || !Same(*model, *reloaded, out)) return 1;
  std::cout << path << ": round-trips (" << model->GetRootFeatures().size() << " top features)"
            << (temporary ? "" : ", saved to " + out) << "\n";
  return 0;
}

int Help(const Invocation&);

struct Verb {
  const char* verb;  // empty: the program run without arguments
  const char* arguments;
  int (*handler)(const Invocation&);
};

// The verbs, in the order the usage message lists them.
const Verb kVerbs[] = {
    {"", "", &BundledSession},
    {"--help", "", &Help},
    {"features", "[MODEL]", &Features},
    {"show", "[MODEL] [PATH]", &Show},
    {"run", "MODEL PATH SCRIPT", &Run},
    {"material", "MODEL PATH [SCRIPT]", &Material},
    {"plot",
     "MODEL PATH OUT [ABS] [ORD[,ORD...]] [--log-x] [--log-y] [--range XMIN:XMAX[,YMIN:YMAX]] "
     "[--with PATH2[:ABS:ORD]]...",
     &Plot},
    {"check", "MODEL [OUT]", &Check},
    {"import", "MODEL PATH FILE [OUT] [--delimiter C] [--decimal C] [--header N] [--columns 1,3,4]",
     &Import},
    {"export", "[--exact] MODEL PATH FILE", &Export},
};

// Whether iCount arguments fit the verb's usage line: words outside brackets are required;
// a usage line with "..." takes any number more.
bool Accepts(const Verb& iVerb, size_t iCount) {
  std::istringstream words(iVerb.arguments);
  size_t required = 0, all = 0;
  int depth = 0;
  bool more = false;
  for (std::string word; words >> word; ++all) {
    if (depth == 0 && word[0] != '[') ++required;
    for (char c : word) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    more = more || word.find("...") != std::string::npos;
  }
  return iCount >= required && (more || iCount <= all);
}

std::string UsageLine(const Verb& iVerb) {
  return std::string("qelfea") + (*iVerb.verb ? " " : "") + iVerb.verb +
         (*iVerb.arguments ? " " : "") + iVerb.arguments;
}

void PrintUsage(std::ostream& oOut) {
  bool first = true;
  for (const Verb& v : kVerbs) {
    oOut << (first ? "usage: " : "       ") << UsageLine(v) << "\n";
    first = false;
  }
  oOut << "       qelfea --units NAME VERB ... (NAME: " << ZORNveUnitSystems::DescribeNames()
       << ")\n";
}

// The usage, asked for: on standard output, exit 0.
int Help(const Invocation&) {
  PrintUsage(std::cout);
  return 0;
}

// Arguments that do not fit the verb: what is missing or left over, and the verb's usage.
int WrongArguments(const Verb& iVerb, size_t iCount) {
  std::istringstream words(iVerb.arguments);
  std::vector<std::string> required;
  int depth = 0;
  for (std::string word; words >> word;) {
    if (depth == 0 && word[0] != '[') required.push_back(word);
    for (char c : word) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
  }
  std::cerr << "qelfea: " << iVerb.verb << ": ";
  if (iCount < required.size()) {
    for (size_t i = iCount; i < required.size(); ++i)
      std::cerr << (i == iCount ? "" : i + 1 == required.size() ? " and " : ", ") << required[i];
    std::cerr << (required.size() - iCount == 1 ? " is missing" : " are missing");
  } else {
    std::cerr << "too many arguments";
  }
  std::cerr << "\nusage: " << UsageLine(iVerb) << "\n";
  return 1;
}

// A first argument that is no verb: named, with the nearest verb, then the usage.
int UnknownVerb(const std::string& iVerb) {
  std::vector<std::string> verbs;
  for (const Verb& v : kVerbs)
    if (*v.verb && v.verb[0] != '-') verbs.push_back(v.verb);
  std::cerr << "qelfea: unknown verb '" << iVerb << "'";
  if (const std::string nearest = NearestName(iVerb, verbs); !nearest.empty())
    std::cerr << " (did you mean " << nearest << "?)";
  std::cerr << "\n";
  PrintUsage(std::cerr);
  return 1;
}

}  // namespace

static int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--units" && !ChooseUnits(args)) return 1;
  std::string verb = args.empty() ? "" : args[0];
  if (verb == "-h" || verb == "help") verb = "--help";
  for (const Verb& v : kVerbs) {
    if (verb != v.verb || (args.empty() != !*v.verb)) continue;
    Invocation call{argv[0], args.empty() ? args : std::vector(args.begin() + 1, args.end())};
    return Accepts(v, call.args.size()) ? v.handler(call) : WrongArguments(v, call.args.size());
  }
  return UnknownVerb(verb);
}

// No failure ends the program with an uncaught exception: it is reported, exit status 1.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "qelfea " QEL_VERSION "\n";
    return 0;
  }
  ZORSysKeepFreedMemory();
  try {
    UseInstalledCatalogs(argv[0]);
    if (std::string error; !LoadModules(error)) {
      std::cerr << "qelfea: " << error << "\n";
      return 1;
    }
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "qelfea: " << e.what() << "\n";
  } catch (...) {
    std::cout.flush();
    std::cerr << "qelfea: an unexpected failure\n";
  }
  return 1;
}
