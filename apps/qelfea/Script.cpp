// qelfea's script runner: one user action per line, each looked up in a table of actions.
//
// To add an action, write a handler below and add one line to kActions: {name, arguments,
// handler}. An action whose arguments start with WIDGET acts on a widget of the panel: the
// runner finds the widget before the handler runs and prints the windows shown after it.
#include "Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "Plot.h"
#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaPanelRefresh.h"
#include "QELFeaVid.h"
#include "Session.h"
#include "ZORCommand.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORVid.h"

namespace {

// One script line taken apart: the action's name, the rest of the line and, for the actions on
// a widget, the widget's name, the text after it and the widget.
struct Line {
  // Parse fills widgetName and argument for every line, also where the action takes no widget;
  // such handlers read rest instead. For "rename New name" rest is "New name", and the split into
  // "New" and "name" is ignored.
  std::string verb, rest, widgetName, argument;
  // Relative files of 'paste' and 'answer' are looked for here first. It is empty when the
  // script's name has no folder part.
  std::filesystem::path scriptFolder;
  // Null until Perform has found the widget, which it does only for actions whose arguments start
  // with WIDGET. Handlers of those actions may use it without a check.
  ZORVidWidget* widget = nullptr;
};

using Handler = bool (*)(Session& ioSession, const Line& iLine, std::string& oError);

// An alias is found and run like any other action but is left out of the list in the
// unknown-action message.
enum Listing { kListed, kAlias };

struct Action {
  const char* name;
  // More than a help text: ActsOnWidget reads its beginning to decide whether a widget is looked
  // up before the handler runs.
  const char* arguments;
  Handler handler;
  Listing listing = kListed;
};

// Returns false so that a handler can set the reason and leave in one statement. A false result
// stops the script, unlike Session::Refuse, after which handlers return true and the script goes
// on.
bool Fail(std::string& oError, const std::string& iWhat) {
  oError = iWhat;
  return false;
}

// Also false at all times, which allows the form "action || Refused(...)": the message is built
// only when the simulated user action returned false.
bool Refused(const Line& iLine, std::string& oError) {
  return Fail(oError, "'" + iLine.widgetName +
                          "' refused the action (read-only, disabled, hidden or of another kind)");
}

bool ShowPanel(Session& ioSession, const Line& iLine, std::string& oError) {
  if (!iLine.rest.empty()) return Fail(oError, "'" + iLine.verb + "' takes no argument");
  ioSession.Show();
  return true;
}

// An empty text is passed on too and is reported as every row shown. Otherwise the number of
// matches is printed, "1 field matches" or "3 fields match"; no match at all is not an error.
bool FilterRows(Session& ioSession, const Line& iLine, std::string& oError) {
  if (!ioSession.GetFrame()) return Fail(oError, "'filter' needs a panel");
  const int found = ZORVidFilterRows(ioSession.GetFrame(), ZORUnicodeString(iLine.rest));
  ioSession.Out() << "  "
                  << (iLine.rest.empty() ? "every row shown"
                                         : std::to_string(found) +
                                               (found == 1 ? " field matches" : " fields match"))
                  << "\n";
  return true;
}

bool Save(Session& ioSession, const Line& iLine, std::string& oError) {
  if (iLine.rest.empty()) return Fail(oError, "'save' needs a file name");
  std::string error;
  if (!ioSession.GetModel().Save(iLine.rest, error)) return Fail(oError, "cannot save: " + error);
  ioSession.Out() << "  saved " << iLine.rest << "\n";
  return true;
}

// The table frame a widget belongs to (the widget itself or the frame holding it), newer or
// older, with its table widget (a table view or a list).
struct TablePanel {
  QELFeaBCTableFrame* newer = nullptr;
  QELFeaBCDataTableFrame* older = nullptr;
  ZORVidWidget* table = nullptr;
};
// Walks from the widget up through its fathers and stops at the first frame of either kind, so
// with nested frames the innermost one wins. At most one of newer and older is expected to be set,
// and table stays null when the walk reaches the top without finding a frame.
TablePanel TablePanelOf(ZORVidWidget* iWidget) {
  TablePanel panel;
  for (ZORCommand* c = iWidget; c && !panel.newer && !panel.older; c = c->GetFather()) {
    panel.newer = dynamic_cast<QELFeaBCTableFrame*>(c);
    panel.older = dynamic_cast<QELFeaBCDataTableFrame*>(c);
  }
  if (panel.newer) panel.table = panel.newer->GetTableWidget();
  if (panel.older) panel.table = panel.older->GetTableList();
  return panel;
}

// As the user does: right-click the table's first row and choose the XY plot. The plot is
// switched on for the frame first, as a host module that offers it does.
bool XYPlot(Session& ioSession, const Line& iLine, std::string& oError) {
  if (!iLine.argument.empty()) return Fail(oError, "'xyplot' takes only a widget name");
  TablePanel panel = TablePanelOf(iLine.widget);
  if (!panel.table) return Fail(oError, "'" + iLine.widgetName + "' is no table panel");
  // The flag has to be set before the menu is opened, because the menu's entries are read right
  // after it opens.
  if (panel.newer) panel.newer->SetXYPlotFlag(TRUE);
  if (panel.older) panel.older->SetXYPlotFlag(TRUE);
  ZORListValZORUnicodeString texts;
  // The first data column is called "Column1" in the newer table view and "1" in the older list.
  if (!ZORVidUser::OpenCellMenu(panel.table, 0, panel.newer ? "Column1" : "1", &texts))
    return Refused(iLine, oError);
  // The entry is located by its internal name, then run by the shown text at the same position,
  // since RunMenuEntry takes the text. This relies on names and texts having the same order.
  // Position 0 means the name is absent and must not be used as an index.
  const int entry = (panel.newer ? panel.newer->GetTableWidget()->GetMenuEntryNames()
                                 : panel.older->GetTableList()->GetMenuEntryNames())
                        .Locate("XYPlot");
  if (entry == 0 || !ZORVidUser::RunMenuEntry(texts[entry]))
    return Fail(oError, "the table of '" + iLine.widgetName + "' offers no XY plot");
  ioSession.Out() << "  xy plot of " << iLine.widgetName << "\n";
  return true;
}

bool WritePlot(Session& ioSession, const Line& iLine, std::string& oError) {
  if (iLine.rest.empty()) return Fail(oError, "'writeplot' needs a file name");
  std::string error;
  if (!WriteOpenPlot(iLine.rest, error)) return Fail(oError, "cannot write the plot: " + error);
  ioSession.Out() << "  plot written to " << iLine.rest << "\n";
  return true;
}

bool DeclareOptional(Session& ioSession, const Line& iLine, std::string& oError) {
  std::istringstream names(iLine.rest);
  std::string combined, toggle, value, extra;
  // Exactly three words are accepted: the first test fails on fewer, and reading a fourth into
  // extra succeeds only when there are too many.
  if (!(names >> combined >> toggle >> value) || (names >> extra))
    return Fail(oError, "'optional' needs a combined name, a switch and a value");
  std::string error;
  if (!ioSession.DeclareOptional(combined, toggle, value, error))
    return Fail(oError, "cannot declare '" + combined + "': " + error);
  ioSession.Out() << "  panel built again with " << combined << " = " << toggle << " + " << value
                  << "\n";
  return true;
}

bool TypeText(Session& ioSession, const Line& iLine, std::string& oError) {
  if (!ZORVidUser::Type(iLine.widget, ZORUnicodeString(iLine.argument)))
    return Refused(iLine, oError);
  // The widget can accept the keystrokes and still hold an input error. That is recorded as a
  // refusal, so the script goes on but RunScript ends with a failure.
  if (auto* literal = dynamic_cast<QELFeaVidLiteral*>(iLine.widget);
      literal && !literal->GetInputError().IsEmpty())
    ioSession.Refuse(literal->GetInputError().str());
  return true;
}

bool Click(Session&, const Line& iLine, std::string& oError) {
  if (!iLine.argument.empty()) return Fail(oError, "'click' takes only a widget name");
  return ZORVidUser::Click(iLine.widget) || Refused(iLine, oError);
}

bool Check(Session& ioSession, const Line& iLine, std::string& oError) {
  const std::string& state = iLine.argument;
  if (state != "on" && state != "off") return Fail(oError, "'check' needs on or off");
  auto* button = dynamic_cast<ZORVidCtlPushButton*>(iLine.widget);
  // Only a remark for the reader of the output; the action is still carried out below. Any state
  // other than 0 counts as on.
  if (button && (button->GetCheckState() != 0) == (state == "on"))
    ioSession.Out() << "  " << iLine.widgetName << " is " << state << " already\n";
  return ZORVidUser::Check(iLine.widget, state == "on") || Refused(iLine, oError);
}

// The line whose text is iLine, else line number iLine (from 1); -1 when there is none.
int ComboLine(const ZORVidCtlComboBox& iCombo, const std::string& iLine) {
  for (int i = 0; i < iCombo.GetLineCount(); ++i)
    if (iCombo.GetLineText(i).str() == iLine) return i;
  int number = 0;
  const char* end = iLine.data() + iLine.size();
  const auto [stop, error] = std::from_chars(iLine.data(), end, number);
  // The whole text has to be a number: "2x" stops before the end and names no line.
  if (error != std::errc() || stop != end) return -1;
  return number >= 1 && number <= iCombo.GetLineCount() ? number - 1 : -1;
}

bool Select(Session&, const Line& iLine, std::string& oError) {
  auto* combo = dynamic_cast<ZORVidCtlComboBox*>(iLine.widget);
  if (!combo) return Fail(oError, "'" + iLine.widgetName + "' is not a combo box");
  const int line = ComboLine(*combo, iLine.argument);
  if (line < 0)
    return Fail(oError, "'" + iLine.widgetName + "' has no line '" + iLine.argument + "'");
  return ZORVidUser::SelectLine(iLine.widget, line) || Refused(iLine, oError);
}

// Types the new name into the name row of a feature's panel.
bool Rename(Session& ioSession, const Line& iLine, std::string& oError) {
  // The row is looked up here by its fixed name because 'rename' takes no widget, so the runner
  // has not searched for one.
  ZORVidWidget* editor = ioSession.FindWidget("AliasEditor");
  if (!editor) return Fail(oError, "the panel has no name row (open a whole feature)");
  if (!ZORVidUser::Type(editor, ZORUnicodeString(iLine.rest)))
    return Fail(oError, "the name row refused the action");
  // The runner prints new windows only after actions on a widget, so this handler has to do it.
  // Doing it before the check below puts a message about the name ahead of the refusal.
  ioSession.PrintNewWindows();
  // A refused name is put back in the row.
  if (auto* row = dynamic_cast<ZORVidCtlEditor*>(editor); row && row->GetText().str() != iLine.rest)
    ioSession.Refuse("the name row kept \"" + row->GetText().str() + "\"");
  return true;
}

// Selects a line of the choice combo of the data switcher frame WIDGET.
bool Choose(Session& ioSession, const Line& iLine, std::string& oError) {
  auto* combo = dynamic_cast<ZORVidCtlComboBox*>(iLine.widget->FindCommand("ValuesCombo"));
  if (!combo) return Fail(oError, "'" + iLine.widgetName + "' shows no choice of data");
  // Works on a copy of the line aimed at the combo, so Select does the rest and its messages name
  // the combo as "WIDGET/ValuesCombo".
  Line onCombo = iLine;
  onCombo.widget = combo;
  onCombo.widgetName = iLine.widgetName + "/ValuesCombo";
  return Select(ioSession, onCombo, oError);
}

bool Open(Session& ioSession, const Line& iLine, std::string& oError) {
  if (iLine.rest.empty()) return Fail(oError, "'open' needs a path");
  std::string error;
  if (!ioSession.OpenPath(ZORString(iLine.rest), error)) return Fail(oError, error);
  ioSession.Out() << "  opened " << iLine.rest << "\n";
  return true;
}

bool Focus(Session&, const Line& iLine, std::string& oError) {
  if (!iLine.argument.empty()) return Fail(oError, "'focus' takes only a widget name");
  return ZORVidUser::MoveFocus(iLine.widget) || Refused(iLine, oError);
}

// ---- Tables (rows numbered from 1; a column is a view column name or a data column number)

bool ReadNumber(const std::string& iText, int& oNumber) {
  const char* end = iText.data() + iText.size();
  const auto [stop, error] = std::from_chars(iText.data(), end, oNumber);
  return !iText.empty() && error == std::errc() && stop == end;
}

// A table view or the older frame's list.
ZORVidWidget* Table(const Line& iLine, std::string& oError) {
  if (dynamic_cast<ZORFmtVidCtlTableView*>(iLine.widget) ||
      dynamic_cast<ZORFmtVidList*>(iLine.widget))
    return iLine.widget;
  Fail(oError, "'" + iLine.widgetName + "' is not a table");
  return nullptr;
}

// "3" names the table view column "Column3" and the list column "3"; other texts are column
// names.
ZORString TableColumn(const ZORVidWidget* iTable, const std::string& iText) {
  int number = 0;
  const bool list = dynamic_cast<const ZORFmtVidList*>(iTable) != nullptr;
  // On a table view "3" becomes "Column3" while "Index" stays as it is; on a list both stay
  // unchanged.
  return ZORString(ReadNumber(iText, number) && !list ? "Column" + iText : iText);
}

bool OpenRowMenu(Session& ioSession, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  std::istringstream words(iLine.argument);
  std::string rowText, column = "Index";
  int row = 0;
  // A missing column leaves "Index" in place, because a read that finds the end of the text does
  // not touch the string. The second read into column succeeds only if there is a third word,
  // which is an error.
  if (!(words >> rowText) || !ReadNumber(rowText, row) || ((words >> column) && words >> column))
    return Fail(oError, "'menu' needs a row number and at most a column");
  ZORListValZORUnicodeString entries;
  // Script rows count from 1, the table's from 0.
  if (!ZORVidUser::OpenCellMenu(table, row - 1, TableColumn(table, column), &entries))
    return Fail(oError, "'" + iLine.widgetName + "' offers no menu at row " + rowText);
  ioSession.Out() << "  menu:";
  for (int i = 1; i <= entries.Size(); ++i)
    ioSession.Out() << (i > 1 ? " |" : "") << " " << entries[i];
  ioSession.Out() << "\n";
  return true;
}

bool RunEntry(Session& ioSession, const Line& iLine, std::string& oError) {
  // The menu comes from an earlier line, such as 'menu', so the open state carries over from one
  // script line to the next. The entry is given by its shown text.
  if (!ZORVidUser::IsMenuOpen()) return Fail(oError, "'entry' needs an open menu");
  if (!ZORVidUser::RunMenuEntry(ZORUnicodeString(iLine.rest)))
    return Fail(oError, "the open menu has no entry '" + iLine.rest + "'");
  // 'entry' takes no widget, so the runner would not print the windows the entry opened.
  ioSession.PrintNewWindows();
  return true;
}

bool SelectRows(Session&, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  std::istringstream words(iLine.argument);
  ZORRawCollint rows;
  std::string word;
  int row = 0;
  while (words >> word) {
    // One bad word rejects the whole line before anything is selected.
    if (!ReadNumber(word, row)) return Fail(oError, "'rows' needs row numbers, not '" + word + "'");
    rows.Append(row - 1);
  }
  if (rows.IsEmpty()) return Fail(oError, "'rows' needs row numbers");
  return ZORVidUser::SelectRows(table, rows) || Refused(iLine, oError);
}

bool TypeCell(Session& ioSession, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  std::istringstream words(iLine.argument);
  std::string rowText, column, text;
  int row = 0;
  if (!(words >> rowText >> column) || !ReadNumber(rowText, row))
    return Fail(oError, "'cell' needs a row number, a column and a text");
  // The rest of the line is the cell's text, blanks inside it included: for "2 3 4.5 mm" the row
  // is 2, the column 3 and the text "4.5 mm". With nothing after the column the text is empty.
  std::getline(words >> std::ws, text);
  const ZORString name = TableColumn(table, column);
  // Taken before typing, so that the count afterwards tells whether this text changed a value.
  const size_t changes = ioSession.GetValueChangeCount();
  if (!ZORVidUser::TypeCell(table, row - 1, name, ZORUnicodeString(text)))
    return Refused(iLine, oError);
  // The table frame puts a refused text's cell back as it was and reports no change.
  auto* view = dynamic_cast<ZORFmtVidCtlTableView*>(table);
  const int position = view ? view->LocateColumn(name) : 0;
  // An unchanged count alone is no refusal: typing "5" into a cell that shows "5" changes nothing
  // either. Only when the cell also shows something other than the typed text was the text turned
  // down. For the older list position is 0 and this check does not apply.
  if (position && ioSession.GetValueChangeCount() == changes &&
      view->GetCellText(row - 1, position).str() != text)
    ioSession.Refuse("\"" + text + "\" is not a value of column \"" +
                     view->GetColumnTitle(position).str() +
                     "\": a cell takes a number in the column's unit, or followed by a unit of its "
                     "quantity");
  return true;
}

// paste TABLE ROW COLUMN FILE: the text of FILE (a relative FILE that exists beside the script is
// taken from there), as a clipboard holds it, pasted with its first cell at ROW and COLUMN, as
// Ctrl+V does. A refused block is printed and the script goes on.
ZORFmtViewClipboard* ClipboardOf(ZORVidWidget* iTable) {
  // The clipboard belongs to the widget, so the pointer is good only as long as the table is. Null
  // is returned for other widgets, which Table has already turned away in the callers.
  if (auto* view = dynamic_cast<ZORFmtVidCtlTableView*>(iTable)) return &view->GetClipboard();
  if (auto* list = dynamic_cast<ZORFmtVidList*>(iTable)) return &list->GetClipboard();
  return nullptr;
}

int ViewColumnCount(const ZORVidWidget* iTable) {
  if (auto* view = dynamic_cast<const ZORFmtVidCtlTableView*>(iTable))
    return view->GetColumnCount();
  if (auto* list = dynamic_cast<const ZORFmtVidList*>(iTable)) return list->GetColumnCount();
  return 0;
}

// The position counts from 1, and 0 means that there is no such column.
int ViewColumn(const ZORVidWidget* iTable, const ZORString& iName) {
  if (auto* view = dynamic_cast<const ZORFmtVidCtlTableView*>(iTable))
    return view->LocateColumn(iName);
  if (auto* list = dynamic_cast<const ZORFmtVidList*>(iTable)) return list->LocateColumn(iName);
  return 0;
}

bool PasteBlock(Session& ioSession, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  std::istringstream words(iLine.argument);
  std::string rowText, column, file;
  int row = 0;
  // The row is checked here because row - 1 is handed to the clipboard as an index from 0.
  if (!(words >> rowText >> column) || !ReadNumber(rowText, row) || row < 1)
    return Fail(oError, "'paste' needs a row number, a column and a file");
  std::getline(words >> std::ws, file);
  if (file.empty()) return Fail(oError, "'paste' needs a row number, a column and a file");
  const int position = ViewColumn(table, TableColumn(table, column));
  if (position == 0) return Fail(oError, "'" + iLine.widgetName + "' has no column " + column);
  std::filesystem::path path(file);
  std::error_code ec;
  // The error code overload keeps a failing lookup from throwing; the file is then taken as
  // written, relative to the working folder.
  if (path.is_relative() && std::filesystem::exists(iLine.scriptFolder / path, ec))
    path = iLine.scriptFolder / path;
  std::string text, error;
  // The block is read with the script's reader, so the same limit to regular files holds. Its
  // message ends in "cannot read the script: " and a reason; only the reason is kept, because this
  // file is not a script.
  if (!ReadScript(path.string(), text, error))
    return Fail(oError, path.string() +
                            ": cannot read the block: " + error.substr(error.find("script: ") + 8));
  ZORUnicodeString reason;
  if (!ClipboardOf(table)->Paste(row - 1, position, ZORUnicodeString(text), reason)) {
    // The clipboard may refuse without giving a reason, and a general text then stands in.
    ioSession.Refuse(reason.IsEmpty() ? "'" + iLine.widgetName + "' takes no paste" : reason.str());
    return true;
  }
  ioSession.Out() << "  pasted " << file << " at row " << row << ", column " << column << "\n";
  return true;
}

// copy TABLE ROWS... [FILE]: those rows of every data column as a block with a title line,
// printed, or written to FILE.
bool CopyBlock(Session& ioSession, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  std::istringstream words(iLine.argument);
  ZORRawCollint rows;
  std::string word, file;
  int row = 0;
  while (words >> word) {
    if (!file.empty()) return Fail(oError, "'copy' takes the file last, after the rows");
    // The first word that is not a row number from 1 up is taken as the file, and any word after
    // it is an error. "1 3 out.txt" gives the rows 0 and 2 and the file out.txt, so a file name
    // cannot contain blanks or be such a number itself.
    if (ReadNumber(word, row) && row >= 1)
      rows.Append(row - 1);
    else
      file = word;
  }
  if (rows.IsEmpty()) return Fail(oError, "'copy' needs row numbers");
  ZORUnicodeString text;
  if (!ClipboardOf(table)->Copy(rows, 1, ViewColumnCount(table), text))
    return Fail(oError, "'" + iLine.widgetName + "' gives no copy");
  if (file.empty()) {
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) ioSession.Out() << "  " << line << "\n";
    return true;
  }
  // Unlike the file of 'paste', this one is not looked for beside the script; a relative name is
  // taken from the working folder. Binary mode writes the block's line ends as they are.
  std::ofstream out(file, std::ios::binary);
  out << text.str();
  // Closing before the test brings out errors that show only when buffered text is written, such
  // as a full disk.
  out.close();
  if (!out) return Fail(oError, "cannot write " + file);
  ioSession.Out() << "  copied " << rows.Size() << (rows.Size() == 1 ? " row" : " rows") << " to "
                  << file << "\n";
  return true;
}

