// Table components: columns of SI values behind ZORISimBCTable.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "ZORFeatureInternal.h"

// Stores a table as separate columns of doubles and exchanges them as texts, doubles or integers.
// Texts go in through FromText and come out through ToText, both using the unit that ShownUnit
// picks, so a change of displayed unit leaves the stored numbers alone. Columns may differ in
// length, and a row past a column's end reads as empty. Rows and columns count from 1 in the calls
// but from 0 in the vectors. Edits are recorded after the change is made, with the old contents
// handed over.
ZOR_IMPLEMENT_INTERFACE(ZORISimBCTable, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORBCTableComponent, ZORBasicComponent)

namespace {
// The bound is on the absolute value, so the lowest integer a text can give is -2147483647.
constexpr double kIntMax = 2147483647.0;
// An empty cell is one reserved number inside the vector, so this test has to come before any
// check of finiteness or wholeness. The comparison with == works only while the marker is not a
// NaN.
bool IsEmptyCell(double v) {
  return v == ZOREmptyCellValue;
}
}  // namespace

ZORBCTableComponent::ZORBCTableComponent(std::shared_ptr<ZORFeatureCatalog> iCatalog,
                                         const ZORString& iType, const ZORUnicodeString& iName)
    : ZORBasicComponent(std::move(iCatalog), iType, iName) {
  // Declared in the constructor because DeclareColumn appends one object per column to this list.
  AttrDecl values;
  values.name = "Values";
  values.kind = tk_list;
  values.elementKind = tk_component;
  std::string ignored;
  DeclareAttribute(values, ignored);
}

// The column is built locally and enters _columns only after its object has joined the "Values"
// list, so a failure at any check leaves no half-declared column. An empty magnitude name makes an
// integer column, which is why a unit is then refused.
bool ZORBCTableComponent::DeclareColumn(const ZORString& iName, const ZORString& iMagnitude,
                                        const ZORUnicodeString& iUnit, std::string& oError) {
  if (iName.IsEmpty()) {
    oError = "a column needs a name";
    return false;
  }
  for (const Column& c : _columns)
    if (c.name == iName) {
      oError = "duplicate column '" + iName.str() + "' in table '" + GetName().str() + "'";
      return false;
    }
  Column column;
  column.name = iName;
  column.magnitudeName = iMagnitude;
  column.unitText = iUnit;
  if (!iMagnitude.IsEmpty()) {
    ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(iMagnitude);
    if (!magnitude) {
      oError = "unknown magnitude '" + iMagnitude.str() + "' of column '" + iName.str() + "'";
      return false;
    }
    // A unit text the magnitude does not know is kept as a text; values then read in SI.
    if (!iUnit.IsEmpty()) column.unit = ZORParmDictionary::FindUnitSpelled(magnitude.get(), iUnit);
    column.magnitude = magnitude;
  } else if (!iUnit.IsEmpty()) {
    oError = "integer column '" + iName.str() + "' cannot have a unit";
    return false;
  }
  auto object = ZORVar<ZORSpecObject>::Adopt(
      new ZORSpecObject(GetCatalog(), "ZORSimBCColumn", ZORUnicodeString(iName)));
  if (FAILED(AppendListObject("Values", object.get()))) {
    oError =
        "the list 'Values' of table '" + GetName().str() + "' already holds '" + iName.str() + "'";
    return false;
  }
  _columns.push_back(std::move(column));
  return true;
}

// Gives null for a number outside 1 to the column count. The pointer leads into _columns, so
// declaring another column can invalidate it.
const ZORBCTableComponent::Column* ZORBCTableComponent::GetColumn(int iColumn) const {
  if (iColumn < 1 || iColumn > static_cast<int>(_columns.size())) return nullptr;
  return &_columns[iColumn - 1];
}

ZORBCTableComponent::Column* ZORBCTableComponent::GetColumn(int iColumn) {
  if (iColumn < 1 || iColumn > static_cast<int>(_columns.size())) return nullptr;
  return &_columns[iColumn - 1];
}

// Also false when the column does not exist, so false alone does not prove that there is a column
// with a magnitude.
bool ZORBCTableComponent::IsIntegerColumn(int iColumn) const {
  const Column* c = GetColumn(iColumn);
  return c && c->magnitudeName.IsEmpty();
}

