#include "QELFeaBCValuesFrame.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "QELFeaMeasureAction.h"
#include "QELFeaModelerUIServices.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORDialog.h"

ZOR_IMPLEMENT_CLASS(QELFeaBCValuesFrame, QELFeaBaseEditFrame)

// Handlers return nothing: a failure is recorded and ends the handler.
#define QELFEA_CHECK_VOID(condition)       \
  do {                                     \
    if (!(condition)) [[unlikely]] {       \
      QELFEA_RECORD_ASSERTION(#condition); \
      return;                              \
    }                                      \
  } while (0)
#define QELFEA_CALL_VOID(call)                  \
  do {                                          \
    const HRESULT qelfeaVoidRc_ = (call);       \
    if (FAILED(qelfeaVoidRc_)) [[unlikely]] {   \
      QELFEA_RECORD_CALL(qelfeaVoidRc_, #call); \
      return;                                   \
    }                                           \
  } while (0)

namespace {
constexpr int kBucketCount = 12;
constexpr double kLoadFactor = 0.75;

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
      _radioButtons(kBucketCount, kLoadFactor) {}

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
  while (!_measureActions.IsEmpty()) {
    ZORBaseUnknown* action = _measureActions[_measureActions.Size()];
    _measureActions.RemovePosition(_measureActions.Size());
    if (action) action->Release();
  }
  for (BoundParm& bound : _boundParms)
    if (bound.parm != NULL_var && bound.cookie) bound.parm->RemoveModifyListener(bound.cookie);
  _boundParms.clear();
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
    QELFEA_CHECK(_combinedAttrNames.Locate(iCombinedAttrNames[i]) == 0);
    QELFEA_CHECK(_booleanAttrNames.Locate(iBooleanAttrNames[i]) == 0);
    QELFEA_CHECK(_optionalAtrrNames.Locate(iOptionalAtrrNames[i]) == 0);
    // A combined name standing also for a switch or an optional value would expand into itself.
    QELFEA_CHECK(iCombinedAttrNames[i] != iBooleanAttrNames[i] &&
                 iCombinedAttrNames[i] != iOptionalAtrrNames[i]);
    QELFEA_CHECK(_booleanAttrNames.Locate(iCombinedAttrNames[i]) == 0 &&
                 _optionalAtrrNames.Locate(iCombinedAttrNames[i]) == 0);
    QELFEA_CHECK(_combinedAttrNames.Locate(iBooleanAttrNames[i]) == 0 &&
                 _combinedAttrNames.Locate(iOptionalAtrrNames[i]) == 0);
    _combinedAttrNames.Append(iCombinedAttrNames[i]);
    _booleanAttrNames.Append(iBooleanAttrNames[i]);
    _optionalAtrrNames.Append(iOptionalAtrrNames[i]);
  }
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::SetRadioButtonParams(const ZORUnicodeString& iAttrName, int iParam) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetRadioButtonParams");
  _radioButtonParams.Put(iAttrName, iParam);
  return S_OK;
}

int QELFeaBCValuesFrame::GetFrameCellSpacing() const {
  return GetDefaultCellSpacing();
}

ZORVidLayGrid* QELFeaBCValuesFrame::GetParentFrame() {
  return this;
}

HRESULT QELFeaBCValuesFrame::ModifyForcedReadOnlyAndEditableLists(ZORListValZORString&,
                                                                  ZORListValZORString&) const {
  return S_OK;
}

// =============================================================================================
// Attributes

HRESULT QELFeaBCValuesFrame::GetSubComponent(const ZORString& iCompName,
                                             ZORISpecAttrKey_var& oSubComp) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetSubComponent");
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

HRESULT QELFeaBCValuesFrame::GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetOrderedListOfAllAttributes");
  oAttrNames.RemoveAll();
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  ZORISpecObject_var spSpecObject(_spBasicComponent);
  QELFEA_CHECK(NULL_var != spSpecObject);
  ZORISpecAttrAccess_var spAttrAccess(_spBasicComponent);
  QELFEA_CHECK(NULL_var != spAttrAccess);
  ZORListValZORISpecAttrKey_var keys;
  QELFEA_CALL(spAttrAccess->ListAttrKeys(keys));

  // Only the attributes declared after "UpgradeVersion" are values the user edits.
  bool afterUpgradeVersion = false;
  for (const ZORISpecAttrKey_var& key : keys) {
    if (key == NULL_var) continue;
    const ZORString name = key->GetName().ConvertToString();
    if (!afterUpgradeVersion) {
      afterUpgradeVersion = name == "UpgradeVersion";
      continue;
    }
    if (_booleanAttrNames.Locate(name)) continue;
    if (int optional = _optionalAtrrNames.Locate(name)) {
      oAttrNames.Append(_combinedAttrNames[optional]);
      continue;
    }
    oAttrNames.Append(name);
  }
  return S_OK;
}

// =============================================================================================
// Building

HRESULT QELFeaBCValuesFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::BuildWidgets");
  ZORListValZORListValZORString ordFullAttributePath;
  QELFEA_CALL(GetOrderedAttributes(ordFullAttributePath, _firstNames, _lastNames, _exclLastNames));

  _attrKeys.RemoveAll();
  _attrWidgets.RemoveAll();
  _attrInfo.clear();
  _enumValueLists.assign(2 * static_cast<size_t>(_firstNames.Size()), ZORRawCollint());
  SetCellSpacing(GetFrameCellSpacing());
  SetColumnWeight(1, 1.0f);
  _attrIndexToEnumSlot.Clear(kBucketCount, kLoadFactor);
  _callbackIndexToAttrName.Clear(kBucketCount, kLoadFactor);

  int callbackIndex = 1;
  int row = 0;
  ZORVidLayGrid* parentFrame = GetParentFrame();
  for (int i = 1; i <= _firstNames.Size(); ++i) {
    const CreationMark mark = MarkCreation(parentFrame, callbackIndex);
    if (SUCCEEDED(CreateWidget(_firstNames[i], _lastNames[i], _exclLastNames[i], callbackIndex,
                               parentFrame, row, FALSE)))
      ++row;
    else
      DiscardPartialAttribute(mark, parentFrame, callbackIndex);
  }
  // The empty row after the last attribute takes the spare height.
  if (row > 0) SetRowWeight(row, 1.0f);

  QELFEA_RECORD_CALL(UpdateFrame(ZORListValZORString()), "UpdateFrame(ZORListValZORString())");
  return S_OK;
}

