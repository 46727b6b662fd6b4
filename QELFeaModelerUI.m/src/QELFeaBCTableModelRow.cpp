// Table model rows: cells refreshed from the component's table, the row number and its text,
// and the property meta-class through which table views read and write the cells.
#include "QELFeaBCTableModelRow.h"

#include <charconv>
#include <string>

#include "QELFeaSibling.h"
#include "ZORVid.h"

// Keeps an array of parameter cells and a row number that selects a line of the component's table.
// Reading a cell through GetColumnParm first copies the current table value into the held
// parameter, so a view gets table data without the row being told of changes. Storing a cell only
// swaps the held parameter and does not write to the table. SetId and UpdateIndex change the row
// number and so decide which table line the next reads come from. The meta-class builder publishes
// the cells and the row text as named properties that go through these same methods.
ZOR_IMPLEMENT_CLASS(QELFeaBCTableModelRow, ZORFmtVidTableItemBase)

namespace {
constexpr int kRowCells = 35;

// The integer a text holds when it is exactly one decimal integer.
bool ReadInteger(const std::string& iText, int& oValue) {
  const char* begin = iText.data();
  const char* end = begin + iText.size();
  auto [last, ec] = std::from_chars(begin, end, oValue);
  return !iText.empty() && ec == std::errc() && last == end;
}
}  // namespace

QELFeaBCTableModelRow::QELFeaBCTableModelRow(ZORISimBCTable_var& iTable, unsigned char iFlag)
    : ZORFmtVidTableItemBase(nullptr, iFlag, 1), _spBCTable(iTable) {
  SetMaxColumns(kRowCells);
}

QELFeaBCTableModelRow::~QELFeaBCTableModelRow() {
  // Gives back the reference SetColumnParm took for each held parameter.
  for (Cell& cell : _cells)
    if (cell.parm) cell.parm->Release();
}

void QELFeaBCTableModelRow::SetId(const ZORUnicodeString& iId) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableModelRow::SetId");
  int index = 0;
  const bool isNumber = ReadInteger(iId.str(), index);
  // An id that is the row number's own text is not kept: GetId makes it from the number.
  _idIsText = !isNumber || iId.str() != std::to_string(index);
  _id = _idIsText ? iId : ZORUnicodeString();
  if (!isNumber) return;
  _index = index;
  NotifyPropertyChanged("Id");
}

ZORUnicodeString QELFeaBCTableModelRow::GetId() const {
  return _idIsText ? _id : ZORUnicodeString(std::to_string(_index));
}

HRESULT QELFeaBCTableModelRow::UpdateIndex(int iShift) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableModelRow::UpdateIndex");
  const long long tempId = static_cast<long long>(_index) + iShift;
  QELFEA_CHECK(tempId >= 1);
  _index = static_cast<int>(tempId);
  // The id text is made when read: a shift moves the rows below an edit, most never shown.
  if (_idIsText) {
    _id = ZORUnicodeString();
    _idIsText = false;
  }
  NotifyPropertyChanged("Id");
  return S_OK;
}

HRESULT QELFeaBCTableModelRow::GetColumnData(int iColIndex, ZORINveParm*& oParm) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableModelRow::GetColumnData");
  QELFEA_CHECK((iColIndex > 0) && (iColIndex <= _maxNumCols));
  // A column within the limit but beyond the stored cells gives null together with S_OK, so
  // callers must test oParm. No reference is added here for the caller.
  oParm = GetColumnParm(iColIndex);
  return S_OK;
}

HRESULT QELFeaBCTableModelRow::SetColumnData(int iColIndex, ZORINveParm* piParm,
                                             int iTableColIndex) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableModelRow::SetColumnData");
  QELFEA_CHECK((iColIndex > 0) && (iColIndex <= _maxNumCols));
  // An empty cell keeps its table column too, for the parameter the view may write later.
  if (iColIndex > static_cast<int>(_cells.size())) _cells.resize(static_cast<size_t>(iColIndex));
  SetColumnParm(iColIndex, piParm);
  _cells[static_cast<size_t>(iColIndex - 1)].tableColumn =
      iTableColIndex >= 1 ? iTableColIndex : iColIndex;
  return S_OK;
}

HRESULT QELFeaBCTableModelRow::GetDisplayedColumnData(int iColIndex, ZORINveParm*& oParm) const {
  QELFEA_TRACE_SCOPE("QELFeaBCTableModelRow::GetDisplayedColumnData");
  QELFEA_CHECK((iColIndex > 0) && (iColIndex <= _maxNumCols));
  // Unlike GetColumnData this does not read the table, so the parameter shows whatever value it
  // was last given.
  oParm = iColIndex <= static_cast<int>(_cells.size()) ? _cells[iColIndex - 1].parm : nullptr;
  return S_OK;
}

