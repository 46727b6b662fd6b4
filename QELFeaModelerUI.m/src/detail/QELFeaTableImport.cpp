// The table import shared by both frames: column mapping, value checks, an all-or-nothing write.
#include "QELFeaTableImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "QELFeaSibling.h"
#include "QELFeaTableRows.h"
#include "QELFeaUndoLog.h"
#include "ZORSimTableImporter.h"

namespace {

// Reads a table file into the shown columns of a table and replaces their values.
// QELFeaImportTableFile fetches the table's remembered choices, lets an asker change them, and
// hands them to an ImportSession, whose Run reads the file, maps file columns to shown columns,
// pulls the values, checks them and writes them. The steps share one message list, and an
// unacceptable message stops the steps that follow. The target list, the file column map and the
// value lists all use the same index, the position of the shown column. The table is not changed
// before Write.
constexpr double kIntLimit = 2147483647.0;  // what an integer column holds either way of 0
constexpr double kIntegerRounding = 0.001;

// A column name as compared: without a trailing "(unit)", trimmed, in lower case.
std::string NameKey(std::string_view iText) {
  // The casts to unsigned char matter: isspace and tolower are undefined for the negative values a
  // plain char can hold in non-ASCII text.
  auto trim = [](std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
  };
  std::string_view t = trim(iText);
  // The last "(" counts, with or without a space before it: "Young's modulus (MPa)" becomes
  // "young's modulus", and "Load (x) (N)" becomes "load (x)". A text that is just "(N)" gives an
  // empty key, which MatchingTarget refuses to match.
  if (t.size() >= 2 && t.back() == ')') {
    const size_t open = t.rfind('(');
    if (open != std::string_view::npos) t = trim(t.substr(0, open));
  }
  std::string key(t);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::string Number(double iValue) {
  return ZORNveNumbersDisplay::RoundTrip(iValue);
}

std::string FileName(const std::string& iPath) {
  const size_t slash = iPath.rfind('/');
  return slash == std::string::npos ? iPath : iPath.substr(slash + 1);
}

// The choices of the tables imported into in this session, each kept while its table lives.
struct Remembered {
  ZORBaseUnknown_WR table;
  ZORSimTableImportChoices choices;
};
// The list is created on the first call and lives until the program ends. Callers get a reference,
// so a change made through it stays.
std::vector<Remembered>& RememberedChoices() {
  static std::vector<Remembered> remembered;
  return remembered;
}

class ImportSession {
 public:
  // The session keeps references to the targets, options and choices, so the caller must keep them
  // alive until Run has returned. The scale and choices are given to the importer here because Run
  // reads the file as its first real step.
  ImportSession(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                const std::vector<QELFeaImportTarget>& iTargets,
                const QELFeaImportOptions& iOptions, const ZORSimTableImportChoices& iChoices)
      : _table(iTable),
        _path(iPath),
        _targets(iTargets),
        _options(iOptions),
        _choices(iChoices),
        _importer(iPath, iOptions.reportInformation ? TRUE : FALSE),
        _values(iTargets.size()) {
    _importer.SetScale(ZORParmDictionary::GetScaleOfObject(iTable));
    _importer.SetChoices(iChoices);
  }

  // Each step runs when all before it succeeded, since each relies on the last: reading needs the
  // column map, checking needs the values, and writing needs the values that checking has rounded.
  HRESULT Run(QELFeaImportOutcome& oOutcome) {
    ZORProgressScope progress(ZORUnicodeString("Importing " + FileName(_path.str())));
    _importer.SetProgress(progress.Get());
    bool ok = SUCCEEDED(_importer.ReadFile(_messages));
    // With this option even an information line from the reading stops the import before any
    // column is mapped.
    if (ok && _options.anyMessageFails) ok = _messages.IsEmpty();
    std::vector<int> fileColumns;
    if (ok) ok = MapColumns(fileColumns);
    if (ok) ok = ReadColumns(fileColumns);
    if (ok) ok = CheckValues(fileColumns);
    oOutcome = QELFeaImportOutcome();
    // The last chance to cancel: the table is written whole or not at all.
    if (_importer.WasCancelled() || !progress.Step(1.0)) {
      _messages.RemoveAll();
      oOutcome.cancelled = true;
      return S_FALSE;
    }
    if (ok) ok = Write();
    // Messages of all steps go into one report in the order they arose. A single message of
    // another kind turns onlyInformation false for good.
    for (const ZORSimTableMessage_var& spMessage : _messages) {
      if (!spMessage) continue;
      ok &= spMessage->IsAcceptable() && !_options.anyMessageFails;
      oOutcome.onlyInformation &= spMessage->GetKind() == ZORSimTableMessage::Information;
      oOutcome.report += spMessage->GetText() + ZORUnicodeString("\n");
    }
    _messages.RemoveAll();
    return ok ? S_OK : E_FAIL;
  }

 private:
  // A file column of 0 marks a message about the file or the table as a whole. Information lines
  // are dropped here when the options do not want them, so callers need not test for that.
  void Add(int iKind, int iFileColumn, const std::string& iText) {
    if (iKind == ZORSimTableMessage::Information && !_options.reportInformation) return;
    _messages.Append(ZORSimTableMessage_var::Adopt(
        new ZORSimTableMessage(iKind, _path, 0, iFileColumn, ZORUnicodeString(iText))));
  }
  // Looks through the whole list, not just the current step's part, so a bad message from the
  // reading also counts. Acceptable messages do not stop the import.
  bool Failed() const {
    for (const ZORSimTableMessage_var& spMessage : _messages)
      if (spMessage && !spMessage->IsAcceptable()) return true;
    return false;
  }
  // Table columns count from 1, which leaves 0 free to mean that the target shows no column of the
  // table.
  int TableColumn(size_t iTarget) const {
    const QELFeaImportTarget& target = _targets[iTarget];
    const int t = target.tableColumn;
    return t >= 1 && t <= _table->GetNumberOfColumns() ? t : 0;
  }
  // A chosen mapping may leave a shown column out: it is neither read nor written.
  bool Skipped(size_t iTarget) const {
    // An empty choice list skips nothing. With choices {2, 0} and three shown columns, the first
    // takes file column 2, the second is left out by its 0 and the third because the list ends
    // before it.
    return !_choices.columns.empty() &&
           (iTarget >= _choices.columns.size() || _choices.columns[iTarget] <= 0);
  }
  // CheckValues and Write both ask this, so a column that will not be written cannot refuse the
  // import through its values.
  bool Writes(size_t iTarget) const {
    return _targets[iTarget].written && TableColumn(iTarget) > 0 && !Skipped(iTarget);
  }
  // The name a shown column goes by in messages: its title without unit, else its attribute.
  std::string ShownName(size_t iTarget) const {
    const QELFeaImportTarget& target = _targets[iTarget];
    std::string title = target.title.str();
    if (!title.empty() && title.back() == ')') {
      // The space before "(" is required, so a title such as "f(x)" stays whole. NameKey is looser
      // and would cut it to "f".
      const size_t open = title.rfind(" (");
      if (open != std::string::npos) title.resize(open);
    }
    return title.empty() ? target.attrName.str() : title;
  }
  std::string FileColumn(int iColumn) const {
    const std::string name = _importer.GetColumnName(iColumn).str();
    return "column " + std::to_string(iColumn) + (name.empty() ? "" : " (" + name + ")");
  }
  // The shown column a file column names, or -1.
  int MatchingTarget(int iFileColumn) const {
    const std::string key = NameKey(_importer.GetColumnName(iFileColumn).str());
    // Without this test a nameless file column would match a shown column whose title is empty, as
    // both keys would be equal.
    if (key.empty()) return -1;
    // When two shown columns share a name, the first one is the match.
    for (size_t k = 0; k < _targets.size(); ++k)
      if (key == NameKey(_targets[k].attrName.str()) || key == NameKey(_targets[k].title.str()))
        return static_cast<int>(k);
    return -1;
  }
  // A trial read with no magnitude. Its messages go to a list that is thrown away, so looking at a
  // column cannot fail the import.
  bool HoldsValues(int iFileColumn) const {
    ZORRawColldouble values;
    ZORListValZORSimTableMessage_var ignored;
    _importer.GetColumnData(ZORString(), iFileColumn, values, ignored);
    for (double v : values)
      if (v != ZOREmptyCellValue) return true;
    return false;
  }

  // By position, unless the header names shown columns: then every file column holding values
  // must name one, and every shown column must be named once.
  bool MapColumns(std::vector<int>& oFileColumns) {
    const int fileColumns = _importer.GetNumberOfColumns();
    // 0 stands for no file column yet. Real file columns count from 1.
    oFileColumns.assign(_targets.size(), 0);
    if (!_choices.columns.empty()) return MapChosenColumns(oFileColumns);
    bool byName = false;
    // One matching name is enough to switch the whole file to mapping by name.
    for (int c = 1; c <= fileColumns && !byName; ++c) byName = MatchingTarget(c) >= 0;
    if (!byName) {
      // Shown column k counts from 0 and file columns from 1, hence the + 1.
      for (size_t k = 0; k < _targets.size(); ++k) oFileColumns[k] = static_cast<int>(k) + 1;
      return true;
    }
    std::string unmatched;
    int unmatchedCount = 0;
    bool inOrder = true;
    for (int c = 1; c <= fileColumns; ++c) {
      const int k = MatchingTarget(c);
      if (k < 0) {
        // A column of names beside the numbers is not for the table.
        if (_importer.IsTextColumn(c)) continue;
        // A column with neither name nor values is passed over in silence. One with a name or with
        // values is reported, since its data would otherwise be lost unnoticed.
        if (!_importer.GetColumnName(c).IsEmpty() || HoldsValues(c)) {
          unmatched += (unmatched.empty() ? "" : ", ") + FileColumn(c);
          ++unmatchedCount;
        }
        continue;
      }
      // The first file column keeps the place and the later one is reported. The loop goes on, so
      // one report covers all the mismatches.
      if (oFileColumns[k] != 0) {
        Add(ZORSimTableMessage::Error, c,
            FileColumn(c) + " and column " + std::to_string(oFileColumns[k]) +
                " of the file both name the table column " + ShownName(k));
        continue;
      }
      oFileColumns[k] = c;
      // For shown columns A, B and a file with B, A, file column 1 matches k = 1, and 1 == 2 is
      // false, so the report will say that names decided.
      inOrder &= c == k + 1;
    }
    if (!unmatched.empty()) {
      std::string shown;
      for (size_t k = 0; k < _targets.size(); ++k) shown += (k == 0 ? "" : ", ") + ShownName(k);
      Add(ZORSimTableMessage::Error, 0,
          "the file's " + unmatched + (unmatchedCount == 1 ? " names" : " name") +
              " no column of the table; its columns are " + shown);
    }
    // Shown columns that are read but not written must be in the file as well.
    std::string missing;
    for (size_t k = 0; k < _targets.size(); ++k)
      if (oFileColumns[k] == 0) missing += (missing.empty() ? "" : ", ") + ShownName(k);
    if (!missing.empty()) Add(ZORSimTableMessage::Error, 0, "the file has no column " + missing);
    if (Failed()) return false;
    if (!inOrder) Add(ZORSimTableMessage::Information, 0, "the columns are taken by their names");
    return true;
  }

  // The mapping a person chose: shown column k takes file column columns[k] (0: none).
  bool MapChosenColumns(std::vector<int>& oFileColumns) {
    // Skipped has already ruled out missing and non-positive choices, so columns[k] exists and is
    // at least 1 below.
    const int fileColumns = _importer.GetNumberOfColumns();
    for (size_t k = 0; k < _targets.size(); ++k) {
      if (Skipped(k)) continue;
      const int c = _choices.columns[k];
      if (c > fileColumns)
        Add(ZORSimTableMessage::Error, c,
            "column " + std::to_string(c) + " was chosen for " + ShownName(k) + "; the file has " +
                std::to_string(fileColumns) + (fileColumns == 1 ? " column" : " columns"));
      else
        oFileColumns[k] = c;
    }
    // A longer list is refused even when its surplus entries are 0, because it was made for a
    // different set of columns.
    if (_choices.columns.size() > _targets.size())
      Add(ZORSimTableMessage::Error, 0,
          std::to_string(_choices.columns.size()) + " columns were chosen for a table showing " +
              std::to_string(_targets.size()));
    return !Failed();
  }

  // Each shown column's file column in its table column's magnitude; a column without a unit in
  // the unit the table column shows (what its unit text names, else the stored unit).
  bool ReadColumns(const std::vector<int>& iFileColumns) {
    for (size_t k = 0; k < _targets.size(); ++k) {
      if (Skipped(k)) continue;
      const int t = TableColumn(k);
      ZORString magnitudeName;
      ZORUnicodeString unitText;
      ZORINveUnit_var shownUnit;
      if (t > 0) {
        _table->GetColumnMagnitudeName(t, magnitudeName);
        _table->GetColumnUnit(t, unitText);
      }
      // An empty magnitude name marks an integer column, which has no unit. A unit text that names
      // no unit of the magnitude falls back to GetSIUnit, while an empty unit text leaves
      // shownUnit null.
      if (!magnitudeName.IsEmpty() && !unitText.IsEmpty())
        if (ZORINveMagnitude_var spMagnitude = ZORParmDictionary::FindMagnitude(magnitudeName)) {
          shownUnit = ZORParmDictionary::FindUnitSpelled(spMagnitude.get(), unitText);
          if (!shownUnit) shownUnit = spMagnitude->GetSIUnit();
        }
      // A file column chosen for two table columns is copied to the first, taken by the last.
      const bool again = std::find(iFileColumns.begin() + k + 1, iFileColumns.end(),
                                   iFileColumns[k]) != iFileColumns.end();
      // Taking must come last because it may leave the importer without the data. With file
      // columns {2, 2}, k = 0 finds another 2 after it and copies; k = 1 finds none and takes.
      if (again)
        _importer.GetColumnData(magnitudeName, shownUnit, iFileColumns[k], _values[k], _messages);
      else
        _importer.TakeColumnData(magnitudeName, shownUnit, iFileColumns[k], _values[k], _messages);
    }
    return !Failed();
  }

  // Integer columns take whole numbers within 0.001 that fit; other columns finite values.
  bool CheckValues(const std::vector<int>& iFileColumns) {
    for (size_t k = 0; k < _targets.size(); ++k) {
      if (!Writes(k)) continue;
      ZORString magnitudeName;
      _table->GetColumnMagnitudeName(TableColumn(k), magnitudeName);
      const bool integers = magnitudeName.IsEmpty();
      std::vector<double>& values = _values[k].Items();
      for (size_t r = 0; r < values.size(); ++r) {
        double& v = values[r];
        // Empty cells pass unchecked, in integer columns too.
        if (v == ZOREmptyCellValue) continue;
        std::string reason;
        if (!std::isfinite(v)) {
          reason = "the value is out of range";
        } else if (integers) {
          // Nudges the value away from 0 and cuts the fraction. 2.9995 becomes 3.0005, then 3, and
          // differs from it by 0.0005, so it is stored as 3; 2.5 gives 2, differs by 0.5 and is
          // refused. Negative values mirror this.
          const double whole = std::trunc(v >= 0 ? v + kIntegerRounding : v - kIntegerRounding);
          // The limit is the same on both sides, so -2147483648 is refused although a 32-bit int
          // could hold it.
          if (std::fabs(whole) > kIntLimit)
            reason = Number(v) + " does not fit an integer column (at most " + Number(kIntLimit) +
                     " either way of 0)";
          else if (std::fabs(v - whole) > kIntegerRounding)
            reason = Number(v) + " is not a whole number, and the column holds integers";
          else
            v = whole;
        }
        if (reason.empty()) continue;
        Add(ZORSimTableMessage::Error, iFileColumns[k],
            FileColumn(iFileColumns[k]) + ", row " + std::to_string(r + 1) + ": " + reason);
        // One message per column is enough; the outer loop still checks the remaining columns.
        break;
      }
    }
    return !Failed();
  }

  // Every written column replaced, or, after a refused write, every one put back.
  bool Write() {
    // Collects one step back for each column written. Returning without Release puts those columns
    // back.
    QELFeaUndoLog undo;
    for (size_t k = 0; k < _targets.size(); ++k) {
      if (!Writes(k)) continue;
      const int t = TableColumn(k);
      ZORString magnitudeName;
      _table->GetColumnMagnitudeName(t, magnitudeName);
      HRESULT rc = S_OK;
      // Integer columns are written as texts by a helper that gets the undo log itself, so nothing
      // is pushed for them here.
      if (magnitudeName.IsEmpty()) {
        rc = QELFeaWriteIntegerTexts(_table, t, _values[k].Items(), undo);
      } else {
        ZORRawColldouble before;
        _table->GetColumnDoubleValues(t, before);
        // The host's table takes the values over without a copy.
        std::string refused;
        // The move empties _values[k], which is not needed again: the column is either written or
        // the whole import ends. Another kind of table gets the values through the interface.
        auto* pTable = dynamic_cast<ZORBCTableComponent*>(_table);
        rc = !pTable ? _table->SetColumnDoubleValues(t, _values[k])
             : pTable->SetStoredColumn(t, std::move(_values[k].Items()), refused) ? S_OK
                                                                                  : E_INVALIDARG;
        // The old values are captured by copy, since the local list is gone by the time the log
        // may run.
        if (SUCCEEDED(rc))
          undo.Push([this, t, before] { _table->SetColumnDoubleValues(t, before); });
      }
      if (FAILED(rc)) {
        Add(ZORSimTableMessage::Error, 0,
            "the table refused the values of its column " + ShownName(k) +
                "; no column was changed");
        return false;
      }
    }
    // All columns are in, so the steps back are given up and the new values stay.
    undo.Release();
    return true;
  }

  ZORISimBCTable* _table;
  ZORUnicodeString _path;
  const std::vector<QELFeaImportTarget>& _targets;
  const QELFeaImportOptions& _options;
  const ZORSimTableImportChoices& _choices;
  ZORSimTableImporter _importer;
  std::vector<ZORRawColldouble> _values;
  ZORListValZORSimTableMessage_var _messages;
};

}  // namespace

ZORSimTableImportChoices QELFeaImportChoicesOf(ZORISimBCTable* iTable) {
  if (!iTable) return {};
  // Compares the object GetImpl answers, the same one that QELFeaRememberImportChoices stores. A
  // table without an entry gets default choices.
  for (const Remembered& r : RememberedChoices())
    if (r.table.Peek() == iTable->GetImpl()) return r.choices;
  return {};
}

void QELFeaRememberImportChoices(ZORISimBCTable* iTable, const ZORSimTableImportChoices& iChoices) {
  if (!iTable) return;
  std::vector<Remembered>& remembered = RememberedChoices();
  // Entries whose table is gone are removed on each call, so the list does not grow with closed
  // tables.
  std::erase_if(remembered, [](const Remembered& r) { return r.table.IsEmpty(); });
  for (Remembered& r : remembered)
    if (r.table.Peek() == iTable->GetImpl()) {
      r.choices = iChoices;
      return;
    }
  remembered.push_back({ZORBaseUnknown_WR(iTable->GetImpl()), iChoices});
}

HRESULT QELFeaPreviewTableFile(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                               const ZORSimTableImportChoices& iChoices,
                               ZORSimTableImportPreview& oPreview) {
  QELFEA_TRACE_SCOPE("QELFeaPreviewTableFile");
  // Uses an importer of its own and touches the table just for its scale, so a null table is
  // allowed here, unlike in the import.
  ZORSimTableImporter importer(iPath);
  if (iTable) importer.SetScale(ZORParmDictionary::GetScaleOfObject(iTable));
  importer.SetChoices(iChoices);
  return importer.Preview(oPreview);
}

HRESULT QELFeaImportTableFile(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                              const std::vector<QELFeaImportTarget>& iTargets,
                              const QELFeaImportOptions& iOptions, QELFeaImportOutcome& oOutcome) {
  QELFEA_TRACE_SCOPE("QELFeaImportTableFile");
  QELFEA_CHECK(iTable != NULL);
  ZORSimTableImportChoices choices = QELFeaImportChoicesOf(iTable);
  if (ZORSimTableImportAsker* asker = ZORSimTableImportAsker::Get()) {
    std::vector<ZORUnicodeString> columns;
    for (const QELFeaImportTarget& target : iTargets)
      columns.push_back(target.title.IsEmpty() ? ZORUnicodeString(target.attrName.str())
                                               : target.title);
    // A refusal ends the import before the choices are stored, so changes made in the dialog are
    // not remembered.
    if (!asker->Ask(iPath, columns, choices)) {
      oOutcome = QELFeaImportOutcome();
      oOutcome.cancelled = true;
      return S_FALSE;
    }
  }
  // Stored before the run, so an import that fails or is cancelled later still offers the same
  // choices next time.
  QELFeaRememberImportChoices(iTable, choices);
  ImportSession session(iTable, iPath, iTargets, iOptions, choices);
  return session.Run(oOutcome);
}