QELFeaBCValuesFrame::CreationMark QELFeaBCValuesFrame::MarkCreation(ZORVidLayGrid* iParent,
                                                                    int iCBIndex) const {
  CreationMark mark;
  if (iParent) mark.parentChildCount = iParent->GetChildWidgetCount();
  mark.attrCount = _attrKeys.Size();
  mark.cbIndex = iCBIndex;
  mark.measureActionCount = _measureActions.Size();
  mark.mappedNameCount = _mappedNames.size();
  mark.boundParmCount = static_cast<int>(_boundParms.size());
  return mark;
}

void QELFeaBCValuesFrame::DiscardPartialAttribute(const CreationMark& iMark, ZORVidLayGrid* iParent,
                                                  int& ioCBIndex) {
  // Callbacks of the widgets about to go, and the names their indices were recorded under.
  for (int index = iMark.cbIndex; index < ioCBIndex; ++index) {
    ZORUnicodeString name;
    if (FAILED(_callbackIndexToAttrName.Get(index, name))) continue;
    const ZORString attr = name.ConvertToString();
    for (QELFeaMapOfStringToCallback* map :
         {&_focusInCallbacks, &_focusOutCallbacks, &_valueChangedCallbacks}) {
      for (const ZORString& key : {attr, attr + "Rad1", attr + "Rad2"}) {
        int cookie = 0;
        if (SUCCEEDED(map->Get(key, cookie))) {
          if (cookie) RemoveAnalyseNotificationCB(cookie);
          map->Remove(key);
        }
      }
    }
    _radioButtons.Remove(attr);
    _callbackIndexToAttrName.Remove(index);
    if (index - 1 < static_cast<int>(_enumValueLists.size()))
      _enumValueLists[index - 1].RemoveAll();
  }
  ioCBIndex = iMark.cbIndex;
  for (int position = iMark.attrCount + 1; position <= _attrKeys.Size() + 1; ++position)
    _attrIndexToEnumSlot.Remove(position);
  while (_attrKeys.Size() > iMark.attrCount) _attrKeys.RemovePosition(_attrKeys.Size());
  while (_attrWidgets.Size() > iMark.attrCount) _attrWidgets.RemovePosition(_attrWidgets.Size());
  _attrInfo.resize(static_cast<size_t>(iMark.attrCount));
  while (_measureActions.Size() > iMark.measureActionCount) {
    ZORBaseUnknown* action = _measureActions[_measureActions.Size()];
    _measureActions.RemovePosition(_measureActions.Size());
    if (action) action->Release();
  }
  while (static_cast<int>(_boundParms.size()) > iMark.boundParmCount) {
    BoundParm& bound = _boundParms.back();
    if (bound.parm != NULL_var && bound.cookie) bound.parm->RemoveModifyListener(bound.cookie);
    _boundParms.pop_back();
  }
  if (!iParent) return;

  // The widgets the attribute added, and everything inside them.
  std::unordered_set<ZORVidWidget*> doomed;
  // Widgets laid out in the parent are kept in the order they were attached: the new ones
  // come last (a nested command's frame among them, although the command owns it).
  const std::vector<ZORVidWidget*> children = iParent->GetChildWidgets();
  std::vector<ZORVidWidget*> added(children.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                          iMark.parentChildCount, children.size())),
                                   children.end());
  std::vector<ZORVidWidget*> pending = added;
  while (!pending.empty()) {
    ZORVidWidget* widget = pending.back();
    pending.pop_back();
    if (!doomed.insert(widget).second) continue;
    for (ZORVidWidget* child : widget->GetChildWidgets()) pending.push_back(child);
  }
  // The widget map holds plain pointers: it forgets the widgets before they go.
  std::vector<ZORString> names(
      _mappedNames.begin() + static_cast<std::ptrdiff_t>(iMark.mappedNameCount),
      _mappedNames.end());
  _mappedNames.resize(iMark.mappedNameCount);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const ZORString& name : names) {
    ZORListPtrZORBaseUnknown widgets;
    if (FAILED(GetWidgetFromMap(name, widgets))) continue;
    RemoveKeyFromWidgetMap(name);
    for (ZORBaseUnknown* widget : widgets)
      if (!doomed.count(dynamic_cast<ZORVidWidget*>(widget)))
        AppendWidgetToMap(name, dynamic_cast<ZORVidWidget*>(widget));
  }
  for (ZORVidWidget* child : added) ZORCommandDeletion(child);
}

void QELFeaBCValuesFrame::AppendAttribute(const ZORISpecAttrKey_var& iKey, ZORVidWidget* ipWidget,
                                          WidgetForm iForm) {
  _attrKeys.Append(ZORBaseUnknown_var(iKey));
  _attrWidgets.Append(ZORBaseUnknown_var(ipWidget));
  AttrInfo info;
  info.name = iKey->GetName().ConvertToString();
  info.kind = iKey->GetType();
  info.form = iForm;
  info.widget = ipWidget;
  if (iForm == NestedForm) info.nested = QELIFeaFeatureEditingFrame_var(ipWidget).get();
  if (iForm == NestedForm && !info.nested) info.form = NoForm;
  _attrInfo.push_back(info);
}

HRESULT QELFeaBCValuesFrame::MapWidget(const ZORString& iAttrName, ZORVidWidget* ipWidget) {
  // Attribute names here are first-level names.
  QELFEA_CALL(AppendWidgetToMap(iAttrName, ipWidget));
  _mappedNames.push_back(iAttrName);
  return S_OK;
}

void QELFeaBCValuesFrame::WatchBoundParameter(const ZORString& iAttrName, ZORINveParm* ipParm) {
  if (!ipParm) return;
  const size_t slot = _boundParms.size();
  BoundParm bound;
  bound.attrName = iAttrName;
  bound.parm = ipParm;
  _boundParms.push_back(bound);
  _boundParms[slot].cookie =
      ipParm->AddModifyListener([this, slot] { _boundParms[slot].changed = true; });
}

HRESULT QELFeaBCValuesFrame::CreateWidget(const ZORString& iAttrName,
                                          const ZORListValZORString& iLastNames,
                                          const ZORListValZORString& iExclLastNames, int& ioCBIndex,
                                          ZORVidLayGrid* iParentFrame, int iYlocation,
                                          unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateWidget");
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
      QELFEA_RECORD_ASSERTION("supported attribute kind");
      return E_FAIL;
  }
}

