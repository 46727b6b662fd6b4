// The data switcher frame: choice lists, visibility of combo and container, both layouts,
// the data frame of the active choice and the relays of its notifications.
#include "QELFeaBCDataSwitcherFrame.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "QELFeaModelerUIServices.h"
#include "QELFeaSibling.h"
#include "QELIFea.h"
#include "ZORCatalog.h"
#include "detail/QELFeaAttributePath.h"
#include "detail/QELFeaCallbackRows.h"
#include "detail/QELFeaHandlerChecks.h"
#include "detail/QELFeaNestedFrame.h"

// Shows the choices of an enumeration in a combo, and below or beside it the frame of the data
// object that goes with the active choice. BuildWidgets decides which widgets are needed, creates
// them and ends in UpdateFrame, which reads the active choice from the component and calls
// UpdateSwitcherContents when the line or the data object has changed. A user's pick takes the
// other way: it is written to the component first, then the data frame is replaced and the father
// notified. Callback row 0 belongs to the combo, row k to the k-th shown choice.
ZOR_IMPLEMENT_CLASS(QELFeaBCDataSwitcherFrame, QELFeaBaseEditFrame)

namespace {
constexpr int kBuckets = QELFeaMapDefault::kBucketCount;
constexpr double kLoad = QELFeaMapDefault::kLoadFactor;

// The kinds of callback of a row, in the order of the frame's tables.
enum CallbackKind { FocusInKind, FocusOutKind, ValueChangedKind };

using Cell = ZORVidLayGridConstraints;

// The search resumes behind the inserted text, so a replacement that contains iFrom is not
// replaced again. iFrom must not be empty, since an empty string is found at any place and the
// loop would not end.
void ReplaceAll(std::string& ioText, const std::string& iFrom, const std::string& iTo) {
  for (size_t at = ioText.find(iFrom); at != std::string::npos;
       at = ioText.find(iFrom, at + iTo.size()))
    ioText.replace(at, iFrom.size(), iTo);
}
}  // namespace

// Links the frame's three numberings: combo lines count from 0, enumeration positions and shown
// choices from 1. Hence -1 stands for no line and 0 for no position.
struct QELFeaBCDataSwitcherFrame::Impl {
  // The tables are listed in the order of CallbackKind, because the kind passed to rows.Connect
  // selects one of them; the two orders must change together.
  explicit Impl(QELFeaBCDataSwitcherFrame& ioFrame)
      : rows(&ioFrame, {&ioFrame._focusInCallbacks, &ioFrame._focusOutCallbacks,
                        &ioFrame._valueChangedCallbacks}) {}

  // The line (0-based) standing for enumeration position iPosition, or -1.
  int LineOf(int iPosition) const {
    const auto at = std::find(linePositions.begin(), linePositions.end(), iPosition);
    return at == linePositions.end() ? -1 : static_cast<int>(at - linePositions.begin());
  }
  // The enumeration position line iLine stands for, or 0.
  int PositionOf(int iLine) const {
    return iLine >= 0 && iLine < static_cast<int>(linePositions.size())
               ? linePositions[static_cast<size_t>(iLine)]
               : 0;
  }

  // The callbacks by row, in the order of CallbackKind.
  QELFeaCallbackRows rows;
  // The enumeration position each line stands for: lines and choices, both ways.
  std::vector<int> linePositions;
  // The row holding the callbacks of the data frame shown, or -1.
  int dataRow = -1;

  // The data frame shown goes: its callbacks go with it, so that none is left for a sender that
  // no longer exists (a later frame may take its address).
  void DropDataRow() { rows.Clear(std::exchange(dataRow, -1)); }
};

QELFeaBCDataSwitcherFrame::QELFeaBCDataSwitcherFrame(const ZORISamBasicComponent_var& iComponent,
                                                     ZORCommand* iParent,
                                                     const ZORString& iFrameName)
    : QELFeaBaseEditFrame(iParent, iFrameName),
      _spBasicComponent(iComponent),
      _enumToComboMapping(kBuckets, kLoad),
      _comboToEnumMapping(kBuckets, kLoad),
      _enumToStartupMap(kBuckets, kLoad),
      _impl(std::make_unique<Impl>(*this)) {}

QELFeaBCDataSwitcherFrame::~QELFeaBCDataSwitcherFrame() {
  (void)ClearCallbackData(-1);
  ClearDataFrame();
  // These pointers are only forgotten here; the widgets were created as children inside this
  // frame.
  _pValuesCombo = nullptr;
  _pValuesLabel = nullptr;
  _pGroupBox = nullptr;
  _pContainerFrame = nullptr;
}

ZORVidLayGrid* QELFeaBCDataSwitcherFrame::GetDataFrame() const {
  return dynamic_cast<ZORVidLayGrid*>(_dataFrame.Peek());
}

