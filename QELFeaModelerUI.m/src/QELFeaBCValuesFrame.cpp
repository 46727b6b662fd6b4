// The values frame: one row of widgets per attribute of a basic component, its reloads, edits
// and read-only states. How each editor form creates, reloads, reads and narrows its row is in
// the editor-kind table (detail/QELFeaValuesEditorKinds).
#include "QELFeaBCValuesFrame.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "QELFeaModelerUIServices.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORDialog.h"
#include "detail/QELFeaAttributePath.h"
#include "detail/QELFeaHandlerChecks.h"
#include "detail/QELFeaUndoLog.h"
#include "detail/QELFeaValueAccess.h"
#include "detail/QELFeaValuesAttributeOrder.h"
#include "detail/QELFeaValuesEditorKinds.h"
#include "detail/QELFeaValuesNoRows.h"
#include "detail/QELFeaValuesRow.h"
#include "detail/QELFeaValuesRows.h"

// Builds a grid of editing widgets for the attributes of a basic component and keeps widgets and
// stored values in step. BuildWidgets turns the ordered names into rows through CreateRow,
// CreateWidget and CreateRowOfForm; a row's kind supplies its create, reload, read and narrow
// functions. A value callback carries a row number, from which Edit finds the row, reads the
// widget and lets CommitValue write, refresh the states and notify. UpdateFrame goes the other
// way, from component to widgets. The widget map, key lists and callback maps repeat what the rows
// hold, so Keep and Unkeep change them together with the rows.
ZOR_IMPLEMENT_CLASS(QELFeaBCValuesFrame, QELFeaBaseEditFrame)

using Row = QELFeaValuesRow;
using QELFeaValueAccess::BooleanValue;
using QELFeaValueAccess::DoubleValue;
using QELFeaValueAccess::IntegerValue;
using QELFeaValueAccess::RadioIntegerValue;
using QELFeaValueAccess::StringValue;
using QELFeaValuesEditorKinds::Cell;
using QELFeaValuesEditorKinds::CreateGrid;

// Holds the rows and is also the site passed to the editor kinds when they create a row: through
// it they get callbacks, texts, spacing and parameter listeners without knowing the frame class.
// The frame owns it through _impl, so the reference back to the frame stays valid for its whole
// life.
struct QELFeaBCValuesFrame::Impl final : QELFeaValuesFrameSite {
  explicit Impl(QELFeaBCValuesFrame& iFrame) : frame(iFrame) {}

  QELFeaBCValuesFrame& frame;
  // Rows stand in creation order, and a row's number is its position plus one. Push, Pop and
  // Unkeep work at the end, which keeps that relation true.
  QELFeaValuesRows rows;
  // The undo log of the attribute being created, null outside a creation.
  QELFeaUndoLog* creation = nullptr;
  // The log each creation uses, kept so that its room serves the next attribute.
  QELFeaUndoLog creationLog;
  // The names SetWidgetsState forced read-only last time.
  ZORListValZORString forcedByState;
  // The last answer of GetOrderedListOfAllAttributes.
  QELFeaValuesAttributeOrder allAttributes;
  // The key GetSubComponent found last, and its name: a creation asks for the same name twice.
  ZORString lastKeyName;
  // Null until a first lookup succeeds; GetSubComponent tests this before it compares the name.
  ZORISpecAttrKey_var lastKey;

  // The row of the client data a callback carries (its number), or null.
  Row* RowOf(ZORCallbackData iData) {
    // The client data is a number stored in the pointer value itself, so it must not be
    // dereferenced. Edit has to test the result, since a number without a row gives null.
    return rows.OfNumber(static_cast<size_t>(reinterpret_cast<std::intptr_t>(iData)));
  }

  // Keeps the row just created: the widget map, the mirrors and the state commands learn of
  // it, and it no longer owns what it placed. The inverse goes on the creation log.
  HRESULT Keep(Row& ioRow);
  void Unkeep();
  void MirrorCallbacks(const Row& iRow, bool iWrite);
  // Takes iWidgets out of the widget map under iName; the name's other widgets stay.
  void UnmapWidgets(const ZORString& iName, const Row::Widgets& iWidgets);

  // ---- QELFeaValuesFrameSite
  ZORCommand* Receiver() override { return &frame; }
  ZORCallbackFunction Handler(QELFeaValuesEvent iEvent) override;
  ZORUnicodeString Text(const ZORString& iKey) override {
    // A failed lookup is not reported: the caller gets the text as the lookup left it, and it
    // starts out empty.
    ZORUnicodeString text;
    (void)frame.GetResourceValue(frame._spSpecObject, iKey, ZORUnicodeString(), text);
    return text;
  }
  int CellSpacing() const override { return frame.GetDefaultCellSpacing(); }
  const ZORISpecObject_var& SpecObject() const override { return frame._spSpecObject; }
  std::function<void()> ParameterListener(int iNumber) override {
    // Listener numbers start at 1 and row positions at 0, so the listener numbered 5 works on
    // rows[4]. It captures the position and not a Row reference, and looks the row up when the
    // parameter changes.
    return [this, iNumber] { OnParameterModified(static_cast<size_t>(iNumber - 1)); };
  }
  void OnParameterModified(size_t iRow);

  // A panel without rows says why, in a label where the first row would be.
  void ExplainNoRows(ZORVidLayGrid* ipParent);
};

namespace {
// The constructor and the destructor pass these same two values to _radioButtonParams.
constexpr int kBucketCount = QELFeaMapDefault::kBucketCount;
constexpr double kLoadFactor = QELFeaMapDefault::kLoadFactor;

using Handler = void (QELFeaBCValuesFrame::*)(ZORCommand*, ZORNotification*, ZORCallbackData);

}  // namespace

// The event's numeric value is the index into the table, so the entries must stand in the order of
// the enumeration: value 0 gives OnFocusIn, 4 gives OnDoubleValueChanged and 10 gives
// OnComponentValueChanged. A new event needs its handler at the matching position.
ZORCallbackFunction QELFeaBCValuesFrame::Impl::Handler(QELFeaValuesEvent iEvent) {
  // By QELFeaValuesEvent.
  static constexpr ::Handler kHandlers[] = {
      &QELFeaBCValuesFrame::OnFocusIn,
      &QELFeaBCValuesFrame::OnFocusOut,
      &QELFeaBCValuesFrame::OnBooleanValueChanged,
      &QELFeaBCValuesFrame::OnRadioBooleanValueChanged,
      &QELFeaBCValuesFrame::OnDoubleValueChanged,
      &QELFeaBCValuesFrame::OnEnumereValueChanged,
      &QELFeaBCValuesFrame::OnIntegerValueChanged,
      &QELFeaBCValuesFrame::OnStringValueChanged,
      &QELFeaBCValuesFrame::OnComponentFocusIn,
      &QELFeaBCValuesFrame::OnComponentFocusOut,
      &QELFeaBCValuesFrame::OnComponentValueChanged,
  };
  // Small enough to be held inside the callback (a member pointer is not): a panel's
  // thousands of callbacks allocate nothing of their own.
  QELFeaBCValuesFrame* self = &frame;
  return [self, iEvent](ZORCommand* s, ZORNotification* n, ZORCallbackData d) {
    // The leading :: picks the member pointer alias declared above; plain Handler would name this
    // member function.
    const ::Handler handler = kHandlers[static_cast<size_t>(iEvent)];
    (self->*handler)(s, n, d);
  };
}

