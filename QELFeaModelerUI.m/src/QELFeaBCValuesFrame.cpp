// The values frame: one row of widgets per attribute of a basic component, its reloads, edits
// and read-only states.
#include "QELFeaBCValuesFrame.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "QELFeaMeasureAction.h"
#include "QELFeaModelerUIServices.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORDialog.h"
#include "detail/QELFeaAttributePath.h"
#include "detail/QELFeaHandlerChecks.h"
#include "detail/QELFeaUndoLog.h"
#include "detail/QELFeaValuesRow.h"
#include "detail/QELFeaValuesRowIndex.h"

// Builds one row of widgets per attribute of a component and keeps widgets and stored values in
// step. BuildWidgets orders the attributes, creates each row through a builder chosen by the
// attribute's kind, and then reloads everything through UpdateFrame. An edit comes back to a
// handler with a callback index, which is turned into the attribute name; CommitValue writes the
// value, the read-only states are refreshed and a value-changed notification is sent. Rows, widget
// lists, callback maps and enum lists are shared state, and a builder that fails has its changes
// to them undone through a log.
ZOR_IMPLEMENT_CLASS(QELFeaBCValuesFrame, QELFeaBaseEditFrame)

using Row = QELFeaValuesRow;

struct QELFeaBCValuesFrame::Impl {
  // Counts from 0 while _attrKeys and _attrWidgets count from 1, so row 0 pairs with position 1.
  // Parameter listeners remember a row's index, so while they are attached rows may be added or
  // removed only at the end.
  std::vector<Row> rows;  // one per position of _attrKeys
  // The undo log of the attribute being created, null outside a creation.
  QELFeaUndoLog* creation = nullptr;
  // The log each creation uses, kept so that its room serves the next attribute.
  QELFeaUndoLog creationLog;
  // Rows whose read-only state a switch governs.
  std::vector<size_t> optionalRows;
  // Attribute name -> its first and last rows; the rows between are chained through
  // Row::nextSameName.
  QELFeaValuesRowIndex rowsByName{rows};
  // The names SetWidgetsState forced read-only last time.
  ZORListValZORString forcedByState;
  // The last answer of GetOrderedListOfAllAttributes and what it was worked out from: the
  // component and its interfaces, the revision of its keys and the triples.
  struct AllAttributes {
    ZORISamBasicComponent_var component;
    ZORISpecObject_var specObject;
    ZORISpecAttrAccess_var access;
    // Tells a record that was never filled from one whose revision happens to be 0, the value
    // keysRevision starts with.
    bool known = false;  // names worked out at least once
    unsigned long keysRevision = 0;
    ZORListValZORString combined, booleans, optionals;
    ZORListValZORString names;
  } allAttributes;

  // Outside a creation the inverse is simply dropped, so helpers can record their steps without
  // asking whether a log is active.
  void Undo(std::function<void()> iInverse) {
    if (creation) creation->Push(std::move(iInverse));
  }
  // The first row of iName, or Row::kNoRow.
  size_t FirstRow(const ZORString& iName) const { return rowsByName.First(iName); }
};

namespace {
constexpr int kBucketCount = 12;
constexpr double kLoadFactor = 0.75;

// The callback index travels inside pointer-sized data. Going through intptr_t first gives an
// integer as wide as the pointer, which is then narrowed to int.
int FromCallbackData(ZORCallbackData iData) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(iData));
}

// Placing a widget in a grid cell: column, row, spans, then left, right, top, bottom.
ZORVidLayGridConstraints Cell(int iColumn, int iRow, int iColumnSpan, int iRowSpan,
                              unsigned char iLeft, unsigned char iRight, unsigned char iTop,
                              unsigned char iBottom) {
  return ZORVidLayGridConstraints(iColumn, iRow, iColumnSpan, iRowSpan, iLeft, iRight, iTop,
                                  iBottom);
}

// A child grid laid out without spacing.
ZORVidLayGrid* CreateGrid(ZORVidLayGrid* iParent, const ZORString& iName,
                          const ZORVidLayGridConstraints& iCell) {
  // The grid is not entered in the undo log here; a caller that needs that wraps the call in
  // Created.
  auto* grid = new ZORVidLayGrid(iParent, iName);
  grid->SetCellSpacing(0);
  iParent->SetConstraints(grid, iCell);
  return grid;
}
}  // namespace

// =============================================================================================
// Construction and destruction

QELFeaBCValuesFrame::QELFeaBCValuesFrame(const ZORISamBasicComponent_var& iBasicComponent,
                                         ZORCommand* iFather, const ZORString& iName)
    : QELFeaBaseEditFrame(iFather, iName),
      _spBasicComponent(iBasicComponent),
      _spSpecObject(iBasicComponent),
      _attrIndexToEnumSlot(kBucketCount, kLoadFactor),
      _callbackIndexToAttrName(kBucketCount, kLoadFactor),
      _attrNameComponentMap(kBucketCount, kLoadFactor),
      _focusInCallbacks(kBucketCount, kLoadFactor),
      _focusOutCallbacks(kBucketCount, kLoadFactor),
      _valueChangedCallbacks(kBucketCount, kLoadFactor),
      _radioButtonParams(kBucketCount, kLoadFactor),
      _radioButtons(kBucketCount, kLoadFactor),
      _impl(std::make_unique<Impl>()) {}

QELFeaBCValuesFrame::~QELFeaBCValuesFrame() {
  _enumValueLists.clear();
  _attrIndexToEnumSlot.Clear(kBucketCount, kLoadFactor);
  _callbackIndexToAttrName.Clear(kBucketCount, kLoadFactor);
  _attrNameComponentMap.Clear(kBucketCount, kLoadFactor);
  _radioButtons.Clear(kBucketCount, kLoadFactor);
  _radioButtonParams.Clear(kBucketCount, kLoadFactor);
  ClearCallbackMap(_focusInCallbacks);
  ClearCallbackMap(_focusOutCallbacks);
  ClearCallbackMap(_valueChangedCallbacks);
  // Holds the creation reference of each measure action. Entries are taken from the end and leave
  // the list before their reference is released.
  while (!_measureActions.IsEmpty()) {
    ZORBaseUnknown* action = _measureActions[_measureActions.Size()];
    _measureActions.RemovePosition(_measureActions.Size());
    if (action) action->Release();
  }
  // The listeners capture this frame and a row index, so they must be detached before either goes;
  // a later change of the parameter would otherwise call into a destroyed frame.
  for (Row& row : _impl->rows)
    if (row.parm != NULL_var && row.parmCookie) row.parm->RemoveModifyListener(row.parmCookie);
  _impl->rowsByName.Clear(0);
  _impl->rows.clear();
}

// =============================================================================================
// Configuration

HRESULT QELFeaBCValuesFrame::SetOptionalAttributes(const ZORListValZORString& iCombinedAttrNames,
                                                   const ZORListValZORString& iBooleanAttrNames,
                                                   const ZORListValZORString& iOptionalAtrrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetOptionalAttributes");
  QELFEA_CHECK(iCombinedAttrNames.Size() == iBooleanAttrNames.Size());
  QELFEA_CHECK(iCombinedAttrNames.Size() == iOptionalAtrrNames.Size());
  // Triples are declared one by one: a refused triple ends the call, earlier ones stay.
  for (int i = 1; i <= iCombinedAttrNames.Size(); ++i) {
    // Locate gives 0 for an absent name, so these three checks let a name be declared only once in
    // each role.
    QELFEA_CHECK(_combinedAttrNames.Locate(iCombinedAttrNames[i]) == 0);
    QELFEA_CHECK(_booleanAttrNames.Locate(iBooleanAttrNames[i]) == 0);
    QELFEA_CHECK(_optionalAtrrNames.Locate(iOptionalAtrrNames[i]) == 0);
    // A combined name standing also for a switch or an optional value would expand into itself.
    QELFEA_CHECK(iCombinedAttrNames[i] != iBooleanAttrNames[i] &&
                 iCombinedAttrNames[i] != iOptionalAtrrNames[i]);
    // Together with the next check this also compares with the triples already declared, so a
    // combined name is never another triple's switch or value. One expansion step is therefore
    // enough, and CreateWidget cannot go round in circles when CreateOptionalWidget calls it with
    // the value's name.
    QELFEA_CHECK(_booleanAttrNames.Locate(iCombinedAttrNames[i]) == 0 &&
                 _optionalAtrrNames.Locate(iCombinedAttrNames[i]) == 0);
    QELFEA_CHECK(_combinedAttrNames.Locate(iBooleanAttrNames[i]) == 0 &&
                 _combinedAttrNames.Locate(iOptionalAtrrNames[i]) == 0);
    // The three lists grow together, so one position describes a whole triple. The position found
    // in one list is used directly as an index into the other two.
    _combinedAttrNames.Append(iCombinedAttrNames[i]);
    _booleanAttrNames.Append(iBooleanAttrNames[i]);
    _optionalAtrrNames.Append(iOptionalAtrrNames[i]);
  }
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::SetRadioButtonParams(const ZORUnicodeString& iAttrName, int iParam) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetRadioButtonParams");
  // Must be set before BuildWidgets, because the builders read it while creating the row. The mere
  // presence of an entry selects the radio form; the number only matters as 2 or not 2, which is
  // passed on to the radio box.
  _radioButtonParams.Put(iAttrName, iParam);
  return S_OK;
}

int QELFeaBCValuesFrame::GetFrameCellSpacing() const {
  return GetDefaultCellSpacing();
}

ZORVidLayGrid* QELFeaBCValuesFrame::GetParentFrame() {
  return this;
}

// SetWidgetsState calls this after its own rules have filled both lists and before it applies
// them. Names added to the first list are also remembered as forced, so a later pass that no
// longer lists them makes them editable again.
HRESULT QELFeaBCValuesFrame::ModifyForcedReadOnlyAndEditableLists(ZORListValZORString&,
                                                                  ZORListValZORString&) const {
  return S_OK;
}

// =============================================================================================
// Attributes

HRESULT QELFeaBCValuesFrame::GetSubComponent(const ZORString& iCompName,
                                             ZORISpecAttrKey_var& oSubComp) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetSubComponent");
  // The map is filled with the component's keys on the first lookup, and later lookups are
  // answered from it. Null keys are skipped, and a name that is not in the map makes the call fail
  // at Get.
  if (_attrNameComponentMap.IsEmpty()) {
    QELFEA_CHECK(NULL_var != _spBasicComponent);
    ZORISpecObject_var spSpecObject(_spBasicComponent);
    QELFEA_CHECK(NULL_var != spSpecObject);
    ZORISpecAttrAccess_var spAttrAccess(_spBasicComponent);
    QELFEA_CHECK(NULL_var != spAttrAccess);
    ZORListValZORISpecAttrKey_var keys;
    QELFEA_CALL(spAttrAccess->ListAttrKeys(keys));
    for (const ZORISpecAttrKey_var& key : keys)
      if (key != NULL_var) _attrNameComponentMap.Put(key->GetName().ConvertToString(), key);
  }
  QELFEA_CALL(_attrNameComponentMap.Get(iCompName, oSubComp));
  QELFEA_CHECK(NULL_var != oSubComp);
  return S_OK;
}