// Null means no such column, while a column without values gives an empty vector.
const std::vector<double>* ZORBCTableComponent::GetStoredColumn(int iColumn) const {
  const Column* c = GetColumn(iColumn);
  return c ? &c->values : nullptr;
}

bool ZORBCTableComponent::SetStoredColumn(int iColumn, std::vector<double> iValues,
                                          std::string& oError) {
  Column* c = GetColumn(iColumn);
  if (!c) {
    oError = "no column " + std::to_string(iColumn);
    return false;
  }
  for (double v : iValues) {
    if (IsEmptyCell(v)) continue;
    if (!std::isfinite(v) ||
        (c->magnitudeName.IsEmpty() && (v != std::trunc(v) || std::fabs(v) > kIntMax))) {
      oError = "column '" + c->name.str() + "' cannot hold the value " +
               ZORNveNumbersDisplay::RoundTrip(v);
      return false;
    }
  }
  std::vector<double> old = std::move(c->values);
  c->values = std::move(iValues);
  RecordColumnWrite(iColumn, std::move(old));
  return true;
}

std::string ZORBCTableComponent::ToText(const Column& iColumn, double iStored) const {
  if (IsEmptyCell(iStored)) return std::string();
  // Printed through an integer type to avoid a decimal point or exponent; the setters keep the
  // value within range of the cast.
  if (iColumn.magnitudeName.IsEmpty()) return std::to_string(static_cast<long long>(iStored));
  ZORINveUnit_var unit = ShownUnit(iColumn);
  const double value = unit ? unit->Convert(iStored) : iStored;
  // The shortest exact text, unless it needs more than 15 digits: then 15 digits hide the
  // conversion noise ("100", not "99.99999999999997") when they still read back as the value.
  std::string exact = ZORNveNumbersDisplay::RoundTrip(value);
  int digits = 0;
  // Counts the digits before any exponent, leading zeros included. "99.99999999999997" has 16 and
  // so goes on to the rounding.
  for (char ch : exact) {
    if (ch == 'e') break;
    digits += ch >= '0' && ch <= '9';
  }
  if (digits <= 15) return exact;
  char buffer[32];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string rounded(buffer, ec == std::errc() ? end : buffer);
  double back = 0.0;
  // The rounded text is used only if it parses to exactly the same stored number, so the rounding
  // cannot alter a cell when its text is written back. If to_chars fails, the text is empty, reads
  // back as the empty marker and is dropped for the exact one.
  if (FromText(iColumn, rounded, back) && back == iStored) return rounded;
  return exact;
}

// Turns a text into a stored number, or returns false to refuse it. Blank text is valid and gives
// the empty marker. In a length column shown in mm, "25" and "0.025 m" both stand for a stored
// 0.025.
bool ZORBCTableComponent::FromText(const Column& iColumn, const std::string& iText,
                                   double& oStored) const {
  std::string_view text = zorfeature::Trim(iText);
  if (text.empty()) {
    oStored = ZOREmptyCellValue;
    return true;
  }
  double value = 0.0;
  size_t used = 0;
  if (!zorfeature::ParseDouble(text, value, used)) return false;
  if (iColumn.magnitudeName.IsEmpty()) {
    // The number must be the whole text and have no fraction, so "5 mm" and "2.5" are refused.
    if (used != text.size() || value != std::trunc(value) || std::fabs(value) > kIntMax)
      return false;
    oStored = value;
    return true;
  }
  // A bare number is in the unit the column shows; any unit of its magnitude may follow.
  ZORINveUnit_var unit;
  if (used == text.size()) {
    unit = ShownUnit(iColumn);
  } else {
    unit = ZORParmDictionary::FindUnitSpelled(
        iColumn.magnitude.get(),
        ZORUnicodeString(std::string(zorfeature::Trim(text.substr(used)))));
    // Trailing text that is not a unit of this magnitude refuses the whole text instead of being
    // dropped.
    if (!unit) return false;
  }
  oStored = unit ? unit->ConvertToStored(value) : value;
  // oStored has already been overwritten here, so callers must ignore it when the result is false.
  if (!std::isfinite(oStored)) return false;
  // The cell shows the value in its column's unit: that text must read back ("1e308 m" in a
  // millimetre column would show as a number beyond range).
  const ZORINveUnit_var shown = ShownUnit(iColumn);
  return !shown || std::isfinite(shown->Convert(oStored));
}