void QELFeaBCValuesFrame::Impl::OnParameterModified(size_t iRow) {
  Row& row = rows[iRow];
  // Set whatever widget the row has and whether or not it is bound; the tests below decide just
  // about pushing the value into a literal.
  row.parmChanged = true;
  // A literal bound to the parameter shows it by itself; an unbound one is told the new value.
  auto* pLiteral = dynamic_cast<QELFeaVidLiteral*>(row.widget);
  // The cast gives null for rows whose main widget is not a literal, and these need no push.
  if (!pLiteral || row.bound) return;
  double value = 0.0;
  // The new value is read from the component. If that read fails, the literal keeps what it shows.
  if (SUCCEEDED(QELFeaObjectAccess(frame._spBasicComponent).GetDouble(row.name, value, 0)))
    pLiteral->SetValue(value);
}

void QELFeaBCValuesFrame::Impl::ExplainNoRows(ZORVidLayGrid* ipParent) {
  ZORListValZORString offered;
  // A failure to list the attributes is treated as an empty list, so the panel still gets its
  // explanation.
  if (FAILED(frame.GetOrderedListOfAllAttributes(offered))) offered.RemoveAll();
  QELFeaValuesNoRows::Explain(ipParent, frame._spSpecObject, offered, frame._firstNames);
}

// Records the row's callback cookies in the frame's maps, or erases them when iWrite is false.
// Keep and Unkeep call it with the same row, so both directions compute the same keys and what one
// adds the other removes.
void QELFeaBCValuesFrame::Impl::MirrorCallbacks(const Row& iRow, bool iWrite) {
  const bool radio = iRow.kind->form == Row::RadioForm;
  auto mirror = [iWrite](QELFeaFlatMap<ZORString, int>& ioMap, const ZORString& iKey, int iCookie) {
    if (!iWrite) {
      ioMap.erase(iKey);
      return;
    }
    // try_emplace does not overwrite an existing entry, so a key already present is given the new
    // cookie by hand. The later row of a name therefore decides what the map holds.
    if (auto [cookie, added] = ioMap.try_emplace(iKey, iCookie); !added) *cookie = iCookie;
  };
  if (radio) {
    // A radio row has two buttons and so two cookies, which need separate keys: a row named Side
    // is recorded under SideRad1 and SideRad2. The plain name is not used in the value map for
    // this form.
    mirror(frame._valueChangedCallbacks, iRow.name + "Rad1", iRow.valueChangedCookies[0]);
    mirror(frame._valueChangedCallbacks, iRow.name + "Rad2", iRow.valueChangedCookies[1]);
    return;
  }
  // Check boxes and combos have no focus callbacks; a nested frame records 0 for a missing one.
  const Row::Form form = iRow.kind->form;
  if (form != Row::CheckBoxForm && form != Row::ComboForm) {
    mirror(frame._focusInCallbacks, iRow.name, iRow.focusInCookie);
    mirror(frame._focusOutCallbacks, iRow.name, iRow.focusOutCookie);
  }
  mirror(frame._valueChangedCallbacks, iRow.name, iRow.valueChangedCookies[0]);
}

void QELFeaBCValuesFrame::Impl::UnmapWidgets(const ZORString& iName, const Row::Widgets& iWidgets) {
  // The map can drop a name just as a whole, so the widgets are fetched first, the name is
  // removed, and those not in iWidgets are appended again. With A, B and C under the name and C to
  // be taken out, A and B go back in their old order.
  ZORListPtrZORBaseUnknown widgets;
  // With nothing to take out, or a name the map doesn't know, the map stays untouched.
  if (iWidgets.empty() || FAILED(frame.GetWidgetFromMap(iName, widgets))) return;
  (void)frame.RemoveKeyFromWidgetMap(iName);
  for (ZORBaseUnknown* widget : widgets)
    if (ZORVidWidget* other = QELFeaModelerUIServices::ConvertToWidgetPtr(widget);
        !iWidgets.contains(other))
      (void)frame.AppendWidgetToMap(iName, other);
}

// Runs after the row's create function succeeded and makes the row known to the rest of the frame.
// The step that can fail comes first, so a failure has just the widget map to put right, and the
// row still owns its widgets when CreateRowOfForm pops it.
HRESULT QELFeaBCValuesFrame::Impl::Keep(Row& ioRow) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::Keep");
  // The widget map first: a widget mapped takes the read-only state asked for its attribute.
  for (size_t k = 0; k < ioRow.mapped.size(); ++k) {
    const HRESULT rc = frame.AppendWidgetToMap(ioRow.name, ioRow.mapped[k]);
    if (FAILED(rc)) {
      // When entry k fails, entries 0 to k-1 are in the map. Cutting the list to k makes the
      // unmapping cover exactly these: a failure at k = 2 takes two widgets out again.
      ioRow.mapped.resize_down(k);
      UnmapWidgets(ioRow.name, ioRow.mapped);
      QELFEA_CALL(rc);
    }
  }
  // The key and the main widget go to the same position of two parallel lists. Unkeep relies on
  // this when it removes the last entry of both.
  frame._attrKeys.Append(ZORBaseUnknown_var(ioRow.key));
  frame._attrWidgets.Append(ZORBaseUnknown_var(ioRow.widget));
  MirrorCallbacks(ioRow, true);
  if (ioRow.command) {
    (void)frame.AppendAttributeStateCommand(ioRow.command);
    (void)frame.AppendCommandToDeletionList(ioRow.command);
  } else if (ioRow.nested) {
    // A nested frame has state commands of its own instead of one for the row. They are added to
    // this frame's state commands but, unlike a row's own command, not to its deletion list.
    ZORListPtrZORBaseUnknown stateCommands;
    ioRow.nested->GetAttributeStateCommands(stateCommands);
    for (ZORBaseUnknown* command : stateCommands)
      (void)frame.AppendAttributeStateCommand(ZORCast<ZORStateCommand>(command));
  }
  rows.IndexLast();
  // Ownership passes on here, after the mapping has succeeded. Done earlier, a failed mapping
  // would leave the widgets of a popped row in the panel.
  ioRow.placed.Keep();
  if (creation) creation->Push([this] { Unkeep(); });
  return S_OK;
}