namespace {
// The names of the attributes the user edits, in declaration order: those declared after
// "UpgradeVersion", an optional value standing for its combined name, its switch for none.
void OrderAllAttributes(const ZORListValZORISpecAttrKey_var& iKeys,
                        const ZORListValZORString& iCombined, const ZORListValZORString& iBooleans,
                        const ZORListValZORString& iOptionals, ZORListValZORString& oAttrNames) {
  // With keys UpgradeVersion, Size, UseTol, Tol and the triple Group, UseTol, Tol, the result is
  // Size, Group. The combined name takes the place of the optional value, not of the switch.
  // Without a key named UpgradeVersion the list stays empty, since nothing is taken before it is
  // met.
  oAttrNames.RemoveAll();
  oAttrNames.Reserve(iKeys.Size());
  bool afterUpgradeVersion = false;
  for (const ZORISpecAttrKey_var& key : iKeys) {
    if (key == NULL_var) continue;
    ZORString name = key->GetName().ConvertToString();
    if (!afterUpgradeVersion) {
      afterUpgradeVersion = name == "UpgradeVersion";
      continue;
    }
    if (iBooleans.Locate(name)) continue;
    if (int optional = iOptionals.Locate(name)) {
      oAttrNames.Append(iCombined[optional]);
      continue;
    }
    oAttrNames.Append(std::move(name));
  }
}
}  // namespace

HRESULT QELFeaBCValuesFrame::GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetOrderedListOfAllAttributes");
  oAttrNames.RemoveAll();
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  Impl::AllAttributes& last = _impl->allAttributes;
  // Replacing the whole record also sets known back to false, so the names are worked out again
  // even when the new component's revision equals the old one's.
  if (last.component.get() != _spBasicComponent.get()) {  // interfaces asked once per component
    last = Impl::AllAttributes{};
    last.component = _spBasicComponent;
    last.specObject = ZORISpecObject_var(_spBasicComponent);
    last.access = ZORISpecAttrAccess_var(_spBasicComponent);
  }
  const ZORISpecObject_var& spSpecObject = last.specObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  const ZORISpecAttrAccess_var& spAttrAccess = last.access;
  QELFEA_CHECK(NULL_var != spAttrAccess);
  // The names follow from the keys (a key never changes its name) and the optional triples.
  const unsigned long keysRevision = spAttrAccess->GetAttrKeysRevision();
  if (!last.known || last.keysRevision != keysRevision || last.combined != _combinedAttrNames ||
      last.booleans != _booleanAttrNames || last.optionals != _optionalAtrrNames) {
    ZORListValZORISpecAttrKey_var keys;
    QELFEA_CALL(spAttrAccess->ListAttrKeys(keys));
    OrderAllAttributes(keys, _combinedAttrNames, _booleanAttrNames, _optionalAtrrNames, last.names);
    // The record is updated only after the keys were obtained. If ListAttrKeys fails, the old
    // revision and triples stay in place, so the next call finds the difference again and retries.
    last.known = true;
    last.keysRevision = keysRevision;
    last.combined = _combinedAttrNames;
    last.booleans = _booleanAttrNames;
    last.optionals = _optionalAtrrNames;
  }
  oAttrNames = last.names;
  return S_OK;
}

// =============================================================================================
// Building

HRESULT QELFeaBCValuesFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::BuildWidgets");
  ZORListValZORListValZORString ordFullAttributePath;
  // The three lists run in parallel: position i of each one describes the attribute that
  // CreateRow(i) builds.
  QELFEA_CALL(GetOrderedAttributes(ordFullAttributePath, _firstNames, _lastNames, _exclLastNames));

  _attrKeys.RemoveAll();
  _attrWidgets.RemoveAll();
  // Listeners are detached before the rows are cleared, since each would otherwise report with an
  // index into rows that are gone or belong to another attribute.
  for (Row& row : _impl->rows)
    if (row.parm != NULL_var && row.parmCookie) row.parm->RemoveModifyListener(row.parmCookie);
  _impl->rowsByName.Clear(static_cast<size_t>(_firstNames.Size()));
  _impl->rows.clear();
  _impl->optionalRows.clear();
  // Two slots per attribute, because a combined attribute uses two callback indices, one for its
  // switch and one for its value. Callback index k owns slot k - 1, so 3 attributes give 6 slots
  // for indices 1 to 6.
  _enumValueLists.assign(2 * static_cast<size_t>(_firstNames.Size()), ZORRawCollint());
  SetCellSpacing(GetFrameCellSpacing());
  SetColumnWeight(1, 1.0f);
  _attrIndexToEnumSlot.Clear(kBucketCount, kLoadFactor);
  _callbackIndexToAttrName.Clear(kBucketCount, kLoadFactor);

  // The callback index and the grid row advance only for attributes that were built, unlike i. If
  // the second of three attributes fails, the third takes grid row 1 and the callback index the
  // second would have had.
  int callbackIndex = 1;
  int row = 0;
  ZORVidLayGrid* parentFrame = GetParentFrame();
  for (int i = 1; i <= _firstNames.Size(); ++i)
    if (CreateRow(i, callbackIndex, parentFrame, row)) ++row;
  // The empty row after the last attribute takes the spare height.
  if (row > 0) SetRowWeight(row, 1.0f);

  // An empty list asks for all rows. A failure to load the values does not fail the build: the
  // widgets stay and the call still returns S_OK.
  QELFEA_TRY_CALL(UpdateFrame(ZORListValZORString()));
  return S_OK;
}

bool QELFeaBCValuesFrame::CreateRow(int iPosition, int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                    int iRow) {
  QELFeaUndoLog& log = _impl->creationLog;
  // While this pointer is set, Created, MapWidget, RecordCallback, AppendAttribute and the other
  // helpers add the inverse of what they do to the log. It must cover the whole CreateWidget call,
  // nested builders included.
  _impl->creation = &log;
  const int firstCBIndex = ioCBIndex;
  const HRESULT rc = CreateWidget(_firstNames[iPosition], _lastNames[iPosition],
                                  _exclLastNames[iPosition], ioCBIndex, iParentFrame, iRow, FALSE);
  // Cleared before the log is released or run, so that nothing can be added to it in the meantime.
  _impl->creation = nullptr;
  if (SUCCEEDED(rc)) {
    log.Release();
    return true;
  }
  // Its widgets, callbacks, map entries and measure actions go; the next attribute takes its row.
  log.Undo();
  // The undo step has already removed the names mapped to the indices used, so the next attribute
  // can take them again from the first one.
  ioCBIndex = firstCBIndex;
  return false;
}

// Builders call this once their widgets, callbacks and map entries are in place, so
// _attrKeys.Size() + 1 is the position of the row being built until then. The key list, the widget
// list and the rows each gain one entry here and must stay equally long, because positions are
// used across them.
void QELFeaBCValuesFrame::AppendAttribute(const ZORISpecAttrKey_var& iKey, ZORVidWidget* ipWidget,
                                          int iForm) {
  _attrKeys.Append(ZORBaseUnknown_var(iKey));
  _attrWidgets.Append(ZORBaseUnknown_var(ipWidget));
  Row row;
  row.name = iKey->GetName().ConvertToString();
  row.kind = iKey->GetType();
  row.form = static_cast<Row::Form>(iForm);
  row.widget = ipWidget;
  if (row.form == Row::NestedForm) row.nested = QELIFeaFeatureEditingFrame_var(ipWidget).get();
  // A nested widget that does not offer the feature editing interface gets no form, and ReloadRow
  // then passes over it instead of calling a null pointer.
  if (row.form == Row::NestedForm && !row.nested) row.form = Row::NoForm;
  // The position in the triple lists, counted from 1, or 0 for an ordinary attribute.
  // SetWidgetsState uses it directly to find the switch in _booleanAttrNames.
  row.optional = _optionalAtrrNames.IsEmpty() ? 0 : _optionalAtrrNames.Locate(row.name);
  const size_t index = _impl->rows.size();
  _impl->rows.push_back(std::move(row));
  // Append answers with the row that was last under this name, which is then linked to the new
  // one: if rows 2 and 5 share a name, row 2 gets nextSameName 5. Reloads by name follow this
  // chain.
  const size_t previous = _impl->rowsByName.Append(_impl->rows.back().name, index);
  if (previous != Row::kNoRow) _impl->rows[previous].nextSameName = index;
  if (_impl->rows.back().optional) _impl->optionalRows.push_back(index);
  // This inverse works on the last row, so it relies on the steps being undone newest first. The
  // listener inverse of WatchParameter, recorded later, still needs the row and has to run before
  // it.
  _impl->Undo([this, previous] {
    if (_impl->rows.back().optional) _impl->optionalRows.pop_back();
    // The last row ends its name's chain.
    if (previous != Row::kNoRow) _impl->rows[previous].nextSameName = Row::kNoRow;
    _impl->rowsByName.Unappend(_impl->rows.back().name, previous);
    _impl->rows.pop_back();
    _attrKeys.RemovePosition(_attrKeys.Size());
    _attrWidgets.RemovePosition(_attrWidgets.Size());
  });
}

HRESULT QELFeaBCValuesFrame::MapWidget(const ZORString& iAttrName, ZORVidWidget* ipWidget) {
  // Attribute names here are first-level names.
  QELFEA_CALL(AppendWidgetToMap(iAttrName, ipWidget));
  _impl->Undo([this, iAttrName, ipWidget] {
    // The other widgets of the name stay mapped.
    ZORListPtrZORBaseUnknown widgets;
    if (FAILED(GetWidgetFromMap(iAttrName, widgets))) return;
    // The name is removed from the map as a whole, then its remaining widgets are mapped again in
    // their former order. The order counts, because ChangeVisibleAttributes takes the first widget
    // of a name.
    RemoveKeyFromWidgetMap(iAttrName);
    for (ZORBaseUnknown* widget : widgets)
      if (ZORVidWidget* other = QELFeaModelerUIServices::ConvertToWidgetPtr(widget);
          other != ipWidget)
        AppendWidgetToMap(iAttrName, other);
  });
  return S_OK;
}