// ---------------------------------------------------------------------------------------------
HRESULT ZORBCTableComponent::GetColumnAttributeNames(ZORListValZORString& oNames) const {
  oNames.RemoveAll();
  for (const Column& c : _columns) oNames.Append(c.name);
  return S_OK;
}

// Gives -1 for a missing column, distinct from 0 for one without values. Since lengths differ,
// this is not the row count of the whole table.
int ZORBCTableComponent::GetNumberOfValues(int iColumn) const {
  const Column* c = GetColumn(iColumn);
  return c ? static_cast<int>(c->values.size()) : -1;
}

HRESULT ZORBCTableComponent::GetColumnMagnitudeName(int iColumn, ZORString& oName) const {
  const Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  oName = c->magnitudeName;
  return S_OK;
}

// Chooses the unit for texts in both directions. A declared unit text wins even if it was not
// recognised; the unit is then null and values pass unconverted. Without one, the magnitude's
// current unit at the catalog's scale applies, asked for on each call so that a change of units
// shows at once. An integer column has no magnitude and gets null.
ZORINveUnit_var ZORBCTableComponent::ShownUnit(const Column& iColumn) const {
  if (!iColumn.unitText.IsEmpty() || !iColumn.magnitude) return iColumn.unit;
  return iColumn.magnitude->GetCurrentUnit(GetCatalog() ? GetCatalog()->GetScale()
                                                        : ZORNveScaleNormal);
}

// The text is empty when the column follows the current unit; GetColumnUnit reports the unit in
// effect instead.
HRESULT ZORBCTableComponent::GetDeclaredColumnUnit(int iColumn, ZORUnicodeString& oUnit) const {
  const Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  oUnit = c->unitText;
  return S_OK;
}

HRESULT ZORBCTableComponent::GetColumnUnit(int iColumn, ZORUnicodeString& oUnit) const {
  const Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  // A declared text is returned as it was given, even when no unit was found for it.
  if (!c->unitText.IsEmpty() || !c->magnitude) {
    oUnit = c->unitText;
    return S_OK;
  }
  ZORINveUnit_var unit = ShownUnit(*c);
  oUnit = unit ? unit->GetSymbol() : ZORUnicodeString();
  return S_OK;
}

HRESULT ZORBCTableComponent::GetColumnValues(int iColumn,
                                             ZORListValZORUnicodeString& oTexts) const {
  const Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  std::vector<ZORUnicodeString> texts;
  texts.reserve(c->values.size());
  for (double v : c->values) texts.emplace_back(ToText(*c, v));
  oTexts = ZORListValZORUnicodeString(std::move(texts));
  return S_OK;
}

HRESULT ZORBCTableComponent::SetColumnValues(int iColumn,
                                             const ZORListValZORUnicodeString& iTexts) {
  Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  // Parsed into a separate vector, so one bad text refuses the whole call and leaves the column as
  // it was.
  std::vector<double> values(iTexts.Size());
  for (int i = 1; i <= iTexts.Size(); ++i)
    if (!FromText(*c, iTexts[i].str(), values[i - 1])) return E_INVALIDARG;
  std::vector<double> old = std::move(c->values);
  c->values = std::move(values);
  RecordColumnWrite(iColumn, std::move(old));
  return S_OK;
}

HRESULT ZORBCTableComponent::AppendValue(int iColumn, const ZORUnicodeString& iText) {
  Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  double value = 0.0;
  if (!FromText(*c, iText.str(), value)) return E_INVALIDARG;
  c->values.push_back(value);
  // Appending to a column of 3 values records row 4, old size 3 and an empty old value.
  RecordCell(iColumn, static_cast<int>(c->values.size()), c->values.size() - 1, ZOREmptyCellValue);
  return S_OK;
}