// Takes the last kept row back (a later part of the same attribute failed): it owns what it
// placed again, and goes with it.
void QELFeaBCValuesFrame::Impl::Unkeep() {
  // Takes whichever row is last, so kept rows must be taken back newest first, and no row may be
  // pushed between a Keep and its inverse.
  Row& row = rows[rows.Size() - 1];
  MirrorCallbacks(row, false);
  frame._attrKeys.RemovePosition(frame._attrKeys.Size());
  frame._attrWidgets.RemovePosition(frame._attrWidgets.Size());
  // This needs the row's name and its list of mapped widgets, so it must run while the record
  // still exists.
  UnmapWidgets(row.name, row.mapped);
  row.placed.Unkeep();
  // Comes last because row refers to the record that is removed here.
  rows.Pop();
}

// =============================================================================================
// Construction and destruction

QELFeaBCValuesFrame::QELFeaBCValuesFrame(const ZORISamBasicComponent_var& iBasicComponent,
                                         ZORCommand* iFather, const ZORString& iName)
    : QELFeaBaseEditFrame(iFather, iName),
      _spBasicComponent(iBasicComponent),
      _spSpecObject(iBasicComponent),
      _radioButtonParams(kBucketCount, kLoadFactor),
      _impl(std::make_unique<Impl>(*this)) {}

// The rows are cleared while the frame's members still exist, since removing callbacks and
// listeners goes through the frame. The callback maps can then simply be emptied.
QELFeaBCValuesFrame::~QELFeaBCValuesFrame() {
  _attrNameComponentMap.clear();
  _impl->lastKey.Reset();
  _radioButtonParams.Clear(kBucketCount, kLoadFactor);
  // The rows remove their callbacks and parameter listeners and release their measure actions;
  // the callback maps only mirror them.
  _impl->rows.Clear(0, 0);
  for (QELFeaFlatMap<ZORString, int>* callbacks :
       {&_focusInCallbacks, &_focusOutCallbacks, &_valueChangedCallbacks})
    callbacks->clear();
}

// =============================================================================================
// Configuration

HRESULT QELFeaBCValuesFrame::SetOptionalAttributes(const ZORListValZORString& iCombinedAttrNames,
                                                   const ZORListValZORString& iBooleanAttrNames,
                                                   const ZORListValZORString& iOptionalAtrrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetOptionalAttributes");
  // The three lists are read in parallel: entry i of each belongs to one triple, so their lengths
  // must agree before the loop starts.
  QELFEA_CHECK(iCombinedAttrNames.Size() == iBooleanAttrNames.Size());
  QELFEA_CHECK(iCombinedAttrNames.Size() == iOptionalAtrrNames.Size());
  // Triples are declared one by one: a refused triple ends the call, earlier ones stay.
  for (int i = 1; i <= iCombinedAttrNames.Size(); ++i) {
    // Locate gives a position counted from 1, or 0 when the name is absent. That position is later
    // used to index the other two lists, so a name may stand in its own list just once.
    QELFEA_CHECK(_combinedAttrNames.Locate(iCombinedAttrNames[i]) == 0);
    QELFEA_CHECK(_booleanAttrNames.Locate(iBooleanAttrNames[i]) == 0);
    QELFEA_CHECK(_optionalAtrrNames.Locate(iOptionalAtrrNames[i]) == 0);
    // A combined name standing also for a switch or an optional value would expand into itself.
    QELFEA_CHECK(iCombinedAttrNames[i] != iBooleanAttrNames[i] &&
                 iCombinedAttrNames[i] != iOptionalAtrrNames[i]);
    // The same rule against the triples declared earlier: a new combined name must not already
    // serve as a switch or an optional value.
    QELFEA_CHECK(_booleanAttrNames.Locate(iCombinedAttrNames[i]) == 0 &&
                 _optionalAtrrNames.Locate(iCombinedAttrNames[i]) == 0);
    // And the reverse: a new switch or optional name must not already be a combined one.
    // CreateOptionalWidget depends on this, as its call back into CreateWidget then can't come
    // round to a combined name again.
    QELFEA_CHECK(_combinedAttrNames.Locate(iBooleanAttrNames[i]) == 0 &&
                 _combinedAttrNames.Locate(iOptionalAtrrNames[i]) == 0);
    // The three appends follow the last check, so a refused triple adds nothing and equal
    // positions keep meaning the same triple.
    _combinedAttrNames.Append(iCombinedAttrNames[i]);
    _booleanAttrNames.Append(iBooleanAttrNames[i]);
    _optionalAtrrNames.Append(iOptionalAtrrNames[i]);
  }
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::SetRadioButtonParams(const ZORUnicodeString& iAttrName, int iParam) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetRadioButtonParams");
  // The mere presence of an entry selects the radio form for a boolean or an enumerated integer;
  // the number itself is passed on to the row's creation. The form is chosen when the row is
  // created, so the entry has to be there before BuildWidgets.
  _radioButtonParams.Put(iAttrName, iParam);
  return S_OK;
}

int QELFeaBCValuesFrame::GetFrameCellSpacing() const {
  return GetDefaultCellSpacing();
}

// The grid in which BuildWidgets has the rows created.
ZORVidLayGrid* QELFeaBCValuesFrame::GetParentFrame() {
  return this;
}

// Leaves both lists as they are. SetWidgetsState calls this after its own rules have filled the
// lists and before it applies them, so a change made at this point takes effect and is also
// remembered for the next pass.
HRESULT QELFeaBCValuesFrame::ModifyForcedReadOnlyAndEditableLists(ZORListValZORString&,
                                                                  ZORListValZORString&) const {
  return S_OK;
}

// =============================================================================================
// Attributes