// ---- Keyboard of tables

bool PressKey(Session& ioSession, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  // Just a starting value: it is replaced when the name is known, and the handler leaves when it
  // is not.
  ZORVidKey key = ZORVidKey::Enter;
  if (!ZORVidKeyFromName(iLine.argument, key))
    return Fail(oError,
                "'key' needs one of Enter, Tab, Backtab, Up, Down, Left, Right, Delete, "
                "Escape, F2, CtrlEnter, CtrlShiftEnter, not '" +
                    iLine.argument + "'");
  if (!ZORVidUser::Key(table, key)) return Refused(iLine, oError);
  ioSession.PrintNewWindows();
  return true;
}

// The row ROW (1-based) of the table becomes current, in its first data column.
bool MakeRowCurrent(ZORVidWidget* iTable, int iRow) {
  const ZORString first = TableColumn(iTable, "1");
  // Both corners are the same cell, so the selection is that one cell.
  return ZORVidUser::SelectCells(iTable, iRow - 1, first, iRow - 1, first);
}

bool InsertRow(Session&, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  std::istringstream words(iLine.argument);
  std::string rowText, where, extra;
  int row = 0;
  if (!(words >> rowText >> where) || (words >> extra) || !ReadNumber(rowText, row) ||
      (where != "above" && where != "below"))
    return Fail(oError, "'insert' needs a row number and above or below");
  // The insert keys act on the current row, so the row has to be made current before the key is
  // sent.
  if (!MakeRowCurrent(table, row))
    return Fail(oError, "'" + iLine.widgetName + "' has no row " + rowText);
  const ZORVidKey key = where == "above" ? ZORVidKey::CtrlShiftEnter : ZORVidKey::CtrlEnter;
  return ZORVidUser::Key(table, key) || Refused(iLine, oError);
}