// Hands out the stored numbers, empty markers included, without converting them to the shown unit.
HRESULT ZORBCTableComponent::GetColumnDoubleValues(int iColumn, ZORRawColldouble& oValues) const {
  const Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  oValues = ZORRawColldouble(c->values);
  return S_OK;
}

HRESULT ZORBCTableComponent::SetColumnDoubleValues(int iColumn, const ZORRawColldouble& iValues) {
  Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  if (c->magnitudeName.IsEmpty()) return E_FAIL;  // integers are set as integers
  // The whole input is checked before the old values are moved out, so a refused call changes
  // nothing.
  for (double v : iValues)
    if (!IsEmptyCell(v) && !std::isfinite(v)) return E_INVALIDARG;
  std::vector<double> old = std::move(c->values);
  c->values = iValues.Items();
  RecordColumnWrite(iColumn, std::move(old));
  return S_OK;
}

HRESULT ZORBCTableComponent::SetColumnIntegerValues(int iColumn, const ZORRawCollint& iValues) {
  Column* c = GetColumn(iColumn);
  if (!c) return E_INVALIDARG;
  std::vector<double> old = std::move(c->values);
  // An int converts to double exactly, so no value check is needed. In a column with a magnitude
  // the numbers are stored as they come, without unit conversion.
  c->values.assign(iValues.begin(), iValues.end());
  RecordColumnWrite(iColumn, std::move(old));
  return S_OK;
}

// A row past the end of the column is an empty text and not an error, because another column may
// well reach that row.
HRESULT ZORBCTableComponent::GetValue(int iRow, int iColumn, ZORUnicodeString& oText) const {
  const Column* c = GetColumn(iColumn);
  if (!c || iRow < 1) return E_INVALIDARG;
  oText = ZORUnicodeString(
      iRow <= static_cast<int>(c->values.size()) ? ToText(*c, c->values[iRow - 1]) : std::string());
  return S_OK;
}

// Follows the row rules of GetValue, but with the stored number and the empty marker in place of
// texts.
HRESULT ZORBCTableComponent::GetDoubleValue(int iRow, int iColumn, double& oValue) const {
  const Column* c = GetColumn(iColumn);
  if (!c || iRow < 1) return E_INVALIDARG;
  oValue = iRow <= static_cast<int>(c->values.size()) ? c->values[iRow - 1] : ZOREmptyCellValue;
  return S_OK;
}

HRESULT ZORBCTableComponent::SetValue(int iRow, int iColumn, const ZORUnicodeString& iText) {
  Column* c = GetColumn(iColumn);
  if (!c || iRow < 1) return E_INVALIDARG;
  double value = 0.0;
  if (!FromText(*c, iText.str(), value)) return E_INVALIDARG;
  // Size and value are read before the resize, since the edit record needs the state from before
  // the write.
  const size_t oldSize = c->values.size();
  const double oldValue =
      iRow <= static_cast<int>(oldSize) ? c->values[iRow - 1] : ZOREmptyCellValue;
  if (iRow > static_cast<int>(c->values.size())) {
    if (IsEmptyCell(value)) return S_OK;  // nothing to store past the end
    // Writing row 5 of a column with 2 values fills rows 3 and 4 with the empty marker.
    c->values.resize(iRow, ZOREmptyCellValue);
  }
  c->values[iRow - 1] = value;
  // Comparing bytes counts a change from 0.0 to -0.0 as an edit, which == would miss. Writing the
  // same value again records nothing.
  if (std::memcmp(&oldValue, &value, sizeof value) != 0 || oldSize != c->values.size())
    RecordCell(iColumn, iRow, oldSize, oldValue);
  return S_OK;
}