template <class W>
W* QELFeaBCValuesFrame::Created(W* ipWidget) {
  // Returns its argument so that it can wrap a factory call. A null widget is passed through
  // without a log entry and is left to the caller's own check.
  if (ipWidget) _impl->Undo([ipWidget] { ZORCommandDeletion(ipWidget); });
  return ipWidget;
}

void QELFeaBCValuesFrame::RecordCallback(QELFeaMapOfStringToCallback& ioMap, const ZORString& iKey,
                                         int iCookie) {
  ioMap.Put(iKey, iCookie);
  // The map is captured by reference, so it must be a member of the frame that outlives the log. A
  // cookie of 0 stands for no connection: its map entry is removed but no callback is.
  _impl->Undo([this, &ioMap, iKey, iCookie] {
    if (iCookie) RemoveAnalyseNotificationCB(iCookie);
    ioMap.Remove(iKey);
  });
}

void QELFeaBCValuesFrame::ConsumeCallbackIndex(int& ioCBIndex, const ZORUnicodeString& iAttrName) {
  // One index stands for one row, whatever number of callbacks was connected with it. Handlers get
  // it back as callback data and look up the attribute name with it.
  const int index = ioCBIndex++;
  _callbackIndexToAttrName.Put(index, iAttrName);
  _impl->Undo([this, index] {
    _callbackIndexToAttrName.Remove(index);
    // The enum list of this index is emptied as well, so an attribute that takes the index after a
    // failure does not find the earlier one's positions.
    if (ZORRawCollint* pEnumList = GetEnumValueList(index - 1)) pEnumList->RemoveAll();
  });
}

template <void (QELFeaBCValuesFrame::*OnValueChanged)(ZORCommand*, ZORNotification*,
                                                      ZORCallbackData)>
void QELFeaBCValuesFrame::ConnectEditor(ZORCommand* ipEditor, ZORNotification* ipFocusIn,
                                        ZORNotification* ipFocusOut, ZORNotification* ipModify,
                                        const ZORString& iAttrName,
                                        const ZORUnicodeString& iKeyName, int& ioCBIndex) {
  RecordCallback(_focusInCallbacks, iAttrName,
                 Connect<&QELFeaBCValuesFrame::OnFocusIn>(ipEditor, ipFocusIn, ioCBIndex));
  RecordCallback(_focusOutCallbacks, iAttrName,
                 Connect<&QELFeaBCValuesFrame::OnFocusOut>(ipEditor, ipFocusOut, ioCBIndex));
  RecordCallback(_valueChangedCallbacks, iAttrName,
                 Connect<OnValueChanged>(ipEditor, ipModify, ioCBIndex));
  // Consumed last, because the three connections above must carry the same index that is mapped to
  // the attribute name here. Advancing it earlier would make the handlers look up another
  // attribute.
  ConsumeCallbackIndex(ioCBIndex, iKeyName);
}

ZORUnicodeString QELFeaBCValuesFrame::LabelText(const ZORString& iAttrName) {
  ZORUnicodeString label;
  GetResourceValue(_spSpecObject, iAttrName + ".Label", ZORUnicodeString(), label);
  return label;
}

QELFeaVidLabel* QELFeaBCValuesFrame::CreateLabelCell(ZORVidLayGrid* iParentFrame,
                                                     const ZORString& iAttrName, int iYlocation,
                                                     unsigned char iIsOptionalValue,
                                                     int& oEditorColumn) {
  QELFeaVidLabel* pLabel = Created(QELFeaVidWidgetFactory::CreateLabel(
      iParentFrame, iAttrName + "Label", Cell(0, iYlocation, 1, 1, 1, 0, 1, 0)));
  // An ordinary attribute has its label in column 0 and its editor in column 1. For an optional
  // value a spacer takes column 1 and the editor moves to column 2, so callers must place the
  // editor with oEditorColumn.
  oEditorColumn = 1;
  if (pLabel && iIsOptionalValue) {
    auto* pSpacer = Created(new ZORVidSpacer(iParentFrame, iAttrName + "Spacer"));
    pSpacer->SetMinimumDimensions(static_cast<float>(GetDefaultCellSpacing()), 1.0f);
    iParentFrame->SetConstraints(pSpacer, Cell(1, iYlocation, 1, 1, 1, 0, 1, 0));
    oEditorColumn = 2;
  }
  return pLabel;
}

void QELFeaBCValuesFrame::WatchParameter(ZORINveParm* ipParm) {
  // Works on the last row, so AppendAttribute must have run just before for the same attribute.
  // The listener keeps the row's index and not its address, because the vector may move its rows
  // while it grows.
  if (!ipParm || _impl->rows.empty()) return;
  const size_t index = _impl->rows.size() - 1;
  Row& row = _impl->rows[index];
  row.parm = ipParm;
  // Repeats the test under which CreateDoubleWidget ties the literal to the parameter. The two
  // must stay alike: a literal wrongly taken for bound would not be told of new values.
  row.bound = ZORGetEnv("QEL_KW_FORMULAS") == nullptr;
  row.parmCookie = ipParm->AddModifyListener([this, index] { OnParameterModified(index); });
  _impl->Undo([this, index] {
    Row& watched = _impl->rows[index];
    watched.parm->RemoveModifyListener(watched.parmCookie);
    watched.parm = NULL_var;
    watched.parmCookie = 0;
  });
}

void QELFeaBCValuesFrame::OnParameterModified(size_t iRow) {
  Row& row = _impl->rows[iRow];
  // Set for bound and unbound literals alike, and before the early return. OnDoubleValueChanged
  // reads and clears it to tell an edit that changed the parameter from one that did not.
  row.parmChanged = true;
  // A literal bound to the parameter shows it by itself; an unbound one is told the new value.
  auto* pLiteral = dynamic_cast<QELFeaVidLiteral*>(row.widget);
  if (!pLiteral || row.bound) return;
  double value = 0.0;
  if (SUCCEEDED(QELFeaObjectAccess(_spBasicComponent).GetDouble(row.name, value, 0)))
    pLiteral->SetValue(value);
}

HRESULT QELFeaBCValuesFrame::GetAttribute(const ZORString& iAttrName, ZORISpecAttrKey_var& oKey,
                                          ZORBaseUnknown_var* oValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetAttribute");
  QELFEA_CHECK(NULL_var != _spSpecObject);
  QELFEA_CALL(GetSubComponent(iAttrName, oKey));
  QELFEA_CHECK(NULL_var != oKey);
  // Callers that need only the key pass null, and the value is then not fetched, so its absence
  // does not fail them. The boolean and string builders do so; the double, integer and feature
  // builders need the value object.
  if (!oValue) return S_OK;
  QELFEA_CALL(_spBasicComponent->GetBaseUnknownValue(*oValue, iAttrName, 1, 1, 1));
  QELFEA_CHECK(NULL_var != *oValue);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::CreateWidget(const ZORString& iAttrName,
                                          const ZORListValZORString& iLastNames,
                                          const ZORListValZORString& iExclLastNames, int& ioCBIndex,
                                          ZORVidLayGrid* iParentFrame, int iYlocation,
                                          unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateWidget");
  // Tested before the key lookup, because a combined name stands for a declared pair and is not
  // looked up as a key. CreateOptionalWidget comes back to this method with the value's own name
  // to build the second half.
  if (_combinedAttrNames.Locate(iAttrName))
    return CreateOptionalWidget(iAttrName, iLastNames, iExclLastNames, ioCBIndex, iParentFrame,
                                iYlocation);

  ZORISpecObject_var spSpecObject = _spSpecObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(iAttrName, spKey));
  QELFEA_CHECK(NULL_var != spKey);

  switch (spKey->GetType()) {
    case tk_double:
      return CreateDoubleWidget(iAttrName, ioCBIndex, iParentFrame, iYlocation, iIsOptionalValue);
    case tk_boolean:
      return CreateBooleanWidget(iAttrName, ioCBIndex, iParentFrame, iYlocation, iIsOptionalValue,
                                 FALSE);
    case tk_string:
      return CreateStringWidget(iAttrName, ioCBIndex, iParentFrame, iYlocation, iIsOptionalValue);
    case tk_component:
    case tk_specobject:
      return CreateFeatureWidget(iAttrName, iLastNames, iExclLastNames, ioCBIndex, iParentFrame,
                                 iYlocation, iIsOptionalValue);
    case tk_integer:
      return CreateIntegerWidget(iAttrName, iLastNames, ioCBIndex, iParentFrame, iYlocation,
                                 iIsOptionalValue);
    default:
      // A kind without a builder fails the attribute alone: CreateRow undoes it and the remaining
      // attributes are still built.
      QELFEA_RECORD_ASSERTION("supported attribute kind");
      return E_FAIL;
  }
}