HRESULT QELFeaBCValuesFrame::GetSubComponent(const ZORString& iCompName,
                                             ZORISpecAttrKey_var& oSubComp) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetSubComponent");
  // An empty map means the keys have not been read yet. The first call lists them from the
  // component and later calls skip this block; a component without keys is asked again at each
  // call.
  if (_attrNameComponentMap.empty()) {
    QELFEA_CHECK(NULL_var != _spBasicComponent);
    ZORISpecObject_var spSpecObject(_spBasicComponent);
    QELFEA_CHECK(NULL_var != spSpecObject);
    ZORISpecAttrAccess_var spAttrAccess(_spBasicComponent);
    QELFEA_CHECK(NULL_var != spAttrAccess);
    ZORListValZORISpecAttrKey_var keys;
    QELFEA_CALL(spAttrAccess->ListAttrKeys(keys));
    // Room for the listed keys is made at once, so filling the map need not grow it step by step.
    _attrNameComponentMap.reserve(static_cast<size_t>(keys.Size()));
    for (const ZORISpecAttrKey_var& key : keys) {
      if (key == NULL_var) continue;
      // A later key of the same name replaces the earlier one.
      auto [stored, added] =
          _attrNameComponentMap.try_emplace(key->GetName().ConvertToString(), key);
      if (!added) *stored = key;
    }
  }
  // The map is filled once and never changes, so the last key found stays right for its name.
  if (_impl->lastKey != NULL_var && _impl->lastKeyName == iCompName) {
    oSubComp = _impl->lastKey;
    return S_OK;
  }
  const ZORISpecAttrKey_var* found = _attrNameComponentMap.find(iCompName);
  // An unknown name ends the call here with a failure, before the null pointer could be
  // dereferenced below.
  QELFEA_CALL(found ? S_OK : E_FAIL);
  oSubComp = *found;
  QELFEA_CHECK(NULL_var != oSubComp);
  // Name and key are stored together and just after a successful lookup, so a failed one leaves
  // the previous pair intact.
  _impl->lastKeyName = iCompName;
  _impl->lastKey = oSubComp;
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetOrderedListOfAllAttributes");
  // Cleared before the checks, so a failing call does not leave the caller's earlier names in
  // place.
  oAttrNames.RemoveAll();
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  QELFEA_CALL(_impl->allAttributes.Get(_spBasicComponent, _combinedAttrNames, _booleanAttrNames,
                                       _optionalAtrrNames, oAttrNames));
  return S_OK;
}

// =============================================================================================
// Building

HRESULT QELFeaBCValuesFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::BuildWidgets");
  // GetOrderedAttributes also fills the three member lists. They are parallel: position i holds an
  // attribute's name, the sub-level names to show and the ones to leave out, and CreateRow reads
  // them by that common position.
  ZORListValZORListValZORString ordFullAttributePath;
  QELFEA_CALL(GetOrderedAttributes(ordFullAttributePath, _firstNames, _lastNames, _exclLastNames));

  // Keep appends to both lists as rows are created, so they start empty just as the rows do.
  _attrKeys.RemoveAll();
  _attrWidgets.RemoveAll();
  // One row per name; a combined attribute takes two (its switch and its optional value).
  size_t rowCount = static_cast<size_t>(_firstNames.Size());
  if (!_combinedAttrNames.IsEmpty())
    for (const ZORString& name : _firstNames)
      if (_combinedAttrNames.Locate(name)) ++rowCount;
  _impl->rows.Clear(static_cast<size_t>(_firstNames.Size()), rowCount);
  for (QELFeaFlatMap<ZORString, int>* callbacks :
       {&_focusInCallbacks, &_focusOutCallbacks, &_valueChangedCallbacks})
    callbacks->reserve(callbacks->size() + rowCount);
  SetCellSpacing(GetFrameCellSpacing());
  // Column 1 takes the spare width, as the row after the last one takes the spare height.
  SetColumnWeight(1, 1.0f);

  // Callback numbers and grid rows advance separately. If the first attribute is combined, its
  // switch gets number 1 and its value number 2, both within grid row 0; the next attribute then
  // starts with number 3 in grid row 1. A failed attribute advances neither.
  int callbackIndex = 1;
  int row = 0;
  ZORVidLayGrid* parentFrame = GetParentFrame();
  for (int i = 1; i <= _firstNames.Size(); ++i)
    if (CreateRow(i, callbackIndex, parentFrame, row)) ++row;
  // The empty row after the last attribute takes the spare height.
  if (row > 0) SetRowWeight(row, 1.0f);
  // Zero stands for a panel without names as well as for one where the creation of each named
  // attribute failed.
  if (row == 0) _impl->ExplainNoRows(parentFrame);

  // An empty list asks for a full reload, which gives the new widgets their stored values and
  // states. Its result is not passed on, so the panel counts as built even if the reload fails.
  QELFEA_TRY_CALL(UpdateFrame(ZORListValZORString()));
  return S_OK;
}

bool QELFeaBCValuesFrame::CreateRow(int iPosition, int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                    int iRow) {
  // Creation of an attribute is all or nothing. A combined one has two rows, and the first may
  // already be kept when the second fails, so the inverse steps are collected in a log until the
  // outcome is known.
  QELFeaUndoLog& log = _impl->creationLog;
  // While this is set, Keep and CreateOptionalWidget put their inverse steps on the log.
  _impl->creation = &log;
  const int firstCBIndex = ioCBIndex;
  const HRESULT rc = CreateWidget(_firstNames[iPosition], _lastNames[iPosition],
                                  _exclLastNames[iPosition], ioCBIndex, iParentFrame, iRow, FALSE);
  // Reset before the outcome is handled, so nothing that runs during the undo can add to the log.
  _impl->creation = nullptr;
  if (SUCCEEDED(rc)) {
    // The attribute stays, so the collected inverses are dropped without being run.
    log.Release();
    return true;
  }
  // The rows kept for it go; the next attribute takes its row and callback index.
  log.Undo();
  // If a combined attribute starts at 4, keeps its switch as 4 and then fails on its value, the
  // index goes from 5 back to 4. Without this, later numbers would no longer match row positions.
  ioCBIndex = firstCBIndex;
  return false;
}

HRESULT QELFeaBCValuesFrame::CreateRowOfForm(int iForm, const ZORString& iAttrName,
                                             const ZORISpecAttrKey_var& iKey,
                                             const ZORBaseUnknown_var& iValue,
                                             const ZORListValZORString* iLastNames,
                                             const ZORListValZORString* iExclLastNames,
                                             int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                             int iYlocation, unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateRowOfForm");
  // Static because place keeps pointers to the name lists; forms that pass no names point to this
  // empty list instead of null.
  static const ZORListValZORString kNone;
  QELFeaValuesPlace place;
  place.parent = iParentFrame;
  place.y = iYlocation;
  place.optionalValue = iIsOptionalValue != FALSE;
  place.lastNames = iLastNames ? iLastNames : &kNone;
  place.exclLastNames = iExclLastNames ? iExclLastNames : &kNone;
  if (!_radioButtonParams.IsEmpty())
    _radioButtonParams.Get(ZORUnicodeString(iAttrName), place.radioParam);

  // The record is pushed first and filled in place, so from here on a failure has to pop it.
  Row& row = _impl->rows.Push();
  // iForm must be a value of Row::Form; it is converted without a range test.
  row.kind = &QELFeaValuesEditorKinds::Of(static_cast<Row::Form>(iForm));
  row.number = ioCBIndex;
  // The name is taken from the key, and it is the one used for the widget map, the callback maps
  // and the value access.
  row.name = iKey->GetName().ConvertToString();
  row.type = iKey->GetType();
  row.key = iKey;
  row.connections = QELFeaConnections(this);
  // The position among the optional values, counted from 1, or 0 for an ordinary attribute. It
  // also finds the switch: a row with 2 here is governed by _booleanAttrNames[2].
  row.optional = _optionalAtrrNames.IsEmpty() ? 0 : _optionalAtrrNames.Locate(row.name);
  HRESULT rc = row.kind->create(*_impl, row, iValue, place);
  if (SUCCEEDED(rc)) rc = _impl->Keep(row);
  if (FAILED(rc)) {
    _impl->rows.Pop();  // the row undoes what it did
    return rc;
  }
  // The number is used up just by a row that was kept, which keeps numbers free of gaps.
  ++ioCBIndex;
  return rc;
}