bool SortRows(Session& ioSession, const Line& iLine, std::string& oError) {
  ZORVidWidget* table = Table(iLine, oError);
  if (!table) return false;
  std::istringstream words(iLine.argument);
  std::string column, order, extra;
  if (!(words >> column >> order) || (words >> extra) ||
      (order != "ascending" && order != "descending"))
    return Fail(oError, "'sort' needs a column and ascending or descending");
  auto* view = dynamic_cast<ZORFmtVidCtlTableView*>(table);
  // When view is null the table must be a list, as Table accepts nothing else, so the second cast
  // can be used directly.
  const ZORFmtVidCfg& cfg =
      view ? view->GetConfiguration() : dynamic_cast<ZORFmtVidList*>(table)->GetConfiguration();
  // The menu is run by its shown text, so the label is taken from the table's own configuration
  // instead of being written here.
  const ZORUnicodeString label =
      cfg.GetMenuLabel(order == "ascending" ? "SortAscending" : "SortDescending");
  if (!ZORVidUser::OpenHeaderMenu(table, TableColumn(table, column)) ||
      !ZORVidUser::RunMenuEntry(label)) {
    // The header menu may have opened although its entry could not be run, so the simulated user
    // is reset before the failure is reported.
    ZORVidUser::Reset();
    return Fail(oError, "'" + iLine.widgetName + "' cannot sort by column " + column);
  }
  ioSession.PrintNewWindows();
  return true;
}