// ---------------------------------------------------------------------------------------------
// Choice lists

HRESULT QELFeaBCDataSwitcherFrame::ReadEnumStrings(ZORListValZORString& oNames,
                                                   ZORListValZORUnicodeString& oTexts) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::ReadEnumStrings");
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  ZORBaseUnknown_var spValue;
  QELFEA_CALL(_spBasicComponent->GetBaseUnknownValue(spValue, GetValuesString()));
  ZORIEnumere_var spEnum(spValue);
  QELFEA_CHECK(NULL_var != spEnum);
  // Names and texts belong together by position: a position found in the names is later used to
  // index the texts.
  const ZORListValZORString* pEnumStrings = spEnum->GetEnumStrings(oTexts);
  QELFEA_CHECK(NULL != pEnumStrings);
  // Copied because the pointer comes from the enumeration object, which is held only inside this
  // method.
  oNames = *pEnumStrings;
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::GetOrderedListOfEnums(ZORListValZORString& oNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::GetOrderedListOfEnums");
  oNames.RemoveAll();
  ZORListValZORString names;
  ZORListValZORUnicodeString texts;
  QELFEA_CALL(ReadEnumStrings(names, texts));
  oNames = names;
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::GetOrderedListOfStartups(ZORListValZORString& oStartups) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::GetOrderedListOfStartups");
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  oStartups.RemoveAll();
  ZORListValZORString startups;
  QELFEA_CALL(QELFeaObjectAccess(_spBasicComponent).GetListString("Startups", startups));
  oStartups.Append(startups);
  return S_OK;
}

// Pairs the choices and startups by position, so both lists must have the same length. The map is
// filled once; later calls return at the first test. An empty startup is kept and marks a choice
// without a data frame.
HRESULT QELFeaBCDataSwitcherFrame::InitializeEnumToStartupMap() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::InitializeEnumToStartupMap");
  if (!_enumToStartupMap.IsEmpty()) return S_OK;
  ZORListValZORString enumNames, startupNames;
  QELFEA_CALL(GetOrderedListOfEnums(enumNames));
  QELFEA_CALL(GetOrderedListOfStartups(startupNames));
  QELFEA_CHECK(enumNames.Size() == startupNames.Size());
  for (int i = 1; i <= enumNames.Size(); ++i) {
    const ZORString& enumName = enumNames[i];
    // A repeated choice name is refused, since a second Put would make the startup of the name
    // ambiguous.
    QELFEA_CHECK(_enumToStartupMap.Find(enumName) == FALSE);
    QELFEA_CALL(_enumToStartupMap.Put(enumName, startupNames[i]));
  }
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::GetOrderedListOfDefaultAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::GetOrderedListOfDefaultAttributes");
  QELFEA_CALL(GetOrderedListOfEnums(oAttrNames));
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::GetOrderedListOfAllAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::GetOrderedListOfAllAttributes");
  QELFEA_CALL(GetOrderedListOfDefaultAttributes(oAttrNames));
  oAttrNames.Append(GetValuesString());
  return S_OK;
}