HRESULT QELFeaBCValuesFrame::GetAttribute(const ZORString& iAttrName, ZORISpecAttrKey_var& oKey,
                                          ZORBaseUnknown_var* oValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetAttribute");
  QELFEA_CHECK(NULL_var != _spSpecObject);
  QELFEA_CALL(GetSubComponent(iAttrName, oKey));
  QELFEA_CHECK(NULL_var != oKey);
  // The boolean and string operations pass null here, because they create their rows without a
  // value object. For the others a missing value is a failure.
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
  // A combined name stands for two attributes, so it leaves before the key lookup.
  // CreateOptionalWidget calls this function again for the optional value, which then follows the
  // ordinary path below.
  if (_combinedAttrNames.Locate(iAttrName))
    return CreateOptionalWidget(iAttrName, iLastNames, iExclLastNames, ioCBIndex, iParentFrame,
                                iYlocation);

  QELFEA_CHECK(NULL_var != _spSpecObject);
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(iAttrName, spKey));
  QELFEA_CHECK(NULL_var != spKey);

  // The key's type picks the operation, which checks it once more. Component and specobject
  // attributes share the nested form.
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
      // The assertion is recorded and the failure makes CreateRow leave out this attribute; the
      // remaining ones are still built.
      QELFEA_RECORD_ASSERTION("supported attribute kind");
      return E_FAIL;
  }
}

// Each creation operation checks the attribute's key, value and type, then creates the row
// of the editor form that shows it.

HRESULT QELFeaBCValuesFrame::CreateBooleanWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                 ZORVidLayGrid* iParentFrame, int iYlocation,
                                                 unsigned char iIsOptionalValue, unsigned char) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateBooleanWidget");
  ZORISpecAttrKey_var spKey;
  // There is no type check here, because CreateIntegerWidget also comes this way for enumerated
  // integers shown as radio buttons.
  QELFEA_CALL(GetAttribute(iAttrName, spKey, nullptr));
  // Testing for an empty map first spares the conversion of the name on panels that declare no
  // radio buttons.
  const bool radio =
      !_radioButtonParams.IsEmpty() && _radioButtonParams.Find(ZORUnicodeString(iAttrName));
  return CreateRowOfForm(radio ? Row::RadioForm : Row::CheckBoxForm, iAttrName, spKey, NULL_var,
                         nullptr, nullptr, ioCBIndex, iParentFrame, iYlocation, iIsOptionalValue);
}

HRESULT QELFeaBCValuesFrame::CreateDoubleWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                ZORVidLayGrid* iParentFrame, int iYlocation,
                                                unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateDoubleWidget");
  ZORISpecAttrKey_var spKey;
  ZORBaseUnknown_var spAttrVal;
  QELFEA_CALL(GetAttribute(iAttrName, spKey, &spAttrVal));
  // The literal form works with a double, so another type is refused before a row is pushed.
  QELFEA_CHECK(tk_double == spKey->GetType());
  return CreateRowOfForm(Row::LiteralForm, iAttrName, spKey, spAttrVal, nullptr, nullptr, ioCBIndex,
                         iParentFrame, iYlocation, iIsOptionalValue);
}

HRESULT QELFeaBCValuesFrame::CreateIntegerWidget(const ZORString& iAttrName,
                                                 const ZORListValZORString& iLastNames,
                                                 int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                                 int iYlocation, unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateIntegerWidget");
  ZORISpecAttrKey_var spKey;
  ZORBaseUnknown_var spAttrVal;
  QELFEA_CALL(GetAttribute(iAttrName, spKey, &spAttrVal));
  QELFEA_CHECK(tk_integer == spKey->GetType());
  // The type alone doesn't tell: an integer whose value object also offers the ZORIEnumere
  // interface is an enumeration. It gets radio buttons if declared so, otherwise a combo box; a
  // plain integer gets the text editor.
  const bool enumerated = ZORIEnumere_var(spAttrVal) != NULL_var;
  // The radio form of an enumerated integer is laid out as a boolean's, never as an optional
  // value.
  if (enumerated && !_radioButtonParams.IsEmpty() &&
      _radioButtonParams.Find(ZORUnicodeString(iAttrName)))
    return CreateBooleanWidget(iAttrName, ioCBIndex, iParentFrame, iYlocation, FALSE, FALSE);
  return CreateRowOfForm(enumerated ? Row::ComboForm : Row::IntegerEditorForm, iAttrName, spKey,
                         spAttrVal, &iLastNames, nullptr, ioCBIndex, iParentFrame, iYlocation,
                         iIsOptionalValue);
}

HRESULT QELFeaBCValuesFrame::CreateStringWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                ZORVidLayGrid* iParentFrame, int iYlocation,
                                                unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateStringWidget");
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetAttribute(iAttrName, spKey, nullptr));
  QELFEA_CHECK(tk_string == spKey->GetType());
  return CreateRowOfForm(Row::StringEditorForm, iAttrName, spKey, NULL_var, nullptr, nullptr,
                         ioCBIndex, iParentFrame, iYlocation, iIsOptionalValue);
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
  // Both name lists are passed on, since the nested form shows the attributes of the component
  // below and needs to know which to show and which to leave out.
  QELFEA_CHECK(tk_component == spKey->GetType() || tk_specobject == spKey->GetType());
  return CreateRowOfForm(Row::NestedForm, iAttrName, spKey, spAttrVal, &iLastNames, &iExclLastNames,
                         ioCBIndex, iParentFrame, iYlocation, iIsOptionalValue);
}