HRESULT QELFeaBCValuesFrame::CreateBooleanWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                 ZORVidLayGrid* iParentFrame, int iYlocation,
                                                 unsigned char iIsOptionalValue, unsigned char) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateBooleanWidget");
  ZORISpecObject_var spSpecObject = _spSpecObject;
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetAttribute(iAttrName, spKey, nullptr));
  const ZORUnicodeString keyName = spKey->GetName();
  QELFEA_CHECK(NULL != iParentFrame);
  // An optional value spans three columns, the width of the label, spacer and editor cells that
  // CreateLabelCell lays out; otherwise two are enough for label and editor.
  const ZORVidLayGridConstraints cell =
      Cell(0, iYlocation, iIsOptionalValue ? 3 : 2, 1, 1, 1, 1, 0);

  int radioParam = 0;
  // No entry means a check box. CreateIntegerWidget comes here only after finding an entry for its
  // attribute, so an enumerated integer takes the radio form below.
  if (FAILED(_radioButtonParams.Get(ZORUnicodeString(iAttrName), radioParam))) {
    QELFeaVidCheckBox* pCheckBox =
        Created(QELFeaVidWidgetFactory::CreateCheckBox(iParentFrame, iAttrName + "Button", cell));
    QELFEA_CHECK(NULL != pCheckBox);
    pCheckBox->GetButton()->SetTitle(LabelText(iAttrName));
    const int cookie = Connect<&QELFeaBCValuesFrame::OnBooleanValueChanged>(
        pCheckBox, pCheckBox->GetButton()->GetClickNotification(), ioCBIndex);
    RecordCallback(_valueChangedCallbacks, iAttrName, cookie);
    ConsumeCallbackIndex(ioCBIndex, keyName);
    QELFEA_CALL(MapWidget(iAttrName, pCheckBox));
    AppendAttribute(spKey, pCheckBox, Row::CheckBoxForm);
    return S_OK;
  }

  // Radio form: a label beside two exclusive buttons.
  ZORVidLayGrid* pRadioFrame = Created(CreateGrid(iParentFrame, iAttrName + "RadioFrame", cell));
  pRadioFrame->SetColumnWeight(2, 1.0f);

  QELFeaVidLabel* pLabel = QELFeaVidWidgetFactory::CreateLabel(pRadioFrame, iAttrName + "Label",
                                                               Cell(0, 1, 1, 1, 1, 1, 1, 1));
  QELFEA_CHECK(NULL != pLabel);
  pLabel->SetTitle(LabelText(iAttrName));

  auto* pRadioBox = new QELFeaVidRadioBox(pRadioFrame, iAttrName + "RadioBox",
                                          radioParam == 2 ? TRUE : FALSE, FALSE, 0);
  pRadioFrame->SetConstraints(pRadioBox, Cell(1, 0, 1, 2, 1, 1, 1, 1));

  ZORUnicodeString text1, text2;
  GetResourceValue(spSpecObject, iAttrName + ".Radio1.Label", ZORUnicodeString(), text1);
  GetResourceValue(spSpecObject, iAttrName + ".Radio2.Label", ZORUnicodeString(), text2);
  ZORVidCtlRadioButton* pButton1 = pRadioBox->AddRadioButton(iAttrName + "RadioBox1", text1, TRUE);
  QELFEA_CHECK(NULL != pButton1);
  ZORVidCtlRadioButton* pButton2 = pRadioBox->AddRadioButton(iAttrName + "RadioBox2", text2, TRUE);
  QELFEA_CHECK(NULL != pButton2);
  ZORListPtrZORBaseUnknown buttons;
  // The order is relied on elsewhere: ReloadRow and OnRadioBooleanValueChanged take the first
  // button for FALSE or 1 and the second for TRUE or 2.
  buttons.Append(pButton1);
  buttons.Append(pButton2);
  _radioButtons.Put(iAttrName, buttons);
  _impl->Undo([this, iAttrName] { _radioButtons.Remove(iAttrName); });

  // Both buttons share one callback index and therefore one attribute name. The suffixes Rad1 and
  // Rad2 only keep their two cookies apart in the map; the handler tells the buttons apart by
  // comparing pointers.
  RecordCallback(_valueChangedCallbacks, iAttrName + "Rad1",
                 Connect<&QELFeaBCValuesFrame::OnRadioBooleanValueChanged>(
                     pButton1, pButton1->GetClickNotification(), ioCBIndex));
  RecordCallback(_valueChangedCallbacks, iAttrName + "Rad2",
                 Connect<&QELFeaBCValuesFrame::OnRadioBooleanValueChanged>(
                     pButton2, pButton2->GetClickNotification(), ioCBIndex));
  ConsumeCallbackIndex(ioCBIndex, keyName);

  auto* pSpacer = new ZORVidSpacer(pRadioFrame, iAttrName + "Spacer");
  pRadioFrame->SetConstraints(pSpacer, Cell(2, 0, 1, 1, 1, 1, 1, 1));
  // Mapped once complete, so that a read-only state asked for earlier reaches its buttons.
  QELFEA_CALL(MapWidget(iAttrName, pRadioFrame));

  // The widget map holds the surrounding frame while the row holds the radio box inside it.
  // Reloading uses neither of them: it finds the buttons through _radioButtons.
  AppendAttribute(spKey, pRadioBox, Row::RadioForm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::CreateDoubleWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                ZORVidLayGrid* iParentFrame, int iYlocation,
                                                unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateDoubleWidget");
  ZORISpecObject_var spSpecObject = _spSpecObject;
  ZORISpecAttrKey_var spKey;
  ZORBaseUnknown_var spAttrVal;
  // The value object is needed here, not only the key: it has to be a parameter, since the literal
  // is tied to it and a listener is attached to it.
  QELFEA_CALL(GetAttribute(iAttrName, spKey, &spAttrVal));
  const ZORUnicodeString keyName = spKey->GetName();
  QELFEA_CHECK(tk_double == spKey->GetType());
  ZORINveParm_var spParm(spAttrVal);
  QELFEA_CHECK(NULL_var != spParm);
  ZORINveType_var spType = spParm->GetType();
  QELFEA_CHECK(NULL_var != spType);
  ZORString magnitude = spType->GetName();
  // The type name serves as the literal's magnitude; a plain Real is given the dimensionless one
  // instead.
  if (magnitude == "Real") magnitude = "DIMENSIONLESS";

  QELFEA_CHECK(NULL != iParentFrame);
  QELFeaVidLabel* pLabel = nullptr;
  // An optional value gets a spacer in column 0 in place of a label, so the literal stands in
  // column 1 either way. pLabel stays null in that case, and the title and the mapping further
  // down are skipped.
  if (!iIsOptionalValue) {
    pLabel = Created(QELFeaVidWidgetFactory::CreateLabel(iParentFrame, iAttrName + "Label",
                                                         Cell(0, iYlocation, 1, 1, 1, 0, 1, 0)));
    QELFEA_CHECK(NULL != pLabel);
  } else {
    auto* pSpacer = Created(new ZORVidSpacer(iParentFrame, iAttrName + "Spacer"));
    pSpacer->SetMinimumDimensions(static_cast<float>(GetDefaultCellSpacing()), 0.0f);
    iParentFrame->SetConstraints(pSpacer, Cell(0, iYlocation, 1, 1, 1, 1, 0, 0));
  }

  auto* pLiteral =
      Created(new QELFeaVidLiteral(iParentFrame, iAttrName + "Editor", magnitude, FALSE, 0.0));
  QELFEA_CALL(pLiteral->SetConstraints(Cell(1, iYlocation, 1, 1, 1, 1, 1, 0)));
  if (iIsOptionalValue) {
    // Columns count from 0, so the stretch goes to the last one: with 3 columns it is column 2.
    const int columns = iParentFrame->GetNumberOfColumns();
    if (columns > 0) iParentFrame->SetColumnWeight(columns - 1, 1.0f);
  }

  // This choice decides who writes the value. Without QEL_KW_FORMULAS the literal changes the
  // parameter and OnDoubleValueChanged merely reports it. With it the handler writes through
  // CommitValue, and OnParameterModified passes changes made elsewhere back to the literal.
  if (!ZORGetEnv("QEL_KW_FORMULAS")) {
    // The literal edits the parameter itself.
    QELFEA_CALL(pLiteral->SetNveParm(spParm));
  }

  ConnectEditor<&QELFeaBCValuesFrame::OnDoubleValueChanged>(
      pLiteral, pLiteral->GetFocusInNotification(), pLiteral->GetExitEditModeNotification(),
      pLiteral->GetModifyFeatureNotification(), iAttrName, keyName, ioCBIndex);

  if (pLabel) {
    pLabel->SetTitle(LabelText(iAttrName));
    QELFEA_CALL(MapWidget(iAttrName, pLabel));
  }

  // Only a length gets the measuring entry in its menu. The list keeps the action's creation
  // reference, which is given back by the undo step if the row fails later, or else by the
  // destructor.
  if (QELFeaModelerUIServices::IsSharpTypeALength(ZORUnicodeString(magnitude))) {
    auto* pAction = new QELFeaMeasureAction(spParm, spSpecObject);
    pLiteral->AppendCustomMenuItem(pAction);
    _measureActions.Append(pAction);  // the creation reference
    _impl->Undo([this] {
      ZORBaseUnknown* action = _measureActions[_measureActions.Size()];
      _measureActions.RemovePosition(_measureActions.Size());
      if (action) action->Release();
    });
    if (ZORGetEnv("QELFEA_EXSLITERAL_SETEDITORNAME")) {
      // The line editor inside the literal answers to "Editor" for recorded scenarios.
      auto* pEmbedded = dynamic_cast<QELExsVidLiteral*>(pLiteral->GetEmbededWidget());
      ZORVidLayGrid* pEmbeddedGrid = pEmbedded ? pEmbedded->GetEmbeddedGrid() : nullptr;
      ZORVar<ZORVidLayGridRowIterator> spRowIter;
      if (pEmbeddedGrid)
        spRowIter = ZORVar<ZORVidLayGridRowIterator>::Adopt(pEmbeddedGrid->GetRowIterator());
      // The checks run from left to right and a missing piece only skips the renaming. The row is
      // built all the same.
      if (QELFEA_TRY_CHECK(pEmbedded != NULL) && QELFEA_TRY_CHECK(pEmbeddedGrid != NULL) &&
          QELFEA_TRY_CHECK(spRowIter != NULL_var))
        if (auto* pLineEditor = dynamic_cast<ZORVidCtlLineEditor*>(spRowIter->Next()))
          pLineEditor->SetName("Editor");
    }
  }

  QELFEA_CALL(MapWidget(iAttrName, pLiteral));
  AppendAttribute(spKey, pLiteral, Row::LiteralForm);
  // Followed bound or not: the literal then shows every stored value, a measured one included.
  WatchParameter(spParm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::ResolveEnumPositions(ZORIEnumere* ipEnum,
                                                  const ZORListValZORString& iNames,
                                                  ZORRawCollint& oPositions) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::ResolveEnumPositions");
  oPositions.RemoveAll();
  QELFEA_CHECK(NULL != ipEnum);
  // An empty list stands for all values. Otherwise the order of the names is kept: if they are
  // located at 3 and 1, the positions are 3, 1 and the combo shows its lines in that order.
  if (iNames.IsEmpty()) {
    for (int k = 1; k <= ipEnum->GetValueTexts().Size(); ++k) oPositions.Append(k);
    return S_OK;
  }
  for (const ZORString& name : iNames) {
    const int locate = ipEnum->LocateName(name);
    // An unknown name ends the call with part of the positions already stored, so callers pass a
    // local list and copy it only on success.
    QELFEA_CHECK(locate > 0);
    oPositions.Append(locate);
  }
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::FillCombo(ZORVidCtlComboBox* ipCombo, ZORIEnumere* ipEnum,
                                       const ZORRawCollint& iPositions) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::FillCombo");
  QELFEA_CHECK(NULL != ipCombo);
  QELFEA_CHECK(NULL != ipEnum);
  const ZORListValZORUnicodeString& texts = ipEnum->GetValueTexts();
  // Lines are added to those already there, so a combo that is filled again must be emptied first.
  // Line n of the combo, counted from 0, then matches entry n + 1 of the positions.
  for (int position : iPositions) {
    QELFEA_CHECK(position >= 1 && position <= texts.Size());
    ipCombo->AddLine(texts[position], ZORString(), -1, 0);
  }
  return S_OK;
}

void QELFeaBCValuesFrame::SelectEnumLine(ZORVidCtlComboBox* ipCombo,
                                         const ZORRawCollint& iPositions, int iValue) {
  const int line = iPositions.Locate(iValue);
  ipCombo->SetSelect(line - 1);
}

// Slots count from 0 and a slot outside the range gives null. The pointer leads into a vector that
// BuildWidgets fills anew, so it must not be kept across a rebuild.
ZORRawCollint* QELFeaBCValuesFrame::GetEnumValueList(int iSlot) {
  if (iSlot < 0 || iSlot >= static_cast<int>(_enumValueLists.size())) return nullptr;
  return &_enumValueLists[static_cast<size_t>(iSlot)];
}

HRESULT QELFeaBCValuesFrame::CreateIntegerWidget(const ZORString& iAttrName,
                                                 const ZORListValZORString& iLastNames,
                                                 int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                                 int iYlocation, unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateIntegerWidget");
  ZORISpecAttrKey_var spKey;
  ZORBaseUnknown_var spAttrVal;
  QELFEA_CALL(GetAttribute(iAttrName, spKey, &spAttrVal));
  const ZORUnicodeString keyName = spKey->GetName();
  QELFEA_CHECK(tk_integer == spKey->GetType());
  ZORIEnumere_var spEnum(spAttrVal);

  // Only an enumerated integer can take the radio form; for a plain integer a radio entry has no
  // effect and an editor is created.
  if (spEnum != NULL_var && _radioButtonParams.Find(ZORUnicodeString(iAttrName)))
    return CreateBooleanWidget(iAttrName, ioCBIndex, iParentFrame, iYlocation, FALSE, FALSE);

  // The lines of a combo are checked before any widget of the row exists.
  ZORRawCollint positions;
  // An unknown name fails the attribute here. Without an enumeration the positions stay empty and
  // are not used.
  if (spEnum != NULL_var) QELFEA_CALL(ResolveEnumPositions(spEnum, iLastNames, positions));

  QELFEA_CHECK(NULL != iParentFrame);
  int editorColumn = 0;
  QELFeaVidLabel* pLabel =
      CreateLabelCell(iParentFrame, iAttrName, iYlocation, iIsOptionalValue, editorColumn);
  QELFEA_CHECK(NULL != pLabel);
  const ZORVidLayGridConstraints cell = Cell(editorColumn, iYlocation, 1, 1, 1, 0, 1, 0);

  ZORVidWidget* pWidget = nullptr;
  if (spEnum == NULL_var) {
    QELFeaVidEditor* pEditor =
        Created(QELFeaVidWidgetFactory::CreateEditor(iParentFrame, iAttrName + "Editor", cell));
    QELFEA_CHECK(NULL != pEditor);
    pEditor->SetDataType(QELFeaVidEditor::IntegerType);
    ConnectEditor<&QELFeaBCValuesFrame::OnIntegerValueChanged>(
        pEditor, pEditor->GetEditFocusInNotification(), pEditor->GetEditFocusOutNotification(),
        pEditor->GetEditModifyNotification(), iAttrName, keyName, ioCBIndex);
    pWidget = pEditor;
  } else {
    // The slot is derived from the callback index, so OnEnumereValueChanged can find the list from
    // the index alone. It has to be read before ConsumeCallbackIndex advances the index.
    const int slot = ioCBIndex - 1;
    ZORRawCollint* pEnumList = GetEnumValueList(slot);
    QELFEA_CHECK(NULL != pEnumList);
    // The position AppendAttribute will give this row at the end of the method. ReloadRow looks
    // the slot up by this position, so no other row may be appended in between.
    const int position = _attrKeys.Size() + 1;
    _attrIndexToEnumSlot.Put(position, slot);
    _impl->Undo([this, position] { _attrIndexToEnumSlot.Remove(position); });
    QELFeaVidComboBox* pCombo =
        Created(QELFeaVidWidgetFactory::CreateComboBox(iParentFrame, iAttrName + "Combo", cell));
    QELFEA_CHECK(NULL != pCombo);
    *pEnumList = positions;
    QELFEA_CALL(FillCombo(pCombo, spEnum, positions));
    const int cookie = Connect<&QELFeaBCValuesFrame::OnEnumereValueChanged>(
        pCombo, pCombo->GetSelectNotification(), ioCBIndex);
    ConsumeCallbackIndex(ioCBIndex, keyName);
    RecordCallback(_valueChangedCallbacks, iAttrName, cookie);
    pWidget = pCombo;
  }

  // The editor or combo is mapped before the label, because ChangeIntegerWidgetVisibility expects
  // the combo to be the first widget of the name. In the other order it would find the label and
  // answer E_NOTIMPL.
  QELFEA_CALL(MapWidget(iAttrName, pWidget));
  pLabel->SetTitle(LabelText(iAttrName));
  QELFEA_CALL(MapWidget(iAttrName, pLabel));
  AppendAttribute(spKey, pWidget, spEnum == NULL_var ? Row::EditorForm : Row::ComboForm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::CreateStringWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                ZORVidLayGrid* iParentFrame, int iYlocation,
                                                unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateStringWidget");
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetAttribute(iAttrName, spKey, nullptr));
  const ZORUnicodeString keyName = spKey->GetName();
  QELFEA_CHECK(tk_string == spKey->GetType());

  QELFEA_CHECK(NULL != iParentFrame);
  int editorColumn = 0;
  QELFeaVidLabel* pLabel =
      CreateLabelCell(iParentFrame, iAttrName, iYlocation, iIsOptionalValue, editorColumn);
  QELFEA_CHECK(NULL != pLabel);

  QELFeaVidEditor* pEditor = Created(QELFeaVidWidgetFactory::CreateEditor(
      iParentFrame, iAttrName + "Editor", Cell(editorColumn, iYlocation, 1, 1, 1, 1, 1, 0)));
  QELFEA_CHECK(NULL != pEditor);
  pEditor->SetDataType(QELFeaVidEditor::TextType);
  ConnectEditor<&QELFeaBCValuesFrame::OnStringValueChanged>(
      pEditor, pEditor->GetEditFocusInNotification(), pEditor->GetEditFocusOutNotification(),
      pEditor->GetEditModifyNotification(), iAttrName, keyName, ioCBIndex);

  pLabel->SetTitle(LabelText(iAttrName));
  // The label comes first here, which does no harm to narrowing: ChangeVisibleAttributes answers
  // E_NOTIMPL for strings without looking at which widget is first.
  QELFEA_CALL(MapWidget(iAttrName, pLabel));
  QELFEA_CALL(MapWidget(iAttrName, pEditor));
  AppendAttribute(spKey, pEditor, Row::EditorForm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::CreateFeatureWidget(const ZORString& iAttrName,
                                                 const ZORListValZORString& iLastNames,
                                                 const ZORListValZORString& iExclLastNames,
                                                 int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                                 int iYlocation, unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateFeatureWidget");
  ZORISpecAttrKey_var spKey;
  ZORBaseUnknown_var spAttrVal;
  QELFEA_CALL(GetAttribute(iAttrName, spKey, &spAttrVal));
  const ZORUnicodeString keyName = spKey->GetName();
  QELFEA_CHECK(tk_component == spKey->GetType() || tk_specobject == spKey->GetType());
  ZORISamBasicComponent_var spSubComponent(spAttrVal);
  QELFEA_CHECK(NULL_var != spSubComponent);
  QELIFeaUIProvider_var spProvider(spSubComponent);
  QELFEA_CHECK(NULL_var != spProvider);

  HRESULT rc = E_FAIL;
  ZORVidLayGrid* pFrame = nullptr;
  // Kept in locals until it is known whether a frame exists. With a frame they are recorded for
  // undo; without one they are removed directly at the end of the method. A cookie left at 0 was
  // never connected.
  int focusInCookie = 0, focusOutCookie = 0, valueChangedCookie = 0;
  ZORStateCommand* pCommand = nullptr;
  // There are two ways to the nested frame. If the provider hands out a command, the frame is
  // asked from that command and events are taken from it; otherwise the provider creates the frame
  // inside the parent grid and the frame itself is the source of the events.
  if (SUCCEEDED(spProvider->GetCommand(iAttrName + "Cmd", 0, ZORCommandModeShared, pCommand)) &&
      pCommand) {
    pCommand->SetFather(this);
    QELIFeaFeatureEditingCommand_var spEditCommand(pCommand);
    if (NULL_var != spEditCommand) {
      rc = spEditCommand->GetFrame(iAttrName + "Frame", iLastNames, iExclLastNames, pFrame);
      focusInCookie = Connect<&QELFeaBCValuesFrame::OnComponentFocusIn>(
          pCommand, spEditCommand->GetFocusInNotification(), ioCBIndex);
      focusOutCookie = Connect<&QELFeaBCValuesFrame::OnComponentFocusOut>(
          pCommand, spEditCommand->GetFocusOutNotification(), ioCBIndex);
      valueChangedCookie = Connect<&QELFeaBCValuesFrame::OnComponentValueChanged>(
          pCommand, spEditCommand->GetValueChangedNotification(), ioCBIndex);
    } else {
      QELFEA_RECORD_ASSERTION("NULL_var != spEditCommand");
    }
    AppendAttributeStateCommand(pCommand);
    AppendCommandToDeletionList(pCommand);
  } else {
    rc =
        spProvider->GetFrame(iParentFrame, iAttrName + "Frame", iLastNames, iExclLastNames, pFrame);
    QELIFeaFeatureEditingFrame_var spEditFrame(pFrame);
    if (SUCCEEDED(rc) && NULL_var != spEditFrame) {
      ZORListPtrZORBaseUnknown stateCommands;
      spEditFrame->GetAttributeStateCommands(stateCommands);
      // The nested frame's own state commands are added to this frame's, one by one, as the single
      // command is in the other branch.
      for (ZORBaseUnknown* command : stateCommands)
        AppendAttributeStateCommand(ZORCast<ZORStateCommand>(command));
      focusInCookie = Connect<&QELFeaBCValuesFrame::OnComponentFocusIn>(
          pFrame, spEditFrame->GetFocusInNotification(), ioCBIndex);
      focusOutCookie = Connect<&QELFeaBCValuesFrame::OnComponentFocusOut>(
          pFrame, spEditFrame->GetFocusOutNotification(), ioCBIndex);
      valueChangedCookie = Connect<&QELFeaBCValuesFrame::OnComponentValueChanged>(
          pFrame, spEditFrame->GetValueChangedNotification(), ioCBIndex);
    }
  }

  if (SUCCEEDED(rc) && pFrame) {
    QELFEA_CHECK(NULL != iParentFrame);
    // Recorded before the steps below that can fail, so a refused constraint or mapping still has
    // its callbacks removed by the undo log.
    RecordCallback(_focusInCallbacks, iAttrName, focusInCookie);
    RecordCallback(_focusOutCallbacks, iAttrName, focusOutCookie);
    RecordCallback(_valueChangedCallbacks, iAttrName, valueChangedCookie);
    Created(pFrame);
    QELFEA_CALL(iParentFrame->SetConstraints(
        pFrame, Cell(0, iYlocation, iIsOptionalValue ? 3 : 2, 1, 1, 1, 1, 1)));
    QELFEA_CALL(MapWidget(iAttrName, pFrame));
    ConsumeCallbackIndex(ioCBIndex, keyName);
    AppendAttribute(spKey, pFrame, Row::NestedForm);
    return rc;
  }
  // Nothing is shown for the attribute: its callbacks go with it.
  for (int cookie : {focusInCookie, focusOutCookie, valueChangedCookie})
    if (cookie) RemoveAnalyseNotificationCB(cookie);
  // A failing result is passed on as it is, and a successful call that gave no frame ends as a
  // failure too. Either way CreateRow hands the grid row to the next attribute.
  QELFEA_CALL(rc);
  QELFEA_CHECK(NULL != pFrame);
  return E_FAIL;
}

HRESULT QELFeaBCValuesFrame::CreateOptionalWidget(const ZORString& iAttrName,
                                                  const ZORListValZORString& iLastNames,
                                                  const ZORListValZORString& iExclLastNames,
                                                  int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                                  int iYlocation) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateOptionalWidget");
  const int loc = _combinedAttrNames.Locate(iAttrName);
  QELFEA_CHECK(loc != 0);
  const ZORString& switchName = _booleanAttrNames[loc];
  const ZORString& optionalName = _optionalAtrrNames[loc];
  ZORISpecAttrKey_var spSwitchKey;
  QELFEA_CALL(GetSubComponent(switchName, spSwitchKey));
  // The switch is checked before a widget of the row exists. Its key is needed here only for its
  // kind; CreateBooleanWidget looks it up again.
  QELFEA_CHECK(tk_boolean == spSwitchKey->GetType());
  QELFEA_CHECK(NULL != iParentFrame);

  ZORVidLayGrid* pOuterFrame = Created(
      CreateGrid(iParentFrame, iAttrName + "OuterFrame", Cell(0, iYlocation, 2, 1, 1, 1, 1, 1)));
  pOuterFrame->SetColumnWeight(1, 1.0f);

  ZORVidLayGrid* pInnerFrame1 =
      CreateGrid(pOuterFrame, iAttrName + "InnerFrame1", Cell(0, 0, 1, 1, 1, 1, 1, 1));
  // The switch is built before the value, so its row and callback index come directly before the
  // value's. Each part sits in row 0 of its own inner grid, and together they take one row of the
  // parent.
  QELFEA_CALL(CreateBooleanWidget(switchName, ioCBIndex, pInnerFrame1, 0, FALSE, TRUE));

  ZORVidLayGrid* pInnerFrame2 =
      CreateGrid(pOuterFrame, iAttrName + "InnerFrame2", Cell(1, 0, 1, 1, 1, 1, 1, 1));
  pInnerFrame2->SetColumnWeight(2, 1.0f);
  // Both halves are built under the same undo log, so when the value fails the switch disappears
  // with it and no half-built pair stays on screen.
  return CreateWidget(optionalName, iLastNames, iExclLastNames, ioCBIndex, pInnerFrame2, 0, TRUE);
}

// =============================================================================================
// Reloading and state

void QELFeaBCValuesFrame::ExpandCombinedAttributeNames(const ZORListValZORString& iAttrNames,
                                                       ZORListValZORString& oAttrNames) const {
  if (_combinedAttrNames.IsEmpty()) {  // nothing to expand or drop
    oAttrNames = iAttrNames;
    return;
  }
  oAttrNames.RemoveAll();
  for (const ZORString& path : iAttrNames) {
    ZORString first, rest;
    GetFirstAndSubAttributes(path, first, rest);
    // Switches and optional values named directly are left out; they are reached through their
    // combined name alone.
    if (_booleanAttrNames.Locate(first) || _optionalAtrrNames.Locate(first)) continue;
    if (int k = _combinedAttrNames.Locate(first)) {
      // Sub-levels are carried over to both parts: with the triple Group, UseTol, Tol the path
      // Group\Min becomes UseTol\Min and Tol\Min, while a bare Group becomes UseTol and Tol.
      const ZORString suffix = rest.IsEmpty() ? ZORString() : "\\" + rest;
      oAttrNames.Append(_booleanAttrNames[k] + suffix);
      oAttrNames.Append(_optionalAtrrNames[k] + suffix);
      continue;
    }
    oAttrNames.Append(path);
  }
}

HRESULT QELFeaBCValuesFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::UpdateFrame");
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  // Combined names stand for their switch and optional value.
  const ZORListValZORString* names = &iAttrNames;
  ZORListValZORString expanded;
  if (!_combinedAttrNames.IsEmpty()) {
    ExpandCombinedAttributeNames(iAttrNames, expanded);
    names = &expanded;
  }
  // The rows to reload, in row order, each with the sub-level names of its attribute.
  std::vector<std::pair<size_t, const ZORListValZORString*>> targets;
  ZORListValZORString firstNames;
  // The targets hold pointers to lists inside this vector, so it must neither grow nor go away
  // until the rows have been reloaded.
  std::vector<ZORListValZORString> subNames;
  // Whether to reload everything is decided by the caller's list, not by the expanded one. A list
  // whose names were all dropped by the expansion therefore reloads no row instead of every row.
  CollectReloadTargets(*names, iAttrNames.IsEmpty(), firstNames, subNames, targets);
  QELFeaObjectAccess access(_spBasicComponent);
  for (const auto& [row, subs] : targets)
    QELFEA_CALL(ReloadRow(static_cast<int>(row) + 1, *subs, access));
  QELFEA_CALL(SetWidgetsState());
  return S_OK;
}

// Names B, A, B with B at row 4 and A at row 1 first give the rows 4, 1, 4. Sorting makes equal
// rows neighbours, which std::unique needs, and leaves 1, 4. A name without a row adds nothing.
void QELFeaBCValuesFrame::CollectReloadTargets(
    const ZORListValZORString& iNames, bool iAll, ZORListValZORString& oFirstNames,
    std::vector<ZORListValZORString>& oSubNames,
    std::vector<std::pair<size_t, const ZORListValZORString*>>& oTargets) const {
  // Static because the targets keep its address after this method has returned. An empty list of
  // sub-names makes a nested frame reload completely.
  static const ZORListValZORString kWhole;
  oTargets.clear();
  if (iAll) {
    for (size_t row = 0; row < _impl->rows.size(); ++row) oTargets.emplace_back(row, &kWhole);
    return;
  }
  auto addRows = [&](const ZORString& iFirst, const ZORListValZORString* iSubs) {
    for (size_t row = _impl->FirstRow(iFirst); row != Row::kNoRow;
         row = _impl->rows[row].nextSameName)
      oTargets.emplace_back(row, iSubs);
  };
  // Paths are parsed only if at least one name has a sub-level. Plain names go straight to their
  // rows, and each of those is reloaded as a whole.
  const bool subLevels = QELFeaAttributePath::AnyHasSubLevel(iNames);
  if (subLevels) {
    // Each nested frame gets the sub-level names of its attribute.
    QELFeaAttributePath::ParseNames(iNames, oFirstNames, oSubNames);
    for (int loc = 1; loc <= oFirstNames.Size(); ++loc)
      addRows(oFirstNames[loc], &oSubNames[static_cast<size_t>(loc - 1)]);
  } else {
    for (const ZORString& name : iNames) addRows(name, &kWhole);
  }
  // Names given in display order need no sorting.
  if (!std::is_sorted(oTargets.begin(), oTargets.end()))
    std::sort(oTargets.begin(), oTargets.end());
  // A name listed twice reloads its rows once.
  oTargets.erase(std::unique(oTargets.begin(), oTargets.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 oTargets.end());
}

HRESULT QELFeaBCValuesFrame::ReloadRow(int i, const ZORListValZORString& iSubNames,
                                       QELFeaObjectAccess& access) {
  // The position counts from 1, as in _attrKeys and _attrIndexToEnumSlot, while the rows count
  // from 0.
  const Row& info = _impl->rows[static_cast<size_t>(i - 1)];
  const ZORString& name = info.name;
  // The form decides which static_cast is used below, so a builder must pass AppendAttribute the
  // form that fits its widget. A value that cannot be read leaves the widget showing what it
  // showed before.
  switch (info.form) {
    case Row::NoForm:
      break;
    case Row::NestedForm:
      // A nested frame that fails to reload does not stop the rows after it, unlike a combo
      // without its enum list.
      QELFEA_TRY_CALL(info.nested->UpdateFrame(iSubNames));
      break;
    case Row::LiteralForm: {
      double value = 0.0;
      if (info.kind == tk_double && SUCCEEDED(access.GetDouble(name, value, 0)))
        static_cast<QELFeaVidLiteral*>(info.widget)->SetValue(value);
      break;
    }
    case Row::CheckBoxForm: {
      unsigned char value = FALSE;
      if (SUCCEEDED(access.GetBoolean(name, value, 0)))
        static_cast<QELFeaVidCheckBox*>(info.widget)->GetButton()->SetCheckState(value ? 1 : 0);
      break;
    }
    case Row::RadioForm: {
      ZORVidCtlRadioButton* pButton1 = GetRadioButton(name, 1);
      ZORVidCtlRadioButton* pButton2 = GetRadioButton(name, 2);
      if (!pButton1 || !pButton2) break;
      if (info.kind == tk_boolean) {
        unsigned char value = FALSE;
        if (FAILED(access.GetBoolean(name, value, 0))) break;
        // The first button stands for FALSE: a stored TRUE clears it and checks the second.
        pButton1->SetCheckState(value ? 0 : 1);
        pButton2->SetCheckState(value ? 1 : 0);
      } else {
        // Values other than 1 and 2 are shown by neither button: both stay as they are.
        int value = 0;
        if (FAILED(access.GetInteger(name, value, 0))) break;
        if (value == 1) {
          pButton1->SetCheckState(1);
          pButton2->SetCheckState(0);
        } else if (value == 2) {
          pButton2->SetCheckState(1);
          pButton1->SetCheckState(0);
        }
      }
      break;
    }
    case Row::EditorForm: {
      auto* pEditor = static_cast<QELFeaVidEditor*>(info.widget);
      if (info.kind == tk_string) {
        ZORUnicodeString value;
        if (SUCCEEDED(access.GetString(name, value, 0))) pEditor->SetText(value);
      } else {
        int value = 0;
        if (SUCCEEDED(access.GetInteger(name, value, 0))) pEditor->SetIntegerValue(value);
      }
      break;
    }
    case Row::ComboForm: {
      int index = -1;
      if (FAILED(_attrIndexToEnumSlot.Get(i, index))) index = -1;
      // A combo row without a slot cannot translate its value into a line, so the reload ends with
      // a failure instead of selecting a wrong one.
      QELFEA_CHECK(index >= 0 && GetEnumValueList(index));
      int value = 0;
      if (SUCCEEDED(access.GetInteger(name, value, 0)))
        SelectEnumLine(static_cast<QELFeaVidComboBox*>(info.widget), *GetEnumValueList(index),
                       value);
      break;
    }
  }
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::GetOptionalValueReadOnlyState(const ZORString& iBoolAttrName,
                                                           unsigned char& oReadOnly) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetOptionalValueReadOnlyState");
  unsigned char value = FALSE;
  QELFEA_CALL(QELFeaObjectAccess(_spBasicComponent).GetBoolean(iBoolAttrName, value, 0));
  // The state is the inverse of the switch: switched on means the value can be edited. If the
  // switch cannot be read, oReadOnly is left as it was and the failure is returned.
  oReadOnly = value ? FALSE : TRUE;
  return S_OK;
}

namespace {
// Why a row's value is forced read-only; any rule that says so decides.
struct ForcedReadOnlyRule {
  // Whether the rule applies to rows of this form at all.
  bool (*concerns)(const Row& iRow, bool iFormulas);
};
constexpr ForcedReadOnlyRule kFormulaRule{
    // Driven by a formula (asked only when formulas are shown).
    [](const Row& iRow, bool iFormulas) { return iFormulas && iRow.form != Row::NestedForm; }};
constexpr ForcedReadOnlyRule kOptionalRule{
    // An optional value whose switch is off.
    [](const Row& iRow, bool) { return iRow.optional != 0; }};
}  // namespace

HRESULT QELFeaBCValuesFrame::SetWidgetsState() {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetWidgetsState");
  QELFEA_CALL(QELFeaBaseEditFrame::SetWidgetsState());
  QELFEA_CHECK(NULL_var != _spBasicComponent);

  const bool formulas = ZORGetEnv("QEL_KW_FORMULAS") != nullptr;
  // Only rows some rule concerns can be forced: the others stay editable, so an edit costs
  // the same on any panel. Without formulas those are the optional values.
  std::vector<size_t> all;
  if (formulas) {
    all.resize(_impl->rows.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  }
  ZORListValZORString formulaAttrs, editableAttrs;
  // Both flags start as FALSE and either one is enough: an optional value that is switched on but
  // driven by a formula is still forced read-only.
  for (size_t index : formulas ? all : _impl->optionalRows) {
    const Row& row = _impl->rows[index];
    unsigned char isFormula = FALSE;
    if (kFormulaRule.concerns(row, formulas))
      IsAttributeValueByFormula(_spBasicComponent, ZORUnicodeString(row.name), isFormula);
    unsigned char readOnlyOptional = FALSE;
    if (kOptionalRule.concerns(row, formulas))
      QELFEA_CALL(GetOptionalValueReadOnlyState(_booleanAttrNames[row.optional], readOnlyOptional));
    // With formulas on, a nested row that is not an optional value is visited too but concerned by
    // no rule. It must enter neither list, or it would be made editable here against a state set
    // elsewhere.
    if (!kFormulaRule.concerns(row, formulas) && !kOptionalRule.concerns(row, formulas)) continue;
    (isFormula || readOnlyOptional ? formulaAttrs : editableAttrs).Append(row.name);
  }
  // What was forced last time and is no longer stays forced by no rule.
  const QELFeaAttributePath::NameIndex forcedNow(formulaAttrs);
  for (const ZORString& name : _impl->forcedByState)
    if (!forcedNow.Locate(name)) editableAttrs.Append(name);
  QELFEA_CALL(ModifyForcedReadOnlyAndEditableLists(formulaAttrs, editableAttrs));
  // Editable names are applied first and read-only names second, so a name that is in both lists
  // ends up read-only.
  QELFEA_CALL(SetForcedReadOnlyAttributes(FALSE, editableAttrs));
  QELFEA_CALL(SetForcedReadOnlyAttributes(TRUE, formulaAttrs));
  // Stored after ModifyForcedReadOnlyAndEditableLists, so it holds what was really applied. If one
  // of the calls above fails, the previous list is kept for the next pass.
  _impl->forcedByState = formulaAttrs;
  // Run a second time because the forced lists have changed since the call at the top of the
  // method.
  QELFEA_CALL(QELFeaBaseEditFrame::SetWidgetsState());
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::SetSpecifiedReadOnlyAttributes(unsigned char iReadOnly,
                                                            const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetSpecifiedReadOnlyAttributes");
  if (_combinedAttrNames.IsEmpty())  // nothing to expand
    return QELFeaBaseEditFrame::SetSpecifiedReadOnlyAttributes(iReadOnly, iAttrNames);
  ZORListValZORString expanded;
  // Widgets are mapped under the names of the switch and the value, never under the combined name,
  // so the names must be expanded before the base class works with them.
  ExpandCombinedAttributeNames(iAttrNames, expanded);
  return QELFeaBaseEditFrame::SetSpecifiedReadOnlyAttributes(iReadOnly, expanded);
}

// =============================================================================================
// Narrowing

HRESULT QELFeaBCValuesFrame::ChangeVisibleAttributes(const ZORString& iAttrPath,
                                                     const ZORListValZORString& iVisibleNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::ChangeVisibleAttributes");
  ZORString first, rest;
  // The first part of the path picks the attribute in this frame; the rest means something only to
  // a nested frame.
  QELFEA_CALL(GetFirstAndSubAttributes(iAttrPath, first, rest));
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(first, spKey));
  QELFEA_CHECK(NULL_var != spKey);
  ZORListPtrZORBaseUnknown widgets;
  QELFEA_CALL(GetWidgetFromMap(first, widgets));
  QELFEA_CHECK(!widgets.IsEmpty());

  switch (spKey->GetType()) {
    case tk_double:
    case tk_boolean:
    case tk_string:
      return E_NOTIMPL;
    case tk_component:
    case tk_specobject: {
      QELFEA_CHECK(NULL != widgets[1]);
      auto* pNestedFrame = dynamic_cast<QELFeaBaseEditFrame*>(widgets[1]);
      QELFEA_CHECK(NULL != pNestedFrame);
      // The nested frame takes its own first part off the remaining path, so a path can lead
      // through several levels of frames.
      return pNestedFrame->ChangeVisibleAttributes(rest, iVisibleNames);
    }
    case tk_integer:
      return ChangeIntegerWidgetVisibility(first, iVisibleNames, spKey, widgets);
    default:
      QELFEA_RECORD_ASSERTION("supported attribute kind");
      return E_FAIL;
  }
}

HRESULT QELFeaBCValuesFrame::ChangeIntegerWidgetVisibility(const ZORString& iAttrName,
                                                           const ZORListValZORString& iVisibleNames,
                                                           ZORISpecAttrKey_var& iAttrKey,
                                                           ZORListPtrZORBaseUnknown iWidgets) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::ChangeIntegerWidgetVisibility");
  QELFEA_CHECK(!iWidgets.IsEmpty() && NULL != iWidgets[1]);
  auto* pCombo = dynamic_cast<QELFeaVidComboBox*>(iWidgets[1]);
  // The same integer kind can be shown by an editor or a radio frame; neither has lines to narrow.
  if (!pCombo) return E_NOTIMPL;
  QELFEA_CHECK(NULL_var != iAttrKey);

  int attrIndex = 0;
  const ZORUnicodeString keyName = iAttrKey->GetName();
  // Finds the row's position, counted from 1, which is the key CreateIntegerWidget used for the
  // slot. The loop ends at the first match.
  for (int i = 1; i <= _attrKeys.Size() && !attrIndex; ++i) {
    ZORISpecAttrKey_var spKey(_attrKeys[i]);
    if (NULL_var != spKey && spKey->GetName() == keyName) attrIndex = i;
  }
  QELFEA_CHECK(attrIndex > 0);
  int slot = -1;
  QELFEA_CALL(_attrIndexToEnumSlot.Get(attrIndex, slot));
  ZORRawCollint* pEnumList = GetEnumValueList(slot);
  QELFEA_CHECK(NULL != pEnumList);

  ZORBaseUnknown_var spValue;
  QELFEA_CALL(_spBasicComponent->GetBaseUnknownValue(spValue, keyName.ConvertToString(), 1, 1, 1));
  QELFEA_CHECK(NULL_var != spValue);
  ZORIEnumere_var spEnum(spValue);
  QELFEA_CHECK(NULL_var != spEnum);

  // Every name is checked before the combo changes: a bad list leaves it as it was.
  ZORRawCollint positions;
  QELFEA_CALL(ResolveEnumPositions(spEnum, iVisibleNames, positions));
  // The lines and the position list must be replaced together, because OnEnumereValueChanged
  // translates a selected line through that list. Changing only one of them would write a wrong
  // value.
  pCombo->RemoveAllLines();
  *pEnumList = positions;
  QELFEA_CALL(FillCombo(pCombo, spEnum, positions));

  // Starts at 0, which no position list contains, so without a value read no line is selected. The
  // same happens when the current value is not among the visible names; the stored value itself is
  // not changed.
  int value = 0;
  QELFeaObjectAccess(_spBasicComponent).GetSimpleInteger(iAttrName, value, 0);
  SelectEnumLine(pCombo, *pEnumList, value);
  return S_OK;
}

// =============================================================================================
// Queries

ZORVidCtlRadioButton* QELFeaBCValuesFrame::GetRadioButton(const ZORString& iAttrName,
                                                          int iIndex) const {
  // Index 1 or 2 gives a button. An attribute that is not in radio form has no entry in the map
  // and gives null, as does any other index.
  if (iIndex < 1) return nullptr;
  ZORListPtrZORBaseUnknown buttons;
  if (FAILED(_radioButtons.Get(iAttrName, buttons)) || iIndex > buttons.Size()) return nullptr;
  ZORBaseUnknown* radioBtnUnk = buttons[iIndex];
  if (!QELFEA_TRY_CHECK(radioBtnUnk != NULL)) return nullptr;
  return dynamic_cast<ZORVidCtlRadioButton*>(radioBtnUnk);
}

ZORISpecObject_var QELFeaBCValuesFrame::GetFeature() {
  // The answer is the father of the component, not the component itself; it is null when the
  // component offers no spec object.
  ZORISpecObject_var spSpecObject(_spBasicComponent);
  if (NULL_var == spSpecObject) return NULL_var;
  return spSpecObject->GetFather();
}

// =============================================================================================
// Handlers

ZORString QELFeaBCValuesFrame::GetCallbackAttrName(ZORCallbackData iData) const {
  // An index without an entry leaves the name empty.
  ZORUnicodeString name;
  _callbackIndexToAttrName.Get(FromCallbackData(iData), name);
  return name.ConvertToString();
}

void QELFeaBCValuesFrame::SendValueChanged(ZORVidWidget* ipWidget) {
  QELFEA_TRY_CALL(PackageAndSendNotification(this, GetValueChangedNotification(), ipWidget));
}

void QELFeaBCValuesFrame::RestoreShownValue(const ZORString& iAttrName) {
  ZORListValZORString names;
  names.Append(iAttrName);
  UpdateFrame(names);
}

void QELFeaBCValuesFrame::ReportEdit(ZORVidWidget* ipSender) {
  // The states are refreshed before the notification goes out, so whoever receives it finds the
  // read-only states already matching the new value.
  QELFEA_HANDLER_CALL(SetWidgetsState());
  SendValueChanged(ipSender);
}

namespace {
// How each kind of value is read and written through QELFeaObjectAccess.
struct BooleanValue {
  using Type = unsigned char;
  // Each of these structs pairs a Type with a Get and a Set, which lets CommitValue be written
  // once for all kinds of values. The trailing 0 is the same in all accesses.
  static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetBoolean(n, v, 0);
  }
  static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, Type v) {
    return a.SetBoolean(n, v, 0);
  }
};
struct IntegerValue {
  using Type = int;
  static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetInteger(n, v, 0);
  }
  static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, Type v) {
    return a.SetInteger(n, v, 0);
  }
};
// A radio pair on an integer: an unreadable value counts as 0.
struct RadioIntegerValue : IntegerValue {
  // Reports success even when the read failed, so CommitValue goes on to write. The substitute 0
  // differs from both 1 and 2, so a click on either button is taken as a change. Set is inherited
  // from IntegerValue.
  static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    if (FAILED(a.GetInteger(n, v, 0))) v = 0;
    return S_OK;
  }
};
struct DoubleValue {
  using Type = double;
  static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetDouble(n, v, 0);
  }
  static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, Type v) {
    return a.SetDouble(n, v, 0);
  }
};
struct StringValue {
  using Type = ZORUnicodeString;
  static HRESULT Get(QELFeaObjectAccess& a, const ZORString& n, Type& v) {
    return a.GetString(n, v, 0);
  }
  static HRESULT Set(QELFeaObjectAccess& a, const ZORString& n, const Type& v) {
    return a.SetString(n, v, 0);
  }
};
}  // namespace