// For choices A and B with startup S and C with T, S counts 2 and T counts 1: "TInst" becomes an
// alias of C, while "SInst" is not added, and is removed if it was there. An alias already present
// is not added twice, so the method can run at each build.
HRESULT QELFeaBCDataSwitcherFrame::AppendDuplicateNames() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::AppendDuplicateNames");
  QELFEA_CALL(InitializeEnumToStartupMap());
  // How many choices use each startup: the alias names a choice only when exactly one does.
  QELFeaHashMap<ZORString, int> uses(kBuckets, kLoad);
  for (auto it = _enumToStartupMap.Begin(); !it.IsEnd(); it.Next()) {
    ZORString startup;
    it.GetVal(startup);
    if (startup.IsEmpty()) continue;
    // Starts at 0 for a startup that has not been counted yet.
    int count = 0;
    uses.Get(startup, count);
    uses.Put(startup, count + 1);
  }
  for (auto it = _enumToStartupMap.Begin(); !it.IsEnd(); it.Next()) {
    ZORString choice, startup;
    it.GetKey(choice);
    it.GetVal(startup);
    if (startup.IsEmpty()) continue;
    const ZORString alias = startup + "Inst";
    int count = 0;
    uses.Get(startup, count);
    unsigned char added = FALSE;
    QELFEA_CALL(IsDuplicateNameAlreadyAdded(alias, added));
    if (count == 1 && !added) {
      QELFEA_CALL(AppendDuplicateName(alias, ZORListValZORString{choice}));
    } else if (count > 1 && added) {
      QELFEA_CALL(RemoveDuplicateNameMapKey(alias));
    }
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Visibility and building

HRESULT QELFeaBCDataSwitcherFrame::ComputeWidgetVisibility(
    bool& oNeedCombo, bool& oNeedSubBcUI, ZORListValZORString& oFirst,
    ZORListValZORListValZORString& oSub, ZORListValZORListValZORString& oSubExcl) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::ComputeWidgetVisibility");
  ZORListValZORListValZORString fullPaths;
  QELFEA_CALL(GetUniqueAttributes(fullPaths, oFirst, oSub, oSubExcl));
  // The enumeration itself is among the requested names: the combo is shown alone, with no
  // container, and offers all choices except the excluded ones.
  if (const int at = oFirst.Locate(GetValuesString()); at != 0) {
    oNeedCombo = true;
    oNeedSubBcUI = false;
    // Copied before oSubExcl is replaced below, because the loop still needs these paths.
    const ZORListValZORString excluded = oSubExcl[at];
    QELFEA_CALL(GetOrderedListOfDefaultAttributes(oFirst));
    for (const ZORString& path : excluded) oFirst.RemoveValue(QELFeaAttributePath::FirstOf(path));
    // One empty list per remaining choice, because both sub-lists are read with the same index as
    // oFirst.
    oSub = ZORListValZORListValZORString(std::vector<ZORListValZORString>(oFirst.Size()));
    oSubExcl = oSub;
    return S_OK;
  }
  QELFEA_CALL(InitializeEnumToStartupMap());
  int withStartup = 0;
  for (const ZORString& name : oFirst) {
    ZORString startup;
    if (SUCCEEDED(_enumToStartupMap.Get(name, startup)) && !startup.IsEmpty()) ++withStartup;
  }
  // The container is needed as soon as one listed choice has a startup. A combo is needed for two
  // or more choices; a single one has nothing to choose from and does without, unless its
  // AllowHide resource is "0".
  oNeedSubBcUI = withStartup > 0;
  oNeedCombo = oFirst.Size() > 1;
  if (oFirst.Size() == 1) {
    ZORUnicodeString allowHide;
    (void)GetResourceValue(ZORISpecObject_var(_spBasicComponent),
                           GetValuesString() + ".AllowHide." + oFirst[1], ZORUnicodeString(),
                           allowHide);
    if (allowHide == "0") oNeedCombo = true;
  }
  return S_OK;
}

// Removes choices that have no text, so that BuildCombo can index the texts without testing. The
// loop runs backwards because a removal shifts the entries behind it, and the two sub-lists lose
// the same position to stay in step with the choices.
void QELFeaBCDataSwitcherFrame::DropUnknownChoices(const ZORListValZORString& iEnumNames,
                                                   const ZORListValZORUnicodeString& iTexts) {
  for (int k = _firstAttributes.Size(); k >= 1; --k) {
    const int position = iEnumNames.Locate(_firstAttributes[k]);
    if (position >= 1 && position <= iTexts.Size()) continue;
    QELFEA_RECORD_ASSERTION("position of a shown choice in the enumeration's texts");
    _firstAttributes.RemovePosition(k);
    if (k <= _subAttributes.Size()) _subAttributes.RemovePosition(k);
    if (k <= _subExclAttributes.Size()) _subExclAttributes.RemovePosition(k);
  }
}

HRESULT QELFeaBCDataSwitcherFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::BuildWidgets");
  // The aliases come before ComputeWidgetVisibility, which resolves the requested names.
  QELFEA_CALL(AppendDuplicateNames());
  ZORListValZORString enumNames;
  ZORListValZORUnicodeString texts;
  QELFEA_CALL(ReadEnumStrings(enumNames, texts));
  bool needCombo = false, needSubBcUI = false;
  QELFEA_CALL(ComputeWidgetVisibility(needCombo, needSubBcUI, _firstAttributes, _subAttributes,
                                      _subExclAttributes));
  DropUnknownChoices(enumNames, texts);

  ZORString layout;
  // A key found nowhere also gives S_OK, with the text still empty, and then the layout is
  // vertical.
  if (SUCCEEDED(GetRSCResourceValue(_spBasicComponent, "HorizontalLayout", layout)))
    _horizontalLayout = layout == "TRUE" || layout == "T";

  // Must precede the reset of the rows: it clears the old data frame's row, whose number is valid
  // only in the old table.
  ClearDataFrame();
  SetLines({});
  // One row more than there are choices, as row 0 is the combo's.
  ResetCallbackRows(_firstAttributes.Size() + 1);
  SetCellSpacing(needCombo ? GetDefaultCellSpacing() : 0);

  // The combo alone stretches column 1; beside a container in horizontal layout, column 2
  // stretches instead. Without a combo no column gets a weight here.
  int weightedColumn = -1;
  if (needCombo) {
    QELFEA_CALL(BuildCombo(enumNames, texts));
    weightedColumn = 1;
  } else {
    QELFEA_CALL(SelectSingleChoice(enumNames));
  }
  _selectionIndex = -1;
  if (needSubBcUI) {
    BuildContainer();
    if (_horizontalLayout && _pValuesCombo) weightedColumn = 2;
  }
  if (weightedColumn >= 0) SetColumnWeight(weightedColumn, 1.0f);
  QELFEA_CALL(UpdateFrame(ZORListValZORString()));
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::BuildCombo(const ZORListValZORString& iEnumNames,
                                              const ZORListValZORUnicodeString& iTexts) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::BuildCombo");
  ZORVidLayGrid* pParent = this;
  // With custom spacing, label and combo sit in a grid of their own, whose spacing is independent
  // of the frame's; otherwise they are placed in the frame directly.
  if (QELFeaModelerUIServices::GetCustomSpacingFlag()) {
    pParent = new ZORVidLayGrid(this, "ComboGrid");
    SetConstraints(pParent, Cell(0, 0, 1, 1, 1, 1, 1, 0));
    pParent->SetCellSpacing(4);
  }
  _pValuesLabel =
      QELFeaVidWidgetFactory::CreateLabel(pParent, "ValuesLabel", Cell(0, 0, 1, 1, 1, 0, 1, 1));
  _pValuesCombo =
      QELFeaVidWidgetFactory::CreateComboBox(pParent, "ValuesCombo", Cell(1, 0, 1, 1, 1, 0, 1, 1));
  QELFEA_CALL(AppendValuesAttributeToMap());
  if (_pValuesCombo) {
    std::vector<int> positions;
    // Lines follow the order of the shown choices and not the enumeration. Of A, B, C, D with B
    // and D shown, the lines are B and D and the positions 2 and 4. DropUnknownChoices has run
    // before, so each position has a text.
    for (int k = 1; k <= _firstAttributes.Size(); ++k) {
      const int position = iEnumNames.Locate(_firstAttributes[k]);
      _pValuesCombo->AddLine(iTexts[position]);
      positions.push_back(position);
    }
    SetLines(std::move(positions));
    _impl->rows.Connect(0, ValueChangedKind, _pValuesCombo, _pValuesCombo->GetSelectNotification(),
                        QELFeaHandlerOf(this, &QELFeaBCDataSwitcherFrame::OnComboValueChanged));
  }
  if (_pValuesLabel) {
    ZORUnicodeString label;
    (void)GetResourceValue(ZORISpecObject_var(_spBasicComponent), GetValuesString() + ".Label",
                           ZORUnicodeString(), label);
    _pValuesLabel->SetTitle(label);
    _pValuesLabel->SetVerticalAlignment(1);
    // Without a text the label is hidden and also gives up its place in the layout.
    if (label.IsEmpty()) {
      _pValuesLabel->SetVisibleFlag(0);
      _pValuesLabel->SetLayoutWhenUnvisibleFlag(0);
    }
  }
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::SelectSingleChoice(const ZORListValZORString& iEnumNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::SelectSingleChoice");
  int current = 0;
  QELFEA_CALL(GetCurrentDataSelection(current));
  int target = current;
  if (_firstAttributes.Size() == 1) target = iEnumNames.Locate(_firstAttributes[1]);
  if (target != current) _spBasicComponent->SetIntegerValue(target, GetValuesString());
  SetLines({target});
  return S_OK;
}

// Keeps the vector and both maps in step, so the lines should be changed only here. The positions
// 2 and 4 give 2 to 0 and 4 to 1 in one map, the reverse in the other; an empty list clears all
// three.
void QELFeaBCDataSwitcherFrame::SetLines(std::vector<int> iPositions) {
  _impl->linePositions = std::move(iPositions);
  _enumToComboMapping.Clear(kBuckets, kLoad);
  _comboToEnumMapping.Clear(kBuckets, kLoad);
  for (size_t line = 0; line < _impl->linePositions.size(); ++line) {
    _enumToComboMapping.Put(_impl->linePositions[line], static_cast<int>(line));
    _comboToEnumMapping.Put(static_cast<int>(line), _impl->linePositions[line]);
  }
}

void QELFeaBCDataSwitcherFrame::BuildContainer() {
  // Label and combo fill columns 0 and 1, so the container goes to column 2 in horizontal layout,
  // or to row 1 across both columns in vertical layout. Without a combo it takes the first cell.
  const bool withCombo = _pValuesCombo != nullptr;
  _pContainerFrame = new ZORVidLayGrid(this, "ContainerFrame");
  if (_horizontalLayout)
    SetConstraints(_pContainerFrame, Cell(withCombo ? 2 : 0, 0, 1, 1, 1, 1, 1, 1));
  else
    SetConstraints(_pContainerFrame, Cell(0, withCombo ? 1 : 0, withCombo ? 2 : 1, 1, 1, 1, 1, 1));
  const bool spaced = withCombo && !_horizontalLayout && !DisableGroupBox();
  _pContainerFrame->SetCellSpacing(spaced ? GetDefaultCellSpacing() : 0);
}