// ---- File dialogs

// A relative FILE that exists beside the script is taken from there.
bool AnswerFile(Session& ioSession, const Line& iLine, std::string& oError) {
  if (iLine.rest.empty()) return Fail(oError, "'answer' needs a file name");
  std::filesystem::path file(iLine.rest);
  std::error_code ec;
  if (file.is_relative() && std::filesystem::exists(iLine.scriptFolder / file, ec))
    file = iLine.scriptFolder / file;
  // The answer is queued, so this line has to come before the one that opens the dialog. The
  // message below shows the name as written, which keeps the output the same wherever the script's
  // folder is.
  ZORDlgDriver::QueuePath(ZORUnicodeString(file.string()));
  ioSession.Out() << "  the next file dialog answers " << iLine.rest << "\n";
  return true;
}

bool CancelDialog(Session& ioSession, const Line& iLine, std::string& oError) {
  if (!iLine.rest.empty()) return Fail(oError, "'cancel' takes no argument");
  ZORDlgDriver::QueueCancel();
  ioSession.Out() << "  the next dialog is cancelled\n";
  return true;
}

// undo / redo: the model's history takes back or replays one step; the open panel is
// refreshed and the step's description printed. At either end of the history it says so (the
// script goes on).
bool StepHistory(Session& ioSession, const Line& iLine, bool iUndo, std::string& oError) {
  if (!iLine.rest.empty()) return Fail(oError, "'" + iLine.verb + "' takes no argument");
  ZOREditHistory* history = ioSession.GetModel().GetCatalog()->GetEditHistory();
  // Filled by the listener while the step runs, and handed to the panel refresh afterwards so that
  // it knows what changed.
  std::vector<ZOREditChange> changes;
  const int cookie =
      history
          ? history->AddListener([&](ZOREditHistory::Event, const std::vector<ZOREditChange>& c) {
              changes.insert(changes.end(), c.begin(), c.end());
            })
          : 0;
  std::string text;
  const bool stepped = history && (iUndo ? history->Undo(&text) : history->Redo(&text));
  // The listener holds a reference to the local changes, so it has to be removed before this
  // function returns, also when no step was taken.
  if (history) history->RemoveListener(cookie);
  // A model without a history is reported in the same way as one with no step left.
  if (!stepped) {
    ioSession.Out() << (iUndo ? "  nothing to undo\n" : "  nothing to redo\n");
    return true;
  }
  QELFeaRefreshPanel(ioSession.GetFrame(), changes);
  ioSession.Out() << (iUndo ? "  undone: " : "  redone: ") << text << "\n";
  return true;
}