template <class Value>
void QELFeaBCValuesFrame::CommitValue(const ZORString& iAttrName,
                                      const typename Value::Type& iNewValue,
                                      ZORVidWidget* ipSender) {
  QELFeaObjectAccess access(_spBasicComponent);
  typename Value::Type current{};
  QELFEA_HANDLER_CALL(Value::Get(access, iAttrName, current));
  // An unchanged value causes neither a write nor a notification. This also ends the round trip
  // when a reload makes a widget signal the value it has just been given.
  if (current == iNewValue) return;
  const HRESULT rc = QELFEA_TRY_CALL(Value::Set(access, iAttrName, iNewValue));
  // After a refused write the edit is not reported, so receivers never hear of a value that was
  // not stored.
  if (FAILED(rc)) {
    RestoreShownValue(iAttrName);
    return;
  }
  // A switch reloads everything, so its optional value shows the stored value.
  if (!_booleanAttrNames.IsEmpty() && _booleanAttrNames.Locate(iAttrName))
    QELFEA_HANDLER_CALL(UpdateFrame(ZORListValZORString()));
  ReportEdit(ipSender);
}

void QELFeaBCValuesFrame::OnBooleanValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnBooleanValueChanged");
  auto* pButton = dynamic_cast<QELFeaVidCheckBox*>(ipCommand);
  QELFEA_HANDLER_CHECK(pButton != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  // Any checked state other than 0 counts as TRUE, so CommitValue compares plain TRUE or FALSE
  // with the stored value.
  const unsigned char newValue = pButton->GetButton()->GetCheckState() ? TRUE : FALSE;
  CommitValue<BooleanValue>(GetCallbackAttrName(iData), newValue, pButton);
}