HRESULT QELFeaBCDataSwitcherFrame::AppendValuesAttributeToMap() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::AppendValuesAttributeToMap");
  if (_pValuesCombo) QELFEA_CALL(AppendWidgetToMap(GetValuesString(), _pValuesCombo));
  if (_pValuesLabel) QELFEA_CALL(AppendWidgetToMap(GetValuesString(), _pValuesLabel));
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::GetRSCResourceValue(const ZORISamBasicComponent_var& ispBC,
                                                       const ZORString& iKey, ZORString& oValue) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::GetRSCResourceValue");
  QELFEA_CHECK(ispBC != NULL_var);
  ZORISpecObject_var spBcSpecObj(ispBC);
  QELFEA_CHECK(spBcSpecObj != NULL_var);
  ZORISpecObject_var spBCRef = spBcSpecObj->GetReferenceObject();
  QELFEA_CHECK(spBCRef != NULL_var);
  const ZORString refName = spBCRef->GetName().ConvertToString();
  // Looks a key up in the resource catalog of one owner. The catalog's name is derived from that
  // of the owner's text catalog by replacing "NLS" with "RSC"; an owner without a catalog counts
  // as not found.
  auto lookUp = [&](ZORBaseUnknown* ipOwner, const ZORString& iPrefix) {
    ZORString catalog;
    ZORSpecResourceFile(ipOwner, catalog);
    if (catalog.IsEmpty()) return false;
    std::string rsc = catalog.str();
    ReplaceAll(rsc, "NLS", "RSC");
    return ZORRscCatalog::BuildResource(ZORString(rsc), iPrefix + iKey, oValue) != 0;
  };
  ZORISpecObject_var spEntity;
  // The more specific key wins: entity, component and key name are tried first, then component and
  // key name alone.
  if (SUCCEEDED(ispBC->GetDefinedEntity(spEntity)) && spEntity) {
    // An entity without a reference object has no key of its own here.
    if (ZORISpecObject_var spEntityRef = spEntity->GetReferenceObject();
        spEntityRef &&
        lookUp(spEntity, spEntityRef->GetName().ConvertToString() + "." + refName + "."))
      return S_OK;
  }
  lookUp(spBcSpecObj, refName + ".");
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Updating

HRESULT QELFeaBCDataSwitcherFrame::GetCurrentDataSelection(int& oValue) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::GetCurrentDataSelection");
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  QELFEA_CALL(_spBasicComponent->GetIntegerValue(oValue, GetValuesString()));
  return S_OK;
}

int QELFeaBCDataSwitcherFrame::GetCurrentSelectionIndex() const {
  // Without a combo there is no widget to ask, so the frame remembers the line itself: 0 when
  // filled, -1 when nothing is shown.
  return _pValuesCombo ? _pValuesCombo->GetSelect() : _selectionIndex;
}

HRESULT QELFeaBCDataSwitcherFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::UpdateFrame");
  // Read before SetSelect moves the combo, since the comparison below needs the line shown until
  // now.
  const int shown = GetCurrentSelectionIndex();
  int curValue = 0;
  QELFEA_CALL(GetCurrentDataSelection(curValue));
  const int newSelection = _impl->LineOf(curValue);
  // The active choice is not listed (the owner shows other choices): no line, no data.
  if (!QELFEA_TRY_CHECK(newSelection >= 0)) return ShowNoChoice();
  if (_pValuesCombo && newSelection != shown) _pValuesCombo->SetSelect(newSelection);
  // Each write of the choice makes a new data object, even when the line ends where it was.
  if (_pContainerFrame) {
    bool dataChanged = false;
    QELFEA_CALL(HasDataChanged(dataChanged));
    if (newSelection != shown || dataChanged) QELFEA_CALL(UpdateSwitcherContents(newSelection));
  }
  ZORVidLayGrid* pDataFrame = GetDataFrame();
  if (QELIFeaFeatureEditingFrame_var spEditFrame(pDataFrame); NULL_var != spEditFrame) {
    ZORListValZORString firstNames;
    std::vector<ZORListValZORString> subNamesOf;
    QELFeaAttributePath::ParseNames(iAttrNames, firstNames, subNamesOf);
    const ZORString& frameName = pDataFrame->GetName();
    // The last five characters of the frame's name are cut off, so a name of 12 characters keeps
    // its first 7. The max keeps the length from going negative, so a name shorter than five gives
    // an empty text.
    const ZORString dataName = frameName.SubString(0, std::max(0, frameName.GetLengthInChar() - 5));
    // Locate counts from 1 and gives 0 for not found, while the vector counts from 0, hence at -
    // 1. A data frame that is not named gets an empty list.
    const int at = firstNames.Locate(dataName);
    spEditFrame->UpdateFrame(at ? subNamesOf[at - 1] : ZORListValZORString());
  }
  SetWidgetsState();
  return S_OK;
}