HRESULT QELFeaBCValuesFrame::CreateOptionalWidget(const ZORString& iAttrName,
                                                  const ZORListValZORString& iLastNames,
                                                  const ZORListValZORString& iExclLastNames,
                                                  int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                                  int iYlocation) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateOptionalWidget");
  // One position serves the three lists, so it gives both the switch and the optional value of
  // this name.
  const int loc = _combinedAttrNames.Locate(iAttrName);
  QELFEA_CHECK(loc != 0);
  const ZORString& switchName = _booleanAttrNames[loc];
  const ZORString& optionalName = _optionalAtrrNames[loc];
  ZORISpecAttrKey_var spSwitchKey;
  // The switch is checked before a grid is made, so a wrong declaration leaves nothing to undo.
  QELFEA_CALL(GetSubComponent(switchName, spSwitchKey));
  QELFEA_CHECK(tk_boolean == spSwitchKey->GetType());
  QELFEA_CHECK(NULL != iParentFrame);

  // Both parts go into one outer grid, so the pair takes a single row of the parent although it
  // makes two Row records.
  ZORVidLayGrid* pOuterFrame =
      CreateGrid(iParentFrame, iAttrName + "OuterFrame", Cell(0, iYlocation, 2, 1, 1, 1, 1, 1));
  // Logged before the parts are created, so a failure in either of them still removes the grid.
  // Outside a creation there is no log and nothing is recorded.
  if (_impl->creation) _impl->creation->Push([pOuterFrame] { ZORCommandDeletion(pOuterFrame); });
  pOuterFrame->SetColumnWeight(1, 1.0f);

  ZORVidLayGrid* pInnerFrame1 =
      CreateGrid(pOuterFrame, iAttrName + "InnerFrame1", Cell(0, 0, 1, 1, 1, 1, 1, 1));
  // The switch comes first and so has the lower number. Inside its own inner grid its place is row
  // 0, whatever iYlocation is.
  QELFEA_CALL(CreateBooleanWidget(switchName, ioCBIndex, pInnerFrame1, 0, FALSE, TRUE));

  ZORVidLayGrid* pInnerFrame2 =
      CreateGrid(pOuterFrame, iAttrName + "InnerFrame2", Cell(1, 0, 1, 1, 1, 1, 1, 1));
  pInnerFrame2->SetColumnWeight(2, 1.0f);
  // The final TRUE marks the row as an optional value for the form's layout. If this fails, the
  // switch row is already kept, and the creation log has to take it back.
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
    (void)GetFirstAndSubAttributes(path, first, rest);
    // A switch or an optional value named directly is dropped: in this list the pair is addressed
    // through its combined name.
    if (_booleanAttrNames.Locate(first) || _optionalAtrrNames.Locate(first)) continue;
    // Sub-levels go to both halves. If Load combines UseLoad and LoadValue, the path Load\X
    // becomes UseLoad\X and LoadValue\X, while Load alone becomes the two plain names.
    if (int k = _combinedAttrNames.Locate(first)) {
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
  // Panels without combined names use the caller's list directly and save the copy.
  if (!_combinedAttrNames.IsEmpty()) {
    ExpandCombinedAttributeNames(iAttrNames, expanded);
    names = &expanded;
  }
  // The rows to reload, in row order, each with the sub-level names of its attribute.
  std::vector<QELFeaValuesRows::ReloadTarget> targets;
  ZORListValZORString firstNames;
  // Kept in this scope because a target refers to its sub-level names by pointer, which is read in
  // the loop below.
  std::vector<ZORListValZORString> subNames;
  // The test for a full reload looks at the caller's list, not the expanded one. A list whose
  // names were dropped by the expansion is then empty, yet it must not turn into a reload of the
  // whole panel.
  _impl->rows.ReloadTargets(*names, iAttrNames.IsEmpty(), firstNames, subNames, targets);
  QELFeaObjectAccess access(_spBasicComponent);
  for (const auto& [index, subs] : targets) {
    Row& row = _impl->rows[index];
    // The first failing reload ends the call: the rows after it keep what they show, and the
    // states are not recomputed.
    QELFEA_CALL(row.kind->reload(row, *subs, access));
  }
  // Follows the reload because the states depend on stored values, such as a switch that has just
  // changed.
  QELFEA_CALL(SetWidgetsState());
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::GetOptionalValueReadOnlyState(const ZORString& iBoolAttrName,
                                                           unsigned char& oReadOnly) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetOptionalValueReadOnlyState");
  // On a failed read the call ends before oReadOnly is written, so the caller's value stays.
  unsigned char value = FALSE;
  QELFEA_CALL(QELFeaObjectAccess(_spBasicComponent).GetBoolean(iBoolAttrName, value, 0));
  // The state is the reverse of the switch: a switch that is on gives FALSE, so the value can be
  // edited.
  oReadOnly = value ? FALSE : TRUE;
  return S_OK;
}

namespace {
// Why a row's value is forced read-only; any rule that says so decides.
struct ForcedReadOnlyRule {
  // Whether the rule applies to rows of this form at all.
  bool (*concerns)(const Row& iRow, bool iFormulas);
};
// Rows with a nested frame are exempt, even when formulas are shown.
constexpr ForcedReadOnlyRule kFormulaRule{
    // Driven by a formula (asked only when formulas are shown).
    [](const Row& iRow, bool iFormulas) { return iFormulas && !iRow.nested; }};
constexpr ForcedReadOnlyRule kOptionalRule{
    // An optional value whose switch is off.
    [](const Row& iRow, bool) { return iRow.optional != 0; }};
}  // namespace