HRESULT ZORBCTableComponent::DeleteRows(const ZORRawCollint& iRows) {
  // The rows once each, ascending (any order, repeats and rows outside the table allowed);
  // then per column the values between deleted rows move up in blocks.
  size_t longest = 0;
  for (const Column& c : _columns) longest = std::max(longest, c.values.size());
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(iRows.Size()));
  for (int r : iRows)
    if (r >= 1 && static_cast<size_t>(r) <= longest) rows.push_back(r);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return S_OK;
  const bool record = IsRecordingEdits();
  // One list per column, in ascending row order; a column that ends before some of the deleted
  // rows gets fewer entries.
  std::vector<std::vector<double>> removed(record ? _columns.size() : 0);
  for (size_t ci = 0; ci < _columns.size(); ++ci) {
    std::vector<double>& values = _columns[ci].values;
    auto out = values.begin() + (rows.front() - 1);
    for (size_t k = 0; k < rows.size() && static_cast<size_t>(rows[k]) <= values.size(); ++k) {
      auto doomed = values.begin() + (rows[k] - 1);
      // Must be saved before the move below, which can overwrite this slot.
      if (record) removed[ci].push_back(*doomed);
      const size_t next =
          k + 1 < rows.size() ? static_cast<size_t>(rows[k + 1]) - 1 : values.size();
      // The next deleted row may lie past the end of this column, so the block is cut off at the
      // column's own size.
      auto end = values.begin() + static_cast<std::ptrdiff_t>(std::min(next, values.size()));
      // With values a b c d e and rows 2 and 4, c moves to the second place and e to the third;
      // the two places left over at the end are erased after the loop.
      out = std::move(doomed + 1, end, out);
    }
    if (static_cast<size_t>(rows.front()) <= values.size()) values.erase(out, values.end());
  }
  if (record) RecordDeletedRows(std::move(rows), std::move(removed));
  return S_OK;
}

// Puts a copy of row iRow directly below it. For row 3, a column of 3 values copies its third into
// a new fourth, while a column of 1 value is padded with three empty cells to reach the same
// length of 4.
HRESULT ZORBCTableComponent::InsertRowCopy(int iRow) {
  if (iRow < 1) return E_INVALIDARG;
  const size_t row = static_cast<size_t>(iRow);
  std::vector<size_t> oldSizes;
  oldSizes.reserve(_columns.size());
  for (Column& c : _columns) {
    std::vector<double>& values = c.values;
    // Columns can grow by different amounts, so the record needs the earlier size of each one.
    oldSizes.push_back(values.size());
    if (values.size() < row) {
      values.resize(row + 1, ZOREmptyCellValue);
    } else {
      const double copied = values[row - 1];
      values.insert(values.begin() + static_cast<std::ptrdiff_t>(row), copied);
    }
  }
  if (IsRecordingEdits()) RecordInsertedRow(iRow, std::move(oldSizes));
  return S_OK;
}

HRESULT ZORBCTableComponent::DeleteAllValues() {
  std::vector<std::pair<int, std::vector<double>>> old;
  for (size_t ci = 0; ci < _columns.size(); ++ci) {
    // Only columns that held values are recorded, under their 1-based numbers; clearing an already
    // empty table records nothing.
    if (!_columns[ci].values.empty())
      old.emplace_back(static_cast<int>(ci + 1), std::move(_columns[ci].values));
    // A moved-from vector has unspecified contents, so it is cleared explicitly.
    _columns[ci].values.clear();
  }
  if (!old.empty()) RecordColumns(std::move(old), "Clear " + GetName().str());
  return S_OK;
}

// Call it after the new values are in place: it compares iOld with the column's current contents
// and records nothing when they are equal.
void ZORBCTableComponent::RecordColumnWrite(int iColumn, std::vector<double> iOld) {
  const Column* c = GetColumn(iColumn);
  if (!c || !IsRecordingEdits() || iOld == c->values) return;
  std::vector<std::pair<int, std::vector<double>>> old;
  old.emplace_back(iColumn, std::move(iOld));
  RecordColumns(std::move(old), "Set column " + c->name.str() + " of " + GetName().str());
}

ZORVar<ZORSpecObject> ZORBCTableComponent::Clone() const {
  auto copy = ZORVar<ZORBCTableComponent>::Adopt(
      new ZORBCTableComponent(GetCatalog(), GetTypeName(), GetName()));
  CopyInto(*copy);  // also copies the column objects of "Values"
  // The numbers live in _columns and not in the "Values" objects, so they are copied separately.
  // Going through DeclareColumn instead would try to append column objects that CopyInto has
  // already brought over.
  copy->_columns = _columns;
  return ZORVar<ZORSpecObject>(copy.get());
}