// Undo and Redo are separate functions because a handler has no room for a direction, and because
// Perform recognises the two by their addresses.
bool Undo(Session& ioSession, const Line& iLine, std::string& oError) {
  return StepHistory(ioSession, iLine, true, oError);
}

bool Redo(Session& ioSession, const Line& iLine, std::string& oError) {
  return StepHistory(ioSession, iLine, false, oError);
}

// The script actions, in the order the unknown-action message lists them.
const Action kActions[] = {
    {"type", "WIDGET TEXT", &TypeText},
    {"click", "WIDGET", &Click},
    {"check", "WIDGET on|off", &Check},
    {"select", "WIDGET LINE", &Select},
    {"focus", "WIDGET", &Focus},
    {"rename", "NAME", &Rename},
    {"choose", "WIDGET LINE", &Choose},
    {"open", "PATH", &Open},
    {"show", "", &ShowPanel},
    {"print", "", &ShowPanel, kAlias},
    {"save", "FILE", &Save},
    {"xyplot", "WIDGET", &XYPlot},
    {"writeplot", "FILE", &WritePlot},
    {"optional", "NAME SWITCH VALUE", &DeclareOptional},
    {"menu", "WIDGET ROW [COLUMN]", &OpenRowMenu},
    {"entry", "ENTRY", &RunEntry},
    {"rows", "WIDGET ROW...", &SelectRows},
    {"cell", "WIDGET ROW COLUMN TEXT", &TypeCell},
    {"paste", "WIDGET ROW COLUMN FILE", &PasteBlock},
    {"copy", "WIDGET ROW... [FILE]", &CopyBlock},
    {"key", "WIDGET KEY", &PressKey},
    {"insert", "WIDGET ROW above|below", &InsertRow},
    {"sort", "WIDGET COLUMN ascending|descending", &SortRows},
    {"answer", "FILE", &AnswerFile},
    {"cancel", "", &CancelDialog},
    {"undo", "", &Undo},
    {"redo", "", &Redo},
    {"filter", "[TEXT]", &FilterRows},
};