HRESULT QELFeaBCValuesFrame::CreateBooleanWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                 ZORVidLayGrid* iParentFrame, int iYlocation,
                                                 unsigned char iIsOptionalValue, unsigned char) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateBooleanWidget");
  ZORISpecObject_var spSpecObject = _spSpecObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(iAttrName, spKey));
  QELFEA_CHECK(NULL_var != spKey);
  const ZORUnicodeString keyName = spKey->GetName();
  QELFEA_CHECK(NULL != iParentFrame);
  const ZORVidLayGridConstraints cell =
      Cell(0, iYlocation, iIsOptionalValue ? 3 : 2, 1, 1, 1, 1, 0);

  int radioParam = 0;
  if (FAILED(_radioButtonParams.Get(ZORUnicodeString(iAttrName), radioParam))) {
    QELFeaVidCheckBox* pCheckBox =
        QELFeaVidWidgetFactory::CreateCheckBox(iParentFrame, iAttrName + "Button", cell);
    QELFEA_CHECK(NULL != pCheckBox);
    ZORUnicodeString label;
    GetResourceValue(spSpecObject, iAttrName + ".Label", ZORUnicodeString(), label);
    pCheckBox->GetButton()->SetTitle(label);
    const int cookie = Connect<&QELFeaBCValuesFrame::OnBooleanValueChanged>(
        pCheckBox, pCheckBox->GetButton()->GetClickNotification(), ioCBIndex);
    _valueChangedCallbacks.Put(iAttrName, cookie);
    _callbackIndexToAttrName.Put(ioCBIndex, keyName);
    ++ioCBIndex;
    QELFEA_CALL(MapWidget(iAttrName, pCheckBox));
    AppendAttribute(spKey, pCheckBox, CheckBoxForm);
    return S_OK;
  }

  // Radio form: a label beside two exclusive buttons.
  ZORVidLayGrid* pRadioFrame = CreateGrid(iParentFrame, iAttrName + "RadioFrame", cell);
  pRadioFrame->SetColumnWeight(2, 1.0f);
  QELFEA_CALL(MapWidget(iAttrName, pRadioFrame));

  QELFeaVidLabel* pLabel = QELFeaVidWidgetFactory::CreateLabel(pRadioFrame, iAttrName + "Label",
                                                               Cell(0, 1, 1, 1, 1, 1, 1, 1));
  QELFEA_CHECK(NULL != pLabel);
  ZORUnicodeString label;
  GetResourceValue(spSpecObject, iAttrName + ".Label", ZORUnicodeString(), label);
  pLabel->SetTitle(label);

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
  buttons.Append(pButton1);
  buttons.Append(pButton2);
  _radioButtons.Put(iAttrName, buttons);

  _valueChangedCallbacks.Put(iAttrName + "Rad1",
                             Connect<&QELFeaBCValuesFrame::OnRadioBooleanValueChanged>(
                                 pButton1, pButton1->GetClickNotification(), ioCBIndex));
  _valueChangedCallbacks.Put(iAttrName + "Rad2",
                             Connect<&QELFeaBCValuesFrame::OnRadioBooleanValueChanged>(
                                 pButton2, pButton2->GetClickNotification(), ioCBIndex));
  _callbackIndexToAttrName.Put(ioCBIndex, keyName);
  ++ioCBIndex;

  auto* pSpacer = new ZORVidSpacer(pRadioFrame, iAttrName + "Spacer");
  pRadioFrame->SetConstraints(pSpacer, Cell(2, 0, 1, 1, 1, 1, 1, 1));

  AppendAttribute(spKey, pRadioBox, RadioForm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::CreateDoubleWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                ZORVidLayGrid* iParentFrame, int iYlocation,
                                                unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateDoubleWidget");
  ZORISpecObject_var spSpecObject = _spSpecObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(iAttrName, spKey));
  QELFEA_CHECK(NULL_var != spKey);
  const ZORUnicodeString keyName = spKey->GetName();

  ZORBaseUnknown_var spAttrVal;
  QELFEA_CALL(_spBasicComponent->GetBaseUnknownValue(spAttrVal, iAttrName, 1, 1, 1));
  QELFEA_CHECK(NULL_var != spAttrVal);
  QELFEA_CHECK(tk_double == spKey->GetType());
  ZORINveParm_var spParm(spAttrVal);
  QELFEA_CHECK(NULL_var != spParm);
  ZORINveType_var spType = spParm->GetType();
  QELFEA_CHECK(NULL_var != spType);
  ZORString magnitude = spType->GetName();
  if (magnitude == "Real") magnitude = "DIMENSIONLESS";

  QELFEA_CHECK(NULL != iParentFrame);
  QELFeaVidLabel* pLabel = nullptr;
  if (!iIsOptionalValue) {
    pLabel = QELFeaVidWidgetFactory::CreateLabel(iParentFrame, iAttrName + "Label",
                                                 Cell(0, iYlocation, 1, 1, 1, 0, 1, 0));
    QELFEA_CHECK(NULL != pLabel);
  } else {
    auto* pSpacer = new ZORVidSpacer(iParentFrame, iAttrName + "Spacer");
    pSpacer->SetMinimumDimensions(static_cast<float>(GetDefaultCellSpacing()), 0.0f);
    iParentFrame->SetConstraints(pSpacer, Cell(0, iYlocation, 1, 1, 1, 1, 0, 0));
  }

  auto* pLiteral = new QELFeaVidLiteral(iParentFrame, iAttrName + "Editor", magnitude, FALSE, 0.0);
  QELFEA_CALL(pLiteral->SetConstraints(Cell(1, iYlocation, 1, 1, 1, 1, 1, 0)));
  if (iIsOptionalValue) {
    const int columns = iParentFrame->GetNumberOfColumns();
    if (columns > 0) iParentFrame->SetColumnWeight(columns - 1, 1.0f);
  }

  if (!ZORGetEnv("QEL_KW_FORMULAS")) {
    // The literal edits the parameter itself.
    QELFEA_CALL(pLiteral->SetNveParm(spParm));
    WatchBoundParameter(iAttrName, spParm);
  }

  _focusInCallbacks.Put(iAttrName, Connect<&QELFeaBCValuesFrame::OnFocusIn>(
                                       pLiteral, pLiteral->GetFocusInNotification(), ioCBIndex));
  _focusOutCallbacks.Put(iAttrName,
                         Connect<&QELFeaBCValuesFrame::OnFocusOut>(
                             pLiteral, pLiteral->GetExitEditModeNotification(), ioCBIndex));
  _valueChangedCallbacks.Put(iAttrName,
                             Connect<&QELFeaBCValuesFrame::OnDoubleValueChanged>(
                                 pLiteral, pLiteral->GetModifyFeatureNotification(), ioCBIndex));
  _callbackIndexToAttrName.Put(ioCBIndex, keyName);
  ++ioCBIndex;

  if (pLabel) {
    ZORUnicodeString label;
    GetResourceValue(spSpecObject, iAttrName + ".Label", ZORUnicodeString(), label);
    pLabel->SetTitle(label);
    QELFEA_CALL(MapWidget(iAttrName, pLabel));
  }

  if (QELFeaModelerUIServices::IsSharpTypeALength(ZORUnicodeString(magnitude))) {
    auto* pAction = new QELFeaMeasureAction(spParm, spSpecObject);
    pLiteral->AppendCustomMenuItem(pAction);
    _measureActions.Append(pAction);  // the creation reference
    if (ZORGetEnv("QELFEA_EXSLITERAL_SETEDITORNAME")) {
      // The line editor inside the literal answers to "Editor" for recorded scenarios.
      auto* pEmbedded = dynamic_cast<QELExsVidLiteral*>(pLiteral->GetEmbededWidget());
      ZORVidLayGrid* pEmbeddedGrid = pEmbedded ? pEmbedded->GetEmbeddedGrid() : nullptr;
      ZORVar<ZORVidLayGridRowIterator> spRowIter;
      if (pEmbeddedGrid)
        spRowIter = ZORVar<ZORVidLayGridRowIterator>::Adopt(pEmbeddedGrid->GetRowIterator());
      if (!pEmbedded)
        QELFEA_RECORD_ASSERTION("pEmbeddedWidget != NULL");
      else if (!pEmbeddedGrid)
        QELFEA_RECORD_ASSERTION("pEmbeddedGrid != NULL");
      else if (spRowIter == NULL_var)
        QELFEA_RECORD_ASSERTION("pGridRowIter != NULL");
      else if (auto* pLineEditor = dynamic_cast<ZORVidCtlLineEditor*>(spRowIter->Next()))
        pLineEditor->SetName("Editor");
    }
  }

  QELFEA_CALL(MapWidget(iAttrName, pLiteral));
  AppendAttribute(spKey, pLiteral, LiteralForm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::ResolveEnumPositions(ZORIEnumere* ipEnum,
                                                  const ZORListValZORString& iNames,
                                                  ZORRawCollint& oPositions) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::ResolveEnumPositions");
  oPositions.RemoveAll();
  QELFEA_CHECK(NULL != ipEnum);
  if (iNames.IsEmpty()) {
    for (int k = 1; k <= ipEnum->GetValueTexts().Size(); ++k) oPositions.Append(k);
    return S_OK;
  }
  for (const ZORString& name : iNames) {
    const int locate = ipEnum->LocateName(name);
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

ZORRawCollint* QELFeaBCValuesFrame::GetEnumValueList(int iSlot) {
  if (iSlot < 0 || iSlot >= static_cast<int>(_enumValueLists.size())) return nullptr;
  return &_enumValueLists[static_cast<size_t>(iSlot)];
}

HRESULT QELFeaBCValuesFrame::CreateIntegerWidget(const ZORString& iAttrName,
                                                 const ZORListValZORString& iLastNames,
                                                 int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                                 int iYlocation, unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateIntegerWidget");
  ZORISpecObject_var spSpecObject = _spSpecObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(iAttrName, spKey));
  QELFEA_CHECK(NULL_var != spKey);
  const ZORUnicodeString keyName = spKey->GetName();

  ZORBaseUnknown_var spAttrVal;
  QELFEA_CALL(_spBasicComponent->GetBaseUnknownValue(spAttrVal, iAttrName, 1, 1, 1));
  QELFEA_CHECK(NULL_var != spAttrVal);
  QELFEA_CHECK(tk_integer == spKey->GetType());
  ZORIEnumere_var spEnum(spAttrVal);

  if (spEnum != NULL_var && _radioButtonParams.Find(ZORUnicodeString(iAttrName)))
    return CreateBooleanWidget(iAttrName, ioCBIndex, iParentFrame, iYlocation, FALSE, FALSE);

  // The lines of a combo are checked before any widget of the row exists.
  ZORRawCollint positions;
  if (spEnum != NULL_var) QELFEA_CALL(ResolveEnumPositions(spEnum, iLastNames, positions));

  QELFEA_CHECK(NULL != iParentFrame);
  QELFeaVidLabel* pLabel = QELFeaVidWidgetFactory::CreateLabel(
      iParentFrame, iAttrName + "Label", Cell(0, iYlocation, 1, 1, 1, 0, 1, 0));
  QELFEA_CHECK(NULL != pLabel);
  int editorColumn = 1;
  if (iIsOptionalValue) {
    auto* pSpacer = new ZORVidSpacer(iParentFrame, iAttrName + "Spacer");
    pSpacer->SetMinimumDimensions(static_cast<float>(GetDefaultCellSpacing()), 1.0f);
    iParentFrame->SetConstraints(pSpacer, Cell(1, iYlocation, 1, 1, 1, 0, 1, 0));
    editorColumn = 2;
  }
  const ZORVidLayGridConstraints cell = Cell(editorColumn, iYlocation, 1, 1, 1, 0, 1, 0);

  ZORVidWidget* pWidget = nullptr;
  if (spEnum == NULL_var) {
    QELFeaVidEditor* pEditor =
        QELFeaVidWidgetFactory::CreateEditor(iParentFrame, iAttrName + "Editor", cell);
    QELFEA_CHECK(NULL != pEditor);
    pEditor->SetDataType(QELFeaVidEditor::IntegerType);
    _focusInCallbacks.Put(iAttrName,
                          Connect<&QELFeaBCValuesFrame::OnFocusIn>(
                              pEditor, pEditor->GetEditFocusInNotification(), ioCBIndex));
    _focusOutCallbacks.Put(iAttrName,
                           Connect<&QELFeaBCValuesFrame::OnFocusOut>(
                               pEditor, pEditor->GetEditFocusOutNotification(), ioCBIndex));
    _valueChangedCallbacks.Put(iAttrName,
                               Connect<&QELFeaBCValuesFrame::OnIntegerValueChanged>(
                                   pEditor, pEditor->GetEditModifyNotification(), ioCBIndex));
    _callbackIndexToAttrName.Put(ioCBIndex, keyName);
    ++ioCBIndex;
    pWidget = pEditor;
  } else {
    const int slot = ioCBIndex - 1;
    ZORRawCollint* pEnumList = GetEnumValueList(slot);
    QELFEA_CHECK(NULL != pEnumList);
    _attrIndexToEnumSlot.Put(_attrKeys.Size() + 1, slot);
    QELFeaVidComboBox* pCombo =
        QELFeaVidWidgetFactory::CreateComboBox(iParentFrame, iAttrName + "Combo", cell);
    QELFEA_CHECK(NULL != pCombo);
    *pEnumList = positions;
    QELFEA_CALL(FillCombo(pCombo, spEnum, positions));
    const int cookie = Connect<&QELFeaBCValuesFrame::OnEnumereValueChanged>(
        pCombo, pCombo->GetSelectNotification(), ioCBIndex);
    _callbackIndexToAttrName.Put(ioCBIndex, keyName);
    ++ioCBIndex;
    _valueChangedCallbacks.Put(iAttrName, cookie);
    pWidget = pCombo;
  }

  QELFEA_CALL(MapWidget(iAttrName, pWidget));
  ZORUnicodeString label;
  GetResourceValue(spSpecObject, iAttrName + ".Label", ZORUnicodeString(), label);
  pLabel->SetTitle(label);
  QELFEA_CALL(MapWidget(iAttrName, pLabel));
  AppendAttribute(spKey, pWidget, spEnum == NULL_var ? EditorForm : ComboForm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::CreateStringWidget(const ZORString& iAttrName, int& ioCBIndex,
                                                ZORVidLayGrid* iParentFrame, int iYlocation,
                                                unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateStringWidget");
  ZORISpecObject_var spSpecObject = _spSpecObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(iAttrName, spKey));
  QELFEA_CHECK(NULL_var != spKey);
  const ZORUnicodeString keyName = spKey->GetName();
  QELFEA_CHECK(tk_string == spKey->GetType());

  QELFEA_CHECK(NULL != iParentFrame);
  QELFeaVidLabel* pLabel = QELFeaVidWidgetFactory::CreateLabel(
      iParentFrame, iAttrName + "Label", Cell(0, iYlocation, 1, 1, 1, 0, 1, 0));
  QELFEA_CHECK(NULL != pLabel);
  int editorColumn = 1;
  if (iIsOptionalValue) {
    auto* pSpacer = new ZORVidSpacer(iParentFrame, iAttrName + "Spacer");
    pSpacer->SetMinimumDimensions(static_cast<float>(GetDefaultCellSpacing()), 1.0f);
    iParentFrame->SetConstraints(pSpacer, Cell(1, iYlocation, 1, 1, 1, 0, 1, 0));
    editorColumn = 2;
  }

  QELFeaVidEditor* pEditor = QELFeaVidWidgetFactory::CreateEditor(
      iParentFrame, iAttrName + "Editor", Cell(editorColumn, iYlocation, 1, 1, 1, 1, 1, 0));
  QELFEA_CHECK(NULL != pEditor);
  pEditor->SetDataType(QELFeaVidEditor::TextType);
  _focusInCallbacks.Put(iAttrName, Connect<&QELFeaBCValuesFrame::OnFocusIn>(
                                       pEditor, pEditor->GetEditFocusInNotification(), ioCBIndex));
  _focusOutCallbacks.Put(iAttrName,
                         Connect<&QELFeaBCValuesFrame::OnFocusOut>(
                             pEditor, pEditor->GetEditFocusOutNotification(), ioCBIndex));
  _valueChangedCallbacks.Put(iAttrName,
                             Connect<&QELFeaBCValuesFrame::OnStringValueChanged>(
                                 pEditor, pEditor->GetEditModifyNotification(), ioCBIndex));
  _callbackIndexToAttrName.Put(ioCBIndex, keyName);
  ++ioCBIndex;

  ZORUnicodeString label;
  GetResourceValue(spSpecObject, iAttrName + ".Label", ZORUnicodeString(), label);
  pLabel->SetTitle(label);
  QELFEA_CALL(MapWidget(iAttrName, pLabel));
  QELFEA_CALL(MapWidget(iAttrName, pEditor));
  AppendAttribute(spKey, pEditor, EditorForm);
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::CreateFeatureWidget(const ZORString& iAttrName,
                                                 const ZORListValZORString& iLastNames,
                                                 const ZORListValZORString& iExclLastNames,
                                                 int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                                 int iYlocation, unsigned char iIsOptionalValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::CreateFeatureWidget");
  ZORISpecObject_var spSpecObject = _spSpecObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL(GetSubComponent(iAttrName, spKey));
  QELFEA_CHECK(NULL_var != spKey);
  const ZORUnicodeString keyName = spKey->GetName();

  ZORBaseUnknown_var spAttrVal;
  QELFEA_CALL(_spBasicComponent->GetBaseUnknownValue(spAttrVal, iAttrName, 1, 1, 1));
  QELFEA_CHECK(NULL_var != spAttrVal);
  QELFEA_CHECK(tk_component == spKey->GetType() || tk_specobject == spKey->GetType());
  ZORISamBasicComponent_var spSubComponent(spAttrVal);
  QELFEA_CHECK(NULL_var != spSubComponent);
  QELIFeaUIProvider_var spProvider(spSubComponent);
  QELFEA_CHECK(NULL_var != spProvider);

  HRESULT rc = E_FAIL;
  ZORVidLayGrid* pFrame = nullptr;
  int focusInCookie = 0, focusOutCookie = 0, valueChangedCookie = 0;
  ZORStateCommand* pCommand = nullptr;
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
    QELFEA_CALL(iParentFrame->SetConstraints(
        pFrame, Cell(0, iYlocation, iIsOptionalValue ? 3 : 2, 1, 1, 1, 1, 1)));
    QELFEA_CALL(MapWidget(iAttrName, pFrame));
    _focusInCallbacks.Put(iAttrName, focusInCookie);
    _focusOutCallbacks.Put(iAttrName, focusOutCookie);
    _valueChangedCallbacks.Put(iAttrName, valueChangedCookie);
    _callbackIndexToAttrName.Put(ioCBIndex, keyName);
    ++ioCBIndex;
    AppendAttribute(spKey, pFrame, NestedForm);
    return rc;
  }
  // Nothing is shown for the attribute: its callbacks go with it.
  for (int cookie : {focusInCookie, focusOutCookie, valueChangedCookie})
    if (cookie) RemoveAnalyseNotificationCB(cookie);
  if (FAILED(rc))
    return QELFeaErrorManager::CreateErrorOnCall(__FILE__, __func__, __LINE__, "GetFrame", rc);
  QELFEA_RECORD_ASSERTION("NULL != pFrame");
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
  QELFEA_CHECK(tk_boolean == spSwitchKey->GetType());
  QELFEA_CHECK(NULL != iParentFrame);

  ZORVidLayGrid* pOuterFrame =
      CreateGrid(iParentFrame, iAttrName + "OuterFrame", Cell(0, iYlocation, 2, 1, 1, 1, 1, 1));
  pOuterFrame->SetColumnWeight(1, 1.0f);

  ZORVidLayGrid* pInnerFrame1 =
      CreateGrid(pOuterFrame, iAttrName + "InnerFrame1", Cell(0, 0, 1, 1, 1, 1, 1, 1));
  QELFEA_CALL(CreateBooleanWidget(switchName, ioCBIndex, pInnerFrame1, 0, FALSE, TRUE));

  ZORVidLayGrid* pInnerFrame2 =
      CreateGrid(pOuterFrame, iAttrName + "InnerFrame2", Cell(1, 0, 1, 1, 1, 1, 1, 1));
  pInnerFrame2->SetColumnWeight(2, 1.0f);
  return CreateWidget(optionalName, iLastNames, iExclLastNames, ioCBIndex, pInnerFrame2, 0, TRUE);
}

// =============================================================================================
// Reloading and state

void QELFeaBCValuesFrame::ExpandCombinedAttributeNames(const ZORListValZORString& iAttrNames,
                                                       ZORListValZORString& oAttrNames) const {
  oAttrNames.RemoveAll();
  for (const ZORString& path : iAttrNames) {
    ZORString first, rest;
    GetFirstAndSubAttributes(path, first, rest);
    if (_booleanAttrNames.Locate(first) || _optionalAtrrNames.Locate(first)) continue;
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
  const bool restricted = !iAttrNames.IsEmpty();
  ZORListValZORString expanded;
  ExpandCombinedAttributeNames(iAttrNames, expanded);
  ZORListValZORString firstNames;
  ZORListValZORString* subNames = nullptr;
  QELFEA_CALL(ParseAttributeNames(expanded, firstNames, subNames));
  // The array is ours; std::unique_ptr frees it on every way out.
  std::unique_ptr<ZORListValZORString[]> subNamesOwner(subNames);

  QELFeaObjectAccess access(_spBasicComponent);
  for (int i = 1; i <= static_cast<int>(_attrInfo.size()); ++i) {
    const AttrInfo& info = _attrInfo[static_cast<size_t>(i - 1)];
    const ZORString& name = info.name;
    const int loc = restricted ? firstNames.Locate(name) : 0;
    if (restricted && loc == 0) continue;

    switch (info.form) {
      case NoForm:
        break;
      case NestedForm:
        QELFEA_RECORD_CALL(
            info.nested->UpdateFrame(loc ? subNames[loc - 1] : ZORListValZORString()),
            "info.nested->UpdateFrame(subNames)");
        break;
      case LiteralForm: {
        double value = 0.0;
        if (info.kind == tk_double && SUCCEEDED(access.GetDouble(name, value, 0)))
          static_cast<QELFeaVidLiteral*>(info.widget)->SetValue(value);
        break;
      }
      case CheckBoxForm: {
        unsigned char value = FALSE;
        if (SUCCEEDED(access.GetBoolean(name, value, 0)))
          static_cast<QELFeaVidCheckBox*>(info.widget)->GetButton()->SetCheckState(value ? 1 : 0);
        break;
      }
      case RadioForm: {
        ZORVidCtlRadioButton* pButton1 = GetRadioButton(name, 1);
        ZORVidCtlRadioButton* pButton2 = GetRadioButton(name, 2);
        if (!pButton1 || !pButton2) break;
        if (info.kind == tk_boolean) {
          unsigned char value = FALSE;
          if (FAILED(access.GetBoolean(name, value, 0))) break;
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
      case EditorForm: {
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
      case ComboForm: {
        int index = -1;
        if (FAILED(_attrIndexToEnumSlot.Get(i, index)) || index < 0 || !GetEnumValueList(index)) {
          QELFEA_RECORD_ASSERTION("index>=0");
          return E_FAIL;
        }
        int value = 0;
        if (SUCCEEDED(access.GetInteger(name, value, 0)))
          SelectEnumLine(static_cast<QELFeaVidComboBox*>(info.widget), *GetEnumValueList(index),
                         value);
        break;
      }
    }
  }
  QELFEA_CALL(SetWidgetsState());
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::GetOptionalValueReadOnlyState(const ZORString& iBoolAttrName,
                                                           unsigned char& oReadOnly) const {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::GetOptionalValueReadOnlyState");
  unsigned char value = FALSE;
  QELFEA_CALL(QELFeaObjectAccess(_spBasicComponent).GetBoolean(iBoolAttrName, value, 0));
  oReadOnly = value ? FALSE : TRUE;
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::SetWidgetsState() {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetWidgetsState");
  QELFEA_CALL(QELFeaBaseEditFrame::SetWidgetsState());
  QELFEA_CHECK(NULL_var != _spBasicComponent);

  const bool formulas = ZORGetEnv("QEL_KW_FORMULAS") != nullptr;
  ZORListValZORString formulaAttrs, editableAttrs;
  for (const AttrInfo& info : _attrInfo) {
    const ZORString& name = info.name;
    const int optional = _optionalAtrrNames.IsEmpty() ? 0 : _optionalAtrrNames.Locate(name);
    const bool nested = info.form == NestedForm;
    if (nested && !optional) continue;

    unsigned char isFormula = FALSE;
    if (!nested && formulas)
      IsAttributeValueByFormula(_spBasicComponent, ZORUnicodeString(name), isFormula);
    unsigned char readOnlyOptional = FALSE;
    if (optional)
      QELFEA_CALL(GetOptionalValueReadOnlyState(_booleanAttrNames[optional], readOnlyOptional));
    (isFormula || readOnlyOptional ? formulaAttrs : editableAttrs).Append(name);
  }
  QELFEA_CALL(ModifyForcedReadOnlyAndEditableLists(formulaAttrs, editableAttrs));
  QELFEA_CALL(SetForcedReadOnlyAttributes(FALSE, editableAttrs));
  QELFEA_CALL(SetForcedReadOnlyAttributes(TRUE, formulaAttrs));
  QELFEA_CALL(QELFeaBaseEditFrame::SetWidgetsState());
  return S_OK;
}

HRESULT QELFeaBCValuesFrame::SetSpecifiedReadOnlyAttributes(unsigned char iReadOnly,
                                                            const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::SetSpecifiedReadOnlyAttributes");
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
  if (!pCombo) return E_NOTIMPL;
  QELFEA_CHECK(NULL_var != iAttrKey);

  int attrIndex = 0;
  const ZORUnicodeString keyName = iAttrKey->GetName();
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
  pCombo->RemoveAllLines();
  *pEnumList = positions;
  QELFEA_CALL(FillCombo(pCombo, spEnum, positions));

  int value = 0;
  QELFeaObjectAccess(_spBasicComponent).GetSimpleInteger(iAttrName, value, 0);
  SelectEnumLine(pCombo, *pEnumList, value);
  return S_OK;
}

// =============================================================================================
// Queries

ZORVidCtlRadioButton* QELFeaBCValuesFrame::GetRadioButton(const ZORString& iAttrName,
                                                          int iIndex) const {
  if (iIndex < 1) return nullptr;
  ZORListPtrZORBaseUnknown buttons;
  if (FAILED(_radioButtons.Get(iAttrName, buttons)) || iIndex > buttons.Size()) return nullptr;
  ZORBaseUnknown* radioBtnUnk = buttons[iIndex];
  if (!radioBtnUnk) {
    QELFEA_RECORD_ASSERTION("radioBtnUnk != NULL");
    return nullptr;
  }
  return dynamic_cast<ZORVidCtlRadioButton*>(radioBtnUnk);
}

ZORISpecObject_var QELFeaBCValuesFrame::GetFeature() {
  ZORISpecObject_var spSpecObject(_spBasicComponent);
  if (NULL_var == spSpecObject) return NULL_var;
  return spSpecObject->GetFather();
}

// =============================================================================================
// Handlers

ZORString QELFeaBCValuesFrame::GetCallbackAttrName(ZORCallbackData iData) const {
  ZORUnicodeString name;
  _callbackIndexToAttrName.Get(FromCallbackData(iData), name);
  return name.ConvertToString();
}

void QELFeaBCValuesFrame::SendValueChanged(ZORVidWidget* ipWidget) {
  QELFEA_RECORD_CALL(PackageAndSendNotification(this, GetValueChangedNotification(), ipWidget),
                     "PackageAndSendNotification(this, GetValueChangedNotification(), widget)");
}

void QELFeaBCValuesFrame::RestoreShownValue(const ZORString& iAttrName) {
  ZORListValZORString names;
  names.Append(iAttrName);
  UpdateFrame(names);
}

void QELFeaBCValuesFrame::OnBooleanValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnBooleanValueChanged");
  auto* pButton = dynamic_cast<QELFeaVidCheckBox*>(ipCommand);
  QELFEA_CHECK_VOID(pButton != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_CHECK_VOID(attrIndex >= 0);
  const ZORString name = GetCallbackAttrName(iData);

  const unsigned char newValue = pButton->GetButton()->GetCheckState() ? TRUE : FALSE;
  QELFeaObjectAccess access(_spBasicComponent);
  unsigned char current = FALSE;
  QELFEA_CALL_VOID(access.GetBoolean(name, current, 0));
  if (current == newValue) return;
  if (const HRESULT rc = access.SetBoolean(name, newValue, 0); FAILED(rc)) {
    QELFEA_RECORD_CALL(rc, "access.SetBoolean(name, newValue, 0)");
    RestoreShownValue(name);
    return;
  }
  // A switch reloads everything, so its optional value shows the stored value.
  if (_booleanAttrNames.Locate(name)) QELFEA_CALL_VOID(UpdateFrame(ZORListValZORString()));
  QELFEA_CALL_VOID(SetWidgetsState());
  SendValueChanged(pButton);
}

void QELFeaBCValuesFrame::OnRadioBooleanValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                     ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnRadioBooleanValueChanged");
  auto* pButton = dynamic_cast<ZORVidCtlRadioButton*>(ipCommand);
  QELFEA_CHECK_VOID(pButton != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_CHECK_VOID(attrIndex >= 0);
  if (!pButton->GetCheckState()) return;
  const ZORString name = GetCallbackAttrName(iData);

  ZORVidCtlRadioButton* pButton1 = GetRadioButton(name, 1);
  ZORVidCtlRadioButton* pButton2 = GetRadioButton(name, 2);
  // Only the attribute's own buttons stand for a value.
  if (pButton != pButton1 && pButton != pButton2) return;
  const bool second = pButton == pButton2;
  ZORISpecAttrKey_var spKey;
  QELFEA_CALL_VOID(GetSubComponent(name, spKey));
  QELFEA_CHECK_VOID(NULL_var != spKey);

  QELFeaObjectAccess access(_spBasicComponent);
  if (spKey->GetType() == tk_boolean) {
    const unsigned char newValue = second ? TRUE : FALSE;
    unsigned char current = FALSE;
    QELFEA_CALL_VOID(access.GetBoolean(name, current, 0));
    if (current == newValue) return;
    if (const HRESULT rc = access.SetBoolean(name, newValue, 0); FAILED(rc)) {
      QELFEA_RECORD_CALL(rc, "access.SetBoolean(name, newValue, 0)");
      RestoreShownValue(name);
      return;
    }
    if (_booleanAttrNames.Locate(name)) QELFEA_CALL_VOID(UpdateFrame(ZORListValZORString()));
  } else if (spKey->GetType() == tk_integer) {
    const int newValue = second ? 2 : 1;
    int current = 0;
    if (FAILED(access.GetInteger(name, current, 0))) current = 0;
    if (current == newValue) return;
    if (const HRESULT rc = access.SetInteger(name, newValue, 0); FAILED(rc)) {
      QELFEA_RECORD_CALL(rc, "access.SetInteger(name, newValue, 0)");
      RestoreShownValue(name);
      return;
    }
  } else {
    return;
  }
  QELFEA_CALL_VOID(SetWidgetsState());
  SendValueChanged(pButton);
}

void QELFeaBCValuesFrame::OnDoubleValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                               ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnDoubleValueChanged");
  auto* pLiteralEditor = dynamic_cast<QELFeaVidLiteral*>(ipCommand);
  QELFEA_CHECK_VOID(pLiteralEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_CHECK_VOID(attrIndex >= 0);
  const ZORString name = GetCallbackAttrName(iData);

  if (!ZORGetEnv("QEL_KW_FORMULAS")) {
    // The bound literal wrote the parameter; report only an edit that changed it.
    auto bound = std::find_if(_boundParms.begin(), _boundParms.end(),
                              [&](const BoundParm& b) { return b.attrName == name; });
    if (bound != _boundParms.end()) {
      if (!bound->changed) return;
      bound->changed = false;
    }
    QELFEA_CALL_VOID(SetWidgetsState());
    SendValueChanged(pLiteralEditor);
    return;
  }

  const double newValue = pLiteralEditor->GetValue();
  QELFeaObjectAccess access(_spBasicComponent);
  double current = 0.0;
  QELFEA_CALL_VOID(access.GetDouble(name, current, 0));
  if (current == newValue) return;
  if (const HRESULT rc = access.SetDouble(name, newValue, 0); FAILED(rc)) {
    QELFEA_RECORD_CALL(rc, "access.SetDouble(name, newValue, 0)");
    RestoreShownValue(name);
    return;
  }
  QELFEA_CALL_VOID(SetWidgetsState());
  SendValueChanged(pLiteralEditor);
}

void QELFeaBCValuesFrame::OnEnumereValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnEnumereValueChanged");
  auto* pCombo = dynamic_cast<QELFeaVidComboBox*>(ipCommand);
  QELFEA_CHECK_VOID(pCombo != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_CHECK_VOID(attrIndex >= 0);
  const ZORString name = GetCallbackAttrName(iData);

  ZORRawCollint* pEnumMap = GetEnumValueList(attrIndex - 1);
  QELFEA_CHECK_VOID(pEnumMap != NULL);
  const ZORRawCollint& enumMap = *pEnumMap;
  const int indexCheck = pCombo->GetSelect() + 1;
  QELFEA_CHECK_VOID(indexCheck <= enumMap.Size());
  // A combo without a selected line stands for no value: nothing to write.
  if (indexCheck < 1) return;
  const int newValue = enumMap[indexCheck];

  QELFeaObjectAccess access(_spBasicComponent);
  int current = 0;
  QELFEA_CALL_VOID(access.GetInteger(name, current, 0));
  if (current == newValue) return;
  if (const HRESULT rc = access.SetInteger(name, newValue, 0); FAILED(rc)) {
    QELFEA_RECORD_CALL(rc, "access.SetInteger(name, newValue, 0)");
    RestoreShownValue(name);
    return;
  }
  QELFEA_CALL_VOID(SetWidgetsState());
  SendValueChanged(pCombo);
}

void QELFeaBCValuesFrame::OnIntegerValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                                ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnIntegerValueChanged");
  auto* pEditor = dynamic_cast<QELFeaVidEditor*>(ipCommand);
  QELFEA_CHECK_VOID(pEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_CHECK_VOID(attrIndex >= 0);
  const ZORString name = GetCallbackAttrName(iData);

  const int newValue = pEditor->GetIntegerValue();
  QELFeaObjectAccess access(_spBasicComponent);
  int current = 0;
  QELFEA_CALL_VOID(access.GetInteger(name, current, 0));
  if (current == newValue) return;
  if (const HRESULT rc = access.SetInteger(name, newValue, 0); FAILED(rc)) {
    QELFEA_RECORD_CALL(rc, "access.SetInteger(name, newValue, 0)");
    RestoreShownValue(name);
    return;
  }
  QELFEA_CALL_VOID(SetWidgetsState());
  SendValueChanged(pEditor);
}

void QELFeaBCValuesFrame::OnStringValueChanged(ZORCommand* ipCommand, ZORNotification*,
                                               ZORCallbackData iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnStringValueChanged");
  auto* pEditor = dynamic_cast<QELFeaVidEditor*>(ipCommand);
  QELFEA_CHECK_VOID(pEditor != NULL);
  const int attrIndex = FromCallbackData(iData);
  QELFEA_CHECK_VOID(attrIndex >= 0);
  const ZORString name = GetCallbackAttrName(iData);

  const ZORUnicodeString newValue = pEditor->GetText();
  QELFeaObjectAccess access(_spBasicComponent);
  ZORUnicodeString current;
  QELFEA_CALL_VOID(access.GetString(name, current, 0));
  if (current == newValue) return;
  if (const HRESULT rc = access.SetString(name, newValue, 0); FAILED(rc)) {
    QELFEA_RECORD_CALL(rc, "access.SetString(name, newValue, 0)");
    RestoreShownValue(name);
    return;
  }
  QELFEA_CALL_VOID(SetWidgetsState());
  SendValueChanged(pEditor);
}

void QELFeaBCValuesFrame::OnComponentValueChanged(ZORCommand*, ZORNotification* ipNotification,
                                                  ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentValueChanged");
  QELFEA_CALL_VOID(SetWidgetsState());
  QELFEA_RECORD_CALL(
      PackageAndSendNotification(this, GetValueChangedNotification(), ipNotification),
      "PackageAndSendNotification(this, GetValueChangedNotification(), ipNotification)");
}

void QELFeaBCValuesFrame::OnFocusIn(ZORCommand* ipCommand, ZORNotification*, ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnFocusIn");
  QELFEA_RECORD_CALL(PackageAndSendNotification(GetFather(), GetFocusInNotification(),
                                                ZORVidCastToWidget(ipCommand)),
                     "PackageAndSendNotification(GetFather(), GetFocusInNotification(), widget)");
}

void QELFeaBCValuesFrame::OnFocusOut(ZORCommand* ipCommand, ZORNotification*, ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnFocusOut");
  QELFEA_RECORD_CALL(PackageAndSendNotification(GetFather(), GetFocusOutNotification(),
                                                ZORVidCastToWidget(ipCommand)),
                     "PackageAndSendNotification(GetFather(), GetFocusOutNotification(), widget)");
}

void QELFeaBCValuesFrame::OnComponentFocusIn(ZORCommand*, ZORNotification* ipNotification,
                                             ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentFocusIn");
  QELFEA_RECORD_CALL(
      PackageAndSendNotification(GetFather(), GetFocusInNotification(), ipNotification),
      "PackageAndSendNotification(GetFather(), GetFocusInNotification(), ipNotification)");
}

void QELFeaBCValuesFrame::OnComponentFocusOut(ZORCommand*, ZORNotification* ipNotification,
                                              ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCValuesFrame::OnComponentFocusOut");
  QELFEA_RECORD_CALL(
      PackageAndSendNotification(GetFather(), GetFocusOutNotification(), ipNotification),
      "PackageAndSendNotification(GetFather(), GetFocusOutNotification(), ipNotification)");
}