void QELFeaBCValuesFrame::OnRadioBooleanValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                     ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnRadioBooleanValueChanged");
  auto* pButton = dynamic_cast<ZORVidCtlRadioButton*>(ipCommand);
  QELFEA_HANDLER_CHECK(pButton != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  if (!pButton->GetCheckState()) return;  // a click that clears a button
  const ZORString name = GetCallbackAttrName(iData);
  // Only the attribute's own buttons stand for a value: the second TRUE or 2, the first FALSE or 1.
  const bool second = pButton == GetRadioButton(name, 2);
  if (!second && pButton != GetRadioButton(name, 1)) return;
  ZORISpecAttrKey_var spKey;
  QELFEA_HANDLER_CALL(GetSubComponent(name, spKey));
  QELFEA_HANDLER_CHECK(NULL_var != spKey);
  // Radio rows come from booleans and from enumerated integers, so the key's kind decides whether
  // the second button writes TRUE or 2.
  if (spKey->GetType() == tk_boolean)
    CommitValue<BooleanValue>(name, second ? TRUE : FALSE, pButton);
  else if (spKey->GetType() == tk_integer)
    CommitValue<RadioIntegerValue>(name, second ? 2 : 1, pButton);
}

void QELFeaBCValuesFrame::OnDoubleValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                               ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnDoubleValueChanged");
  auto* pLiteralEditor = dynamic_cast<QELFeaVidLiteral*>(ipCommand);
  QELFEA_HANDLER_CHECK(pLiteralEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  if (ZORGetEnv("QEL_KW_FORMULAS")) {
    // The literal is not tied to the parameter in this mode, so the value has to be written here.
    // CommitValue then does the comparison and the reporting as well.
    CommitValue<DoubleValue>(GetCallbackAttrName(iData), pLiteralEditor->GetValue(),
                             pLiteralEditor);
    return;
  }
  // The bound literal wrote the parameter itself; report only an edit that changed it.
  for (size_t index = _impl->FirstRow(GetCallbackAttrName(iData)); index != Row::kNoRow;
       index = _impl->rows[index].nextSameName) {
    Row& row = _impl->rows[index];
    // Several rows can share the name; only the one that owns this literal counts.
    if (row.widget != pLiteralEditor) continue;
    // Reads the flag and clears it in one step, so each report needs a fresh change of the
    // parameter. Leaving the literal without a change finds false and sends nothing.
    if (row.parm != NULL_var && !std::exchange(row.parmChanged, false)) return;
    break;
  }
  ReportEdit(pLiteralEditor);
}