const Action* FindAction(const std::string& iName) {
  // Names are compared exactly, so case matters. The result points into the constant table and
  // stays valid.
  for (const Action& action : kActions)
    if (iName == action.name) return &action;
  return nullptr;
}

bool ActsOnWidget(const Action& iAction) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "WIDGET ROW..." passes, "NAME SWITCH VALUE" does not.
  return std::string(iAction.arguments).rfind("WIDGET", 0) == 0;
}

std::string ListedActions() {
  std::string names;
  for (const Action& action : kActions)
    if (action.listing == kListed) names += (names.empty() ? "" : ", ") + std::string(action.name);
  return names;
}

// Takes "cell  Table1 2 3 4 mm" apart into the verb "cell", the rest "Table1 2 3 4 mm", the widget
// name "Table1" and the argument "2 3 4 mm". Blanks at both ends go, as does a carriage return at
// the end, so scripts with either kind of line end read alike.
Line Parse(const std::string& iText) {
  Line line;
  std::istringstream in(iText);
  in >> line.verb;
  std::getline(in, line.rest);
  line.rest.erase(0, line.rest.find_first_not_of(" \t"));
  // If nothing but blanks is left, the search gives npos, and adding 1 wraps to 0, so the whole
  // text is erased.
  line.rest.erase(line.rest.find_last_not_of(" \t\r") + 1);
  line.widgetName = line.rest.substr(0, line.rest.find_first_of(" \t"));
  // When the name is all there is, argument stays empty.
  if (line.widgetName.size() < line.rest.size())
    line.argument = line.rest.substr(line.widgetName.size());
  line.argument.erase(0, line.argument.find_first_not_of(" \t"));
  return line;
}