HRESULT QELFeaBCValuesFrame::SetWidgetsState() {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetWidgetsState");
  // The base class runs twice: here before the rules are worked out, and again at the end so that
  // the widgets take the lists set in between.
  QELFEA_CALL(QELFeaBaseEditFrame::SetWidgetsState());
  QELFEA_CHECK(NULL_var != _spBasicComponent);

  const bool formulas = ZORSwitches::Read().formulas;
  // Only rows some rule concerns can be forced: the others stay editable, so an edit costs
  // the same on any panel. Without formulas those are the optional values.
  std::vector<size_t> all;
  if (formulas) {
    all.resize(_impl->rows.Size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  }
  ZORListValZORString formulaAttrs, editableAttrs;
  // With formulas shown each row is visited by position; otherwise the loop covers just the
  // optional values.
  for (size_t index : formulas ? all : _impl->rows.OptionalRows()) {
    const Row& row = _impl->rows[index];
    // Starts as FALSE and the result of the query is ignored, so a query that fails without
    // setting it counts as no formula.
    unsigned char isFormula = FALSE;
    if (kFormulaRule.concerns(row, formulas))
      (void)IsAttributeValueByFormula(_spBasicComponent, ZORUnicodeString(row.name), isFormula);
    // Asked separately from the formula, since one row can fall under both rules; either one is
    // enough to force it.
    unsigned char readOnlyOptional = FALSE;
    if (kOptionalRule.concerns(row, formulas))
      QELFEA_CALL(GetOptionalValueReadOnlyState(_booleanAttrNames[row.optional], readOnlyOptional));
    // A row no rule concerns, such as a nested one that is not optional, goes into neither list,
    // so its forced state is left alone.
    if (!kFormulaRule.concerns(row, formulas) && !kOptionalRule.concerns(row, formulas)) continue;
    (isFormula || readOnlyOptional ? formulaAttrs : editableAttrs).Append(row.name);
  }
  // What was forced last time and is no longer stays forced by no rule.
  const QELFeaAttributePath::NameIndex forcedNow(formulaAttrs);
  // This covers rows the loop above no longer visits. If A was forced by a formula and formulas
  // are then hidden, A is not looked at again, and without this step it would stay read-only.
  for (const ZORString& name : _impl->forcedByState)
    if (!forcedNow.Locate(name)) editableAttrs.Append(name);
  QELFEA_CALL(ModifyForcedReadOnlyAndEditableLists(formulaAttrs, editableAttrs));
  // Releasing comes before forcing, so a name that stands in both lists ends up read-only.
  QELFEA_CALL(SetForcedReadOnlyAttributes(FALSE, editableAttrs));
  QELFEA_CALL(SetForcedReadOnlyAttributes(TRUE, formulaAttrs));
  // Remembered after both calls succeeded, and in the form the lists had after
  // ModifyForcedReadOnlyAndEditableLists.
  _impl->forcedByState = formulaAttrs;
  QELFEA_CALL(QELFeaBaseEditFrame::SetWidgetsState());
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::SetSpecifiedReadOnlyAttributes(unsigned char iReadOnly,
                                                            const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetSpecifiedReadOnlyAttributes");
  if (_combinedAttrNames.IsEmpty())  // nothing to expand
    return QELFeaBaseEditFrame::SetSpecifiedReadOnlyAttributes(iReadOnly, iAttrNames);
  // The base class works with the names under which widgets are mapped, and these are the switch
  // and the optional value. The combined name has to be replaced by them first.
  ZORListValZORString expanded;
  ExpandCombinedAttributeNames(iAttrNames, expanded);
  return QELFeaBaseEditFrame::SetSpecifiedReadOnlyAttributes(iReadOnly, expanded);
}

// =============================================================================================
// Narrowing

HRESULT QELFeaBCValuesFrame::ChangeVisibleAttributes(const ZORString& iAttrPath,
                                                     const ZORListValZORString& iVisibleNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::ChangeVisibleAttributes");
  ZORString first, rest;
  // The first name selects the attribute of this frame; the rest of the path is passed on to a
  // nested row, which applies it one level down.
  QELFEA_CALL(GetFirstAndSubAttributes(iAttrPath, first, rest));
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(first, spKey));
  QELFEA_CHECK(NULL_var != spKey);
  ZORListPtrZORBaseUnknown widgets;
  // The attribute must have a widget in the panel; an attribute of the component that is not shown
  // ends in a failure.
  QELFEA_CALL(GetWidgetFromMap(first, widgets));
  QELFEA_CHECK(!widgets.IsEmpty());

  switch (spKey->GetType()) {
    case tk_double:
    case tk_boolean:
    case tk_string:
      // These types have no list of choices or sub-attributes to narrow.
      return E_NOTIMPL;
    case tk_component:
    case tk_specobject: {
      QELFEA_CHECK(NULL != widgets[1]);
      // A name can have more than one row, so the row is found by name together with the first
      // widget mapped for it.
      Row* row = _impl->rows.Showing(first, widgets[1]);
      QELFEA_CHECK(NULL != row);
      QELFeaObjectAccess access(_spBasicComponent);
      // No value object is passed, since the nested form works from the path and the names.
      return row->kind->narrow(*row, NULL_var, rest, iVisibleNames, access);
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
  // An integer can also be shown by a text editor or radio buttons. Those have no choices to hide,
  // so just the combo box goes on.
  if (!dynamic_cast<QELFeaVidComboBox*>(iWidgets[1])) return E_NOTIMPL;
  QELFEA_CHECK(NULL_var != iAttrKey);
  const ZORString keyName = iAttrKey->GetName().ConvertToString();
  Row* row = _impl->rows.Showing(keyName, iWidgets[1]);
  QELFEA_CHECK(NULL != row && row->kind->form == Row::ComboForm);
  ZORBaseUnknown_var spValue;
  // The value object is fetched anew for the narrowing, in the same way as when the row was
  // created.
  QELFEA_CALL(_spBasicComponent->GetBaseUnknownValue(spValue, keyName, 1, 1, 1));
  QELFEA_CHECK(NULL_var != spValue);
  QELFeaObjectAccess access(_spBasicComponent);
  (void)iAttrName;  // the row's name: the key's
  return row->kind->narrow(*row, spValue, ZORString(), iVisibleNames, access);
}

// =============================================================================================
// Queries

ZORVidCtlRadioButton* QELFeaBCValuesFrame::GetRadioButton(const ZORString& iAttrName,
                                                          int iIndex) const {
  // Buttons are counted from 1: index 2 returns radio[1]. Other indices give null.
  if (iIndex < 1 || iIndex > 2) return nullptr;
  // Rows of one name are chained through nextSameName until kNoRow. The chain is followed because
  // the first row of the name may have another form; an unknown name has no chain and gives null.
  for (size_t k = _impl->rows.First(iAttrName); k != Row::kNoRow; k = _impl->rows[k].nextSameName)
    if (_impl->rows[k].kind->form == Row::RadioForm) return _impl->rows[k].radio[iIndex - 1];
  return nullptr;
}

ZORISpecObject_var QELFeaBCValuesFrame::GetFeature() {
  ZORISpecObject_var spSpecObject(_spBasicComponent);
  // Without a component there is no father to ask, so the result is null.
  if (NULL_var == spSpecObject) return NULL_var;
  return spSpecObject->GetFather();
}

// =============================================================================================
// Handlers

void QELFeaBCValuesFrame::SendValueChanged(ZORVidWidget* ipWidget) {
  QELFEA_TRY_CALL(PackageAndSendNotification(this, GetValueChangedNotification(), ipWidget));
}

void QELFeaBCValuesFrame::RestoreShownValue(const ZORString& iAttrName) {
  ZORListValZORString names;
  names.Append(iAttrName);
  UpdateFrame(names);
}

void QELFeaBCValuesFrame::ReportEdit(ZORVidWidget* ipSender) {
  // The states are brought up to date before the notification goes out, so a receiver that looks
  // at the panel finds them already matching the edit.
  QELFEA_HANDLER_CALL(SetWidgetsState());
  SendValueChanged(ipSender);
}

// Value is an accessor type that supplies the value's Type and its Get and Set, so one sequence
// serves the boolean, integer, double and string edits: read the stored value, compare, write,
// then report.
template <class Value>
void QELFeaBCValuesFrame::CommitValue(const ZORString& iAttrName,
                                      const typename Value::Type& iNewValue,
                                      ZORVidWidget* ipSender) {
  QELFeaObjectAccess access(_spBasicComponent);
  typename Value::Type current{};
  QELFEA_HANDLER_CALL(Value::Get(access, iAttrName, current));
  // An edit that leaves the value as stored ends here, without a write, a change of states or a
  // notification. A callback fired by leaving an unchanged field therefore has no effect. For
  // doubles the comparison is exact.
  if (current == iNewValue) return;
  const HRESULT rc = QELFEA_TRY_CALL(Value::Set(access, iAttrName, iNewValue));
  if (FAILED(rc)) {
    RestoreShownValue(iAttrName);
    return;
  }
  // A switch reloads everything, so its optional value shows the stored value.
  if (!_booleanAttrNames.IsEmpty() && _booleanAttrNames.Locate(iAttrName))
    QELFEA_HANDLER_CALL(UpdateFrame(ZORListValZORString()));
  ReportEdit(ipSender);
}

void QELFeaBCValuesFrame::Edit(ZORCallbackData iData, ZORCommand* ipSender) {
  Row* row = _impl->RowOf(iData);
  // A callback whose number has no row is ignored.
  if (!row) return;
  // The row's kind turns what the sender shows into an edit, and its action says whether there is
  // nothing to do, just a report to send, or a value to write.
  const QELFeaValuesEdit edit = row->kind->read(*row, ipSender);
  auto* pWidget = ZORVidCastToWidget(ipSender);
  switch (edit.action) {
    case QELFeaValuesEdit::Nothing:
      return;
    case QELFeaValuesEdit::Report:
      // Nothing is written on this path, but the states are refreshed and the change is announced
      // as after a write.
      ReportEdit(pWidget);
      return;
    case QELFeaValuesEdit::Write:
      break;
  }
  const ZORString name = row->name;  // the row may go with a reload
  // The type held by the variant picks the accessor, so a kind must store the value in the type
  // its attribute uses. An int has two accessors, and unreadableIsZero selects the one meant for
  // radio rows.
  if (const auto* value = std::get_if<unsigned char>(&edit.value))
    CommitValue<BooleanValue>(name, *value, pWidget);
  else if (const auto* value = std::get_if<int>(&edit.value))
    edit.unreadableIsZero ? CommitValue<RadioIntegerValue>(name, *value, pWidget)
                          : CommitValue<IntegerValue>(name, *value, pWidget);
  else if (const auto* value = std::get_if<double>(&edit.value))
    CommitValue<DoubleValue>(name, *value, pWidget);
  else
    CommitValue<StringValue>(name, std::get<ZORUnicodeString>(edit.value), pWidget);
}

namespace {
// The same decoding as in RowOf: the pointer's value is the number, so data made from 7 gives 7.
int FromCallbackData(ZORCallbackData iData) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(iData));
}
}  // namespace

void QELFeaBCValuesFrame::OnBooleanValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnBooleanValueChanged");
  // The value handlers share one pattern: check that the sender has the widget class of the form,
  // check the number, and leave the rest to Edit, which finds the row from the same data.
  auto* pButton = dynamic_cast<QELFeaVidCheckBox*>(ipCommand);
  QELFEA_HANDLER_CHECK(pButton != NULL);
  // Used just for the check; row numbers start at 1, so a negative one can't belong to a row.
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  Edit(iData, pButton);
}