// Replaces the data frame in a fixed order: the new frame is created, connected and mapped, the
// old one hidden, its commands deleted, the new one shown, and only then is the old one destroyed
// and the new one recorded. Until that last step GetDataFrame returns the old frame.
HRESULT QELFeaBCDataSwitcherFrame::UpdateSwitcherContents(int iNewSelection) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::UpdateSwitcherContents");
  QELFEA_CHECK(NULL_var != _spBasicComponent);
  QELFEA_CHECK(NULL != _pContainerFrame);
  QELFEA_CHECK(iNewSelection >= 0);
  if (_pValuesCombo) {
    const int numSelections = _pValuesCombo->GetLineCount();
    QELFEA_CHECK(iNewSelection < numSelections);
  }
  (void)ClearCallbackData(iNewSelection + 1);
  ZORISpecObject_var spData;
  QELFEA_CALL(QELFeaObjectAccess(_spBasicComponent).GetSpecObject("Data", spData));

  ZORVidLayGrid* pDataFrame = nullptr;
  ZORStateCommand* pCommand = nullptr;
  // A line past the shown choices (no choice shown at all) gets no data frame.
  if (spData && QELFEA_TRY_CHECK(iNewSelection < _firstAttributes.Size()))
    GetDataObjectFrame(spData, iNewSelection + 1, pDataFrame, pCommand);
  if (pDataFrame) {
    // This row was emptied above, so no earlier callback of the same choice remains beside the new
    // ones.
    ConnectDataFrame(pDataFrame, iNewSelection);
    QELFEA_CALL(MapWidgets(pDataFrame, _firstAttributes[iNewSelection + 1]));
    // The new frame's widgets have just joined the map, so the read-only state in force must be
    // applied to them too.
    QELFEA_CALL(ReApplyReadOnlyState());
  } else {
    // The previous data frame goes below: the map lets go of it first.
    QELFEA_CALL(MapWidgets(nullptr, ZORString()));
  }
  // The previous data frame is hidden before its command (when it had one) goes.
  ZORVidLayGrid* pOldFrame = GetDataFrame();
  if (pOldFrame && pOldFrame != pDataFrame) pOldFrame->SetVisibleFlag(0);
  // Deleting the old command may take its frame with it; this is why the old frame is asked for
  // again below and pOldFrame is not used any more.
  ReplaceStateCommands(pCommand, pDataFrame);
  ShowDataFrame(pDataFrame, spData);
  if (ZORVidLayGrid* pStill = GetDataFrame(); pStill && pStill != pDataFrame)
    pStill->RequestDelayedDestruction();
  // The old frame's callbacks are dropped when they sit in another row. In the same row they were
  // cleared at the start, and clearing it now would cut the new frame's callbacks.
  if (_impl->dataRow != iNewSelection + 1) _impl->DropDataRow();
  _impl->dataRow = pDataFrame ? iNewSelection + 1 : -1;
  _dataFrame = pDataFrame;
  // Remembers which data object the frame stands for; HasDataChanged compares with it.
  _shownData = spData ? spData->GetImpl() : nullptr;
  if (!_pValuesCombo) _selectionIndex = 0;
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherFrame::HasDataChanged(bool& oChanged) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::HasDataChanged");
  ZORISpecObject_var spData;
  QELFEA_CALL(QELFeaObjectAccess(_spBasicComponent).GetSpecObject("Data", spData));
  // Compares identities, not contents: a new object counts as a change even with equal values, and
  // no data before and after counts as none.
  oChanged = _shownData.Peek() != (spData ? spData->GetImpl() : nullptr);
  return S_OK;
}

// Builds the map anew instead of removing single entries: combo and label go back in, then the
// data frame under the name of its choice. With a null frame this makes the map let go of the old
// one.
HRESULT QELFeaBCDataSwitcherFrame::MapWidgets(ZORVidLayGrid* ipDataFrame,
                                              const ZORString& iChoice) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::MapWidgets");
  QELFEA_CALL(ClearWidgetMap());
  QELFEA_CALL(AppendValuesAttributeToMap());
  if (ipDataFrame) QELFEA_CALL(AppendWidgetToMap(iChoice, ipDataFrame));
  return S_OK;
}