// Runs one script line; false with the reason in oError.
bool Perform(Session& ioSession, const std::string& iText, const std::filesystem::path& iFolder,
             std::string& oError) {
  Line line = Parse(iText);
  line.scriptFolder = iFolder;
  ioSession.Out() << "> " << iText << "\n";
  const Action* action = FindAction(line.verb);
  if (!action) return Fail(oError, "unknown action '" + line.verb + "' (" + ListedActions() + ")");
  // One script action, one step of the model's history (undo and redo take steps back).
  std::optional<ZOREditGroup> step;
  // The group lives until Perform returns, so it also covers what pending events do to the model.
  // Undo and redo get none, as they move through the history rather than add to it.
  if (action->handler != &Undo && action->handler != &Redo)
    step.emplace(ioSession.GetModel().GetCatalog()->GetEditHistory());
  // This branch prints no new windows; handlers without a widget that can open some, such as
  // RunEntry, print them themselves.
  if (!ActsOnWidget(*action)) {
    if (!action->handler(ioSession, line, oError)) return false;
    ioSession.PrintSelectionChanges();
    ZOREventLoop::ProcessPendingEvents();
    return true;
  }
  if (line.widgetName.empty()) return Fail(oError, "'" + line.verb + "' needs a widget name");
  // Looked up anew for each line, since an earlier action may have replaced the panel and its
  // widgets.
  line.widget = ioSession.FindWidget(line.widgetName);
  if (!line.widget) return Fail(oError, "no widget named '" + line.widgetName + "' in the panel");
  if (!action->handler(ioSession, line, oError)) return false;
  ioSession.PrintNewWindows();
  ioSession.PrintSelectionChanges();
  // As the host's loop does between two user actions: replaced panels go now.
  ZOREventLoop::ProcessPendingEvents();
  return true;
}

}  // namespace