void QELFeaBCValuesFrame::OnRadioBooleanValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                     ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnRadioBooleanValueChanged");
  // Both buttons of a row arrive here. The sender is passed on, so the row's read function can
  // tell which one it was.
  auto* pButton = dynamic_cast<ZORVidCtlRadioButton*>(ipCommand);
  QELFEA_HANDLER_CHECK(pButton != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  Edit(iData, pButton);
}

void QELFeaBCValuesFrame::OnDoubleValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                               ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnDoubleValueChanged");
  auto* pLiteralEditor = dynamic_cast<QELFeaVidLiteral*>(ipCommand);
  QELFEA_HANDLER_CHECK(pLiteralEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  Edit(iData, pLiteralEditor);
}

void QELFeaBCValuesFrame::OnEnumereValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnEnumereValueChanged");
  // Serves enumerated integers shown in a combo box; plain integers come through
  // OnIntegerValueChanged.
  auto* pCombo = dynamic_cast<QELFeaVidComboBox*>(ipCommand);
  QELFEA_HANDLER_CHECK(pCombo != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  Edit(iData, pCombo);
}

void QELFeaBCValuesFrame::OnIntegerValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnIntegerValueChanged");
  // Integer and string rows use the same editor class, so this cast can't tell them apart. It is
  // the row's kind that decides how the text is read.
  auto* pEditor = dynamic_cast<QELFeaVidEditor*>(ipCommand);
  QELFEA_HANDLER_CHECK(pEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  Edit(iData, pEditor);
}

void QELFeaBCValuesFrame::OnStringValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                               ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnStringValueChanged");
  // The same editor class as for integers; a row of the string form yields a text, which Edit
  // commits through StringValue.
  auto* pEditor = dynamic_cast<QELFeaVidEditor*>(ipCommand);
  QELFEA_HANDLER_CHECK(pEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_HANDLER_CHECK(attrIndex >= 0);
  Edit(iData, pEditor);
}

void QELFeaBCValuesFrame::OnComponentValueChanged(ZORCommand*, ZORNotification* ipNotification,
                                                  ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentValueChanged");
  // This frame has no value of its own to write for a nested row, so Edit is not used. The states
  // are still recomputed, and then the nested frame's notification is passed upwards.
  QELFEA_HANDLER_CALL(SetWidgetsState());
  RelayToFather(GetValueChangedNotification(), ipNotification);
}

void QELFeaBCValuesFrame::OnFocusIn(ZORCommand* ipCommand, ZORNotification*, ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnFocusIn");
  // The father is passed here, where SendValueChanged passes this frame. Focus changes touch
  // neither the stored value nor the states.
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
  // Hands the nested frame's own notification on instead of packaging a new one around a widget,
  // as OnFocusIn does.
  RelayToFather(GetFocusInNotification(), ipNotification);
}

void QELFeaBCValuesFrame::OnComponentFocusOut(ZORCommand*, ZORNotification* ipNotification,
                                              ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentFocusOut");
  RelayToFather(GetFocusOutNotification(), ipNotification);
}