void QELFeaBCDataSwitcherFrame::GetDataObjectFrame(const ZORISpecObject_var& ispData, int iChoice,
                                                   ZORVidLayGrid*& oFrame,
                                                   ZORStateCommand*& oCommand) {
  QELIFeaUIProvider_var spProvider(ispData);
  // Data without a UI provider leaves both outputs as they are, so the caller must set them to
  // null beforehand. iChoice counts from 1.
  if (NULL_var == spProvider) return;
  QELFeaNestedFrame nested;
  QELFeaAskNestedFrame(spProvider, GetResourceFile(), this, _pContainerFrame,
                       ispData->GetName().ConvertToString(), _subAttributes[iChoice],
                       _subExclAttributes[iChoice], nullptr, nested);
  oFrame = nested.frame;
  oCommand = nested.command;
}

void QELFeaBCDataSwitcherFrame::ConnectDataFrame(ZORVidLayGrid* ipFrame, int iNewSelection) {
  QELIFeaFeatureEditingFrame_var spEditFrame(ipFrame);
  if (NULL_var == spEditFrame) return;
  const int row = iNewSelection + 1;
  // The line number travels inside the pointer-sized callback data; nothing is allocated, so
  // nothing has to be freed.
  auto* data = reinterpret_cast<ZORCallbackData>(static_cast<std::intptr_t>(iNewSelection));
  QELFeaCallbackRows& rows = _impl->rows;
  rows.Connect(row, FocusInKind, ipFrame, spEditFrame->GetFocusInNotification(),
               QELFeaHandlerOf(this, &QELFeaBCDataSwitcherFrame::OnComponentFocusIn), data);
  rows.Connect(row, FocusOutKind, ipFrame, spEditFrame->GetFocusOutNotification(),
               QELFeaHandlerOf(this, &QELFeaBCDataSwitcherFrame::OnComponentFocusOut), data);
  rows.Connect(row, ValueChangedKind, ipFrame, spEditFrame->GetValueChangedNotification(),
               QELFeaHandlerOf(this, &QELFeaBCDataSwitcherFrame::OnComponentValueChanged), data);
}

// Disables the old sub-commands before deleting them, then registers the new ones. Only a command
// that came along with the frame also enters the deletion list; commands found in the frame's own
// list are registered but left out of it.
void QELFeaBCDataSwitcherFrame::ReplaceStateCommands(ZORStateCommand* ipCommand,
                                                     ZORVidLayGrid* ipFrame) {
  DisableAttributeStateCommands();
  DeleteAttributeStateCommands();
  (void)DeleteCommandsInDeletionList();
  if (ipCommand) {
    (void)AppendAttributeStateCommand(ipCommand);
    (void)AppendCommandToDeletionList(ipCommand);
    return;
  }
  QELIFeaFeatureEditingFrame_var spEditFrame(ipFrame);
  if (NULL_var == spEditFrame) return;
  ZORListPtrZORBaseUnknown commands;
  spEditFrame->GetAttributeStateCommands(commands);
  for (ZORBaseUnknown* pCommand : commands)
    (void)AppendAttributeStateCommand(ZORCast<ZORStateCommand>(pCommand));
}

void QELFeaBCDataSwitcherFrame::ShowDataFrame(ZORVidLayGrid* ipFrame,
                                              const ZORISpecObject_var& ispData) {
  if (!ipFrame) {
    // With no data frame the whole container is hidden, so that no empty area stays behind.
    if (_pGroupBox) _pGroupBox->SetVisibleFlag(0);
    _pContainerFrame->SetVisibleFlag(0);
    return;
  }
  _pContainerFrame->SetConstraints(ipFrame, Cell(0, 0, 1, 1, 1, 1, 1, 1));
  if (_horizontalLayout) ipFrame->SetCellSpacing(0);
  if (_pGroupBox) {
    ZORUnicodeString label;
    (void)GetResourceValue(ispData, "Label", ZORUnicodeString(), label);
    _pGroupBox->SetTitle(label);
    _pGroupBox->SetVisibleFlag(1);
  }
  _pContainerFrame->SetVisibleFlag(1);
}

HRESULT QELFeaBCDataSwitcherFrame::ShowNoChoice() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::ShowNoChoice");
  if (_pValuesCombo) _pValuesCombo->SetSelect(-1);
  // Nothing is shown: the next listed choice is a change, whatever line it is.
  _selectionIndex = -1;
  if (_pContainerFrame) {
    // Deleting the data command below may destroy the data frame at once.
    QELFEA_CALL(MapWidgets(nullptr, ZORString()));
    ReplaceStateCommands(nullptr, nullptr);
    // Needed after the commands are gone, for a data frame that had no command to take it along;
    // it also forgets the data object.
    ClearDataFrame();
    ShowDataFrame(nullptr, ZORISpecObject_var());
  }
  SetWidgetsState();
  return S_OK;
}