void QELFeaBCValuesFrame::OnEnumereValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnEnumereValueChanged");
  auto* pCombo = dynamic_cast<QELFeaVidComboBox*>(ipCommand);
  QELFEA_HANDLER_CHECK(pCombo != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  ZORRawCollint* pEnumMap = GetEnumValueList(attrIndex - 1);
  QELFEA_HANDLER_CHECK(pEnumMap != NULL);
  const ZORRawCollint& enumMap = *pEnumMap;
  const int indexCheck = pCombo->GetSelect() + 1;
  QELFEA_HANDLER_CHECK(indexCheck <= enumMap.Size());
  // A combo without a selected line stands for no value: nothing to write.
  if (indexCheck < 1) return;
  CommitValue<IntegerValue>(GetCallbackAttrName(iData), enumMap[indexCheck], pCombo);
}

void QELFeaBCValuesFrame::OnIntegerValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnIntegerValueChanged");
  auto* pEditor = dynamic_cast<QELFeaVidEditor*>(ipCommand);
  QELFEA_HANDLER_CHECK(pEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  // The editor's number goes through the same compare, write and report path as a combo's, so
  // signals that do not change the number are dropped there.
  CommitValue<IntegerValue>(GetCallbackAttrName(iData), pEditor->GetIntegerValue(), pEditor);
}