bool ReadScript(const std::string& iPath, std::string& oText, std::string& oError) {
  // Only a regular file (or a link to one): a pipe would block the open, a device never end.
  // The open does not wait for a pipe's writer, and what was opened is told again.
  struct stat info {};
  int fd = -1;
  // Closes the file if it was opened, so every failing return goes through here. The reason is
  // turned into a string before the call, so the close cannot disturb errno first.
  const auto failed = [&](const std::string& iWhy) {
    oError = iPath + ": cannot read the script: " + iWhy;
    if (fd >= 0) ::close(fd);
    return false;
  };
  const auto kind = [](mode_t iMode) -> std::string {
    if (S_ISDIR(iMode)) return std::strerror(EISDIR);
    if (S_ISFIFO(iMode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(iMode)) return "it is a character device, not a regular file";
    if (S_ISBLK(iMode)) return "it is a block device, not a regular file";
    if (S_ISSOCK(iMode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
  };
  if (::stat(iPath.c_str(), &info) != 0) return failed(std::strerror(errno));
  // Checked before opening, because merely opening some devices or pipes has effects.
  if (!S_ISREG(info.st_mode)) return failed(kind(info.st_mode));
  fd = ::open(iPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // The path could name something else by now, so the open descriptor is examined as well; info
  // then describes what will really be read.
  if (fd < 0 || ::fstat(fd, &info) != 0) return failed(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return failed(kind(info.st_mode));
  // Not waiting was wanted only for the open; reads go back to blocking mode.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    return failed(std::strerror(errno));
  // The caller's text is cleared only now, so it is untouched when the file cannot be opened. A
  // read error further down can leave part of the file in it.
  oText.clear();
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no error, and the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(std::strerror(errno));
    if (n == 0) break;
    oText.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

int RunScript(Session& ioSession, std::istream& iScript, const std::string& iScriptName) {
  // "dir/a.txt" gives "dir", while a bare "a.txt" gives an empty folder, which joined with a
  // relative file leaves that file as it is.
  const std::filesystem::path folder = std::filesystem::path(iScriptName).parent_path();
  std::string line, error;
  // Blank lines and comments are counted too, so the number in a message is the line's number in
  // the script.
  for (int number = 1; std::getline(iScript, line); ++number) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!Perform(ioSession, line.substr(first), folder, error)) {
      // The session's output is flushed first, so that the error appears after the lines that led
      // to it when both go to the same place.
      ioSession.Out().flush();
      std::cerr << "qelfea: " << iScriptName << ":" << number << ": " << error << "\n";
      return 1;
    }
  }
  // Refusals let the script run to its end but still make the result 1, so a caller looking only
  // at the result notices them.
  if (const size_t refused = ioSession.GetRefusalCount(); refused > 0) {
    ioSession.Out().flush();
    std::cerr << "qelfea: " << iScriptName << ": " << refused
              << (refused == 1 ? " action was" : " actions were") << " refused\n";
    return 1;
  }
  return 0;
}