// The map lets go of the frame before its destruction is requested. Row and records are cleared
// even if the frame is already gone, and with no data remembered, any data object counts as a
// change at the next update.
void QELFeaBCDataSwitcherFrame::ClearDataFrame() {
  if (ZORVidLayGrid* pFrame = GetDataFrame()) {
    QELFEA_TRY_CALL(MapWidgets(nullptr, ZORString()));
    pFrame->RequestDelayedDestruction();
  }
  _impl->DropDataRow();
  _dataFrame = nullptr;
  _shownData = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

void QELFeaBCDataSwitcherFrame::OnComboValueChanged(ZORCommand* ipSender,
                                                    ZORNotification* ipNotification,
                                                    ZORCallbackData iData) {
  ComboValueChangedAdp(ipSender, ipNotification, iData);
}

void QELFeaBCDataSwitcherFrame::ComboValueChangedAdp(ZORCommand*, ZORNotification*,
                                                     ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::ComboValueChangedAdp");
  QELFEA_HANDLER_CHECK(NULL != _pValuesCombo);
  const int newSelection = _pValuesCombo->GetSelect();
  const int newValue = _impl->PositionOf(newSelection);
  QELFEA_HANDLER_CHECK(newValue != 0);
  int curValue = 0;
  // Picking the active choice again does nothing: no write, no new data frame, no notification.
  if (FAILED(GetCurrentDataSelection(curValue)) || newValue == curValue) return;
  // The write comes first because it makes the new data object that UpdateSwitcherContents then
  // reads.
  QELFEA_HANDLER_CALL(_spBasicComponent->SetIntegerValue(newValue));
  if (_pContainerFrame) {
    QELFEA_HANDLER_CALL(UpdateSwitcherContents(newSelection));
    _pContainerFrame->UpdateLayout();
  }
  QELFEA_HANDLER_CALL(SetWidgetsState());
  ZORCommand* pFather = GetFather();
  // Sent after the data frame has been replaced, so a receiver asking for the sub-commands gets
  // the new ones.
  QELFEA_HANDLER_CALL(
      PackageAndSendNotification(pFather, GetValueChangedNotification(), _pValuesCombo));
  QELFEA_TRY_CALL(
      PackageAndSendNotification(pFather, GetReloadResourcesNotification(), _pValuesCombo));
}

// The enumeration's name is added whenever the call concerns the whole frame, so combo and label
// follow along: with an empty list, or with exactly the visible attributes. Any other list is used
// as given. With B visible, an empty list becomes B and the enumeration's name.
HRESULT QELFeaBCDataSwitcherFrame::SetReadOnlyState(unsigned char iReadOnly,
                                                    const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::SetReadOnlyState");
  const ZORListValZORString& visible = GetVisibleAttributeNames();
  ZORListValZORString names = iAttrNames;
  if (iAttrNames.IsEmpty() && visible.IsEmpty()) {
    QELFEA_CALL(GetOrderedListOfAllAttributes(names));
  } else if (iAttrNames.IsEmpty()) {
    names = visible;
    names.Append(GetValuesString());
  } else if (iAttrNames == visible) {
    names.Append(GetValuesString());
  }
  QELFEA_CALL(SetSpecifiedReadOnlyAttributes(iReadOnly, names));
  return S_OK;
}

void QELFeaBCDataSwitcherFrame::OnComponentFocusIn(ZORCommand*, ZORNotification* ipNotification,
                                                   ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::OnComponentFocusIn");
  RelayToFather(GetFocusInNotification(), ipNotification);
}

void QELFeaBCDataSwitcherFrame::OnComponentFocusOut(ZORCommand*, ZORNotification* ipNotification,
                                                    ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::OnComponentFocusOut");
  RelayToFather(GetFocusOutNotification(), ipNotification);
}

void QELFeaBCDataSwitcherFrame::OnComponentValueChanged(ZORCommand*,
                                                        ZORNotification* ipNotification,
                                                        ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::OnComponentValueChanged");
  // The widgets are refreshed before the father hears of the change; if that fails, the
  // notification is not passed on.
  if (FAILED(QELFEA_TRY_CALL(SetWidgetsState()))) return;
  RelayToFather(GetValueChangedNotification(), ipNotification);
}

// Row -1 means the whole table, which then has no rows left; any other number empties that one row
// and keeps the table's size.
HRESULT QELFeaBCDataSwitcherFrame::ClearCallbackData(int iRow) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherFrame::ClearCallbackData");
  if (iRow == -1)
    ResetCallbackRows(0);
  else
    _impl->rows.Clear(iRow);
  return S_OK;
}

void QELFeaBCDataSwitcherFrame::ResetCallbackRows(int iCount) {
  _impl->rows.Reset(iCount);
  // The slot count is read back from the table, so it must be refreshed after each change of size.
  _nbCallbackSlots = _impl->rows.Size();
}