void QELFeaBCValuesFrame::OnStringValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                               ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnStringValueChanged");
  auto* pEditor = dynamic_cast<QELFeaVidEditor*>(ipCommand);
  QELFEA_HANDLER_CHECK(pEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  CommitValue<StringValue>(GetCallbackAttrName(iData), pEditor->GetText(), pEditor);
}

void QELFeaBCValuesFrame::OnComponentValueChanged(ZORCommand*, ZORNotification* ipNotification,
                                                  ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentValueChanged");
  // The nested frame has already stored the value, so nothing is written here. The states are
  // still worked out again before the change is passed on.
  QELFEA_HANDLER_CALL(SetWidgetsState());
  QELFEA_TRY_CALL(PackageAndSendNotification(this, GetValueChangedNotification(), ipNotification));
}

void QELFeaBCValuesFrame::OnFocusIn(ZORCommand* ipCommand, ZORNotification*, ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnFocusIn");
  // Focus changes are sent with the father as first argument, while value changes are sent with
  // this frame. The editor that gained the focus goes along as a widget.
  QELFEA_TRY_CALL(PackageAndSendNotification(GetFather(), GetFocusInNotification(),
                                             ZORVidCastToWidget(ipCommand)));
}

void QELFeaBCValuesFrame::OnFocusOut(ZORCommand* ipCommand, ZORNotification*, ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnFocusOut");
  QELFEA_TRY_CALL(PackageAndSendNotification(GetFather(), GetFocusOutNotification(),
                                             ZORVidCastToWidget(ipCommand)));
}

void QELFeaBCValuesFrame::OnComponentFocusIn(ZORCommand*, ZORNotification* ipNotification,
                                             ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentFocusIn");
  // Passes on the nested frame's own notification, where OnFocusIn passes a widget, because the
  // command received here is the nested source and not the editor with the focus.
  QELFEA_TRY_CALL(
      PackageAndSendNotification(GetFather(), GetFocusInNotification(), ipNotification));
}

void QELFeaBCValuesFrame::OnComponentFocusOut(ZORCommand*, ZORNotification* ipNotification,
                                              ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentFocusOut");
  QELFEA_TRY_CALL(
      PackageAndSendNotification(GetFather(), GetFocusOutNotification(), ipNotification));
}