ZORINveParm* QELFeaBCTableModelRow::GetColumnParm(int iColIndex) {
  if (iColIndex < 1 || iColIndex > static_cast<int>(_cells.size())) return nullptr;
  const Cell& cell = _cells[static_cast<size_t>(iColIndex - 1)];
  ZORINveParm* p = cell.parm;
  if (!_spBCTable || !p) return p;
  ZORINveType_var type = p->GetType();
  if (!type) return p;
  // The mapping lets a shown column read another table column: with tableColumn 5, shown column 2
  // reads table column 5; without a mapping it reads column 2.
  const int t = cell.tableColumn > 0 ? cell.tableColumn : iColIndex;
  if (type->IsStringType()) {
    ZORUnicodeString text;
    _spBCTable->GetValue(_index, t, text);
    p->ValuateFromString(text);
  } else if (type->IsRealType()) {
    double value = 0.0;
    _spBCTable->GetDoubleValue(_index, t, value);
    p->Valuate(value);
  }
  return p;
}

void QELFeaBCTableModelRow::SetColumnParm(int iColIndex, ZORINveParm* ipParm) {
  if (iColIndex < 1) return;
  if (iColIndex > static_cast<int>(_cells.size())) {
    if (!ipParm) return;
    _cells.resize(static_cast<size_t>(iColIndex));
  }
  Cell& cell = _cells[static_cast<size_t>(iColIndex - 1)];
  // The new reference is taken before the old one is released, so storing the parameter a cell
  // already holds cannot destroy it in between.
  if (ipParm) ipParm->AddRef();
  if (cell.parm) cell.parm->Release();
  cell.parm = ipParm;
}

void QELFeaBCTableModelRow::SetMaxColumns(int iCount) {
  if (iCount <= 0) return;
  _maxNumCols = iCount;
}

// ---------------------------------------------------------------------------------------------
void QELFeaBCTableModelRow::AddCellProperties(ZORVidPropertyMetaClass& ioMeta, int iFirst,
                                              int iLast) {
  for (int n = iFirst; n <= iLast; ++n) {
    const std::string name = "Column" + std::to_string(n);
    ZORVidProperty cell;
    cell.name = name;
    cell.valueType = "ZORINveParm";
    // The column number is captured by value because the accessors are called long after the loop
    // variable is gone.
    cell.getter = [n](ZORBaseUnknown* iObject) -> ZORVidPropertyValue {
      auto* pRow = ZORCast<QELFeaBCTableModelRow>(iObject);
      ZORINveParm* pParm = pRow ? pRow->GetColumnParm(n) : nullptr;
      if (!pParm) return std::monostate();
      return ZORBaseUnknown_var(static_cast<ZORBaseUnknown*>(pParm));
    };
    cell.setter = [n](ZORBaseUnknown* iObject, const ZORVidPropertyValue& iValue) -> HRESULT {
      auto* pRow = ZORCast<QELFeaBCTableModelRow>(iObject);
      if (!pRow) return E_INVALIDARG;
      const auto* pObject = std::get_if<ZORBaseUnknown_var>(&iValue);
      if (std::holds_alternative<std::monostate>(iValue) || (pObject && !*pObject)) {
        pRow->SetColumnParm(n, nullptr);
      } else if (ZORINveParm_var spParm = pObject ? ZORINveParm_var(*pObject) : nullptr) {
        pRow->SetColumnParm(n, spParm.get());
      }
      // Anything else is ignored.
      return S_OK;
    };
    ioMeta.AddProperty(std::move(cell));
    ZORVidProperty tooltip;
    tooltip.name = name + "_WithTooltip";
    tooltip.valueType = "int";
    tooltip.getter = [](ZORBaseUnknown*) -> ZORVidPropertyValue { return 0; };
    ioMeta.AddProperty(std::move(tooltip));
  }
  ZORVidProperty id;
  id.name = "Id";
  id.valueType = "ZORUnicodeString";
  id.getter = [](ZORBaseUnknown* iObject) -> ZORVidPropertyValue {
    auto* pRow = ZORCast<QELFeaBCTableModelRow>(iObject);
    return pRow ? pRow->GetId() : ZORUnicodeString();
  };
  id.setter = [](ZORBaseUnknown* iObject, const ZORVidPropertyValue& iValue) -> HRESULT {
    auto* pRow = ZORCast<QELFeaBCTableModelRow>(iObject);
    const auto* pText = std::get_if<ZORUnicodeString>(&iValue);
    if (!pRow || !pText) return E_INVALIDARG;
    pRow->SetId(*pText);
    return S_OK;
  };
  ioMeta.AddProperty(std::move(id));
}

ZORBaseUnknown* fctCreateQELFeaBCTableModelRowSYPMetaClassBuilder() {
  auto* pMeta = new ZORVidPropertyMetaClass("QELFeaBCTableModelRow", "ZORFmtVidTableItemBase", [] {
    ZORISimBCTable_var spNoTable;
    return static_cast<ZORBaseUnknown*>(new QELFeaBCTableModelRow(spNoTable, TRUE));
  });
  // With 35 cells this adds 71 properties: Column1 to Column35, a _WithTooltip companion for each,
  // and Id.
  QELFeaBCTableModelRow::AddCellProperties(*pMeta, 1, kRowCells);
  return pMeta;
}
