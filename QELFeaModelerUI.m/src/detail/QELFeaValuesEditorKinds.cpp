// The values frame's editor kinds: per editor form, the creation of a row's widgets, its reload
// from the component, the value an edit asks to write and the narrowing of its sub-items.
#include "QELFeaValuesEditorKinds.h"

#include <cstdint>
#include <utility>

#include "QELFeaBaseEditFrame.h"
#include "QELFeaMeasureAction.h"
#include "QELFeaModelerUIServices.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORCommand.h"
#include "ZORDialog.h"

using Row = QELFeaValuesRow;
using Site = QELFeaValuesFrameSite;
using Place = QELFeaValuesPlace;
using Edit = QELFeaValuesEdit;
using Event = QELFeaValuesEvent;

namespace {

// Decides how a literal's edit reaches the component. With formulas shown, ReadLiteral hands over
// the value to be written; without them, CreateLiteral binds the literal to the parameter and
// ReadLiteral merely reports that it changed.
bool FormulasShown() {
  return ZORSwitches::Read().formulas;
}

// Connects a notification of ipSender to the frame's handler of iEvent, the row's number as
// client data; answers the cookie (0 when nothing was connected).
int Connect(Site& ioSite, Row& ioRow, ZORCommand* ipSender, ZORNotification* ipNotification,
            Event iEvent) {
  // The row number itself travels in the pointer-sized client data, so the callback holds no
  // pointer to the row. The step through intptr_t widens the int before it becomes a pointer type.
  return ioRow.connections.Connect(
      ipSender, ipNotification, ioSite.Handler(iEvent),
      reinterpret_cast<ZORCallbackData>(static_cast<std::intptr_t>(ioRow.number)));
}

// The focus-in, focus-out and value-changed callbacks of an editing widget.
void ConnectEditor(Site& ioSite, Row& ioRow, ZORCommand* ipEditor, ZORNotification* ipFocusIn,
                   ZORNotification* ipFocusOut, ZORNotification* ipModify, Event iChanged) {
  // The cookies are kept per purpose so that a single callback can be told from the others. An
  // editor fills slot 0 of valueChangedCookies; slot 1 is for the second button of a radio pair.
  ioRow.focusInCookie = Connect(ioSite, ioRow, ipEditor, ipFocusIn, Event::FocusIn);
  ioRow.focusOutCookie = Connect(ioSite, ioRow, ipEditor, ipFocusOut, Event::FocusOut);
  ioRow.valueChangedCookies[0] = Connect(ioSite, ioRow, ipEditor, ipModify, iChanged);
}

// A widget the row placed: deleted when the row's creation fails.
template <class W>
W* Placed(Row& ioRow, W* ipWidget) {
  // The pointer is handed back unchanged, null included, so callers test it after it has been
  // recorded.
  ioRow.placed.Add(ipWidget);
  return ipWidget;
}

using QELFeaValuesEditorKinds::Cell;

// The cell of a check box, a radio frame or a nested frame: the label's and the editor's.
int BoxSpan(const Place& iPlace) {
  // The span matches the columns of CreateLabelCell: label 0 and editor 1 make two, while label 0,
  // spacer 1 and editor 2 make three. A box row therefore covers the same width as its neighbours.
  return iPlace.optionalValue ? 3 : 2;
}

// The label of an editor row in column 0 and, for an optional value, a spacer in column 1;
// oEditorColumn is where the editor goes. Null when the label cannot be created.
QELFeaVidLabel* CreateLabelCell(Site& ioSite, Row& ioRow, const Place& iPlace, int& oEditorColumn) {
  QELFeaVidLabel* pLabel =
      Placed(ioRow, QELFeaVidWidgetFactory::CreateLabel(iPlace.parent, ioRow.name + "Label",
                                                        Cell(0, iPlace.y, 1, 1, 1, 0, 1, 0)));
  oEditorColumn = 1;
  // The spacer is skipped when the label failed, since the callers give up on a null label. They
  // must place the editor with oEditorColumn, which is 2 behind a spacer and 1 otherwise.
  if (pLabel && iPlace.optionalValue) {
    auto* pSpacer = Placed(ioRow, new ZORVidSpacer(iPlace.parent, ioRow.name + "Spacer"));
    pSpacer->SetMinimumDimensions(static_cast<float>(ioSite.CellSpacing()), 1.0f);
    iPlace.parent->SetConstraints(pSpacer, Cell(1, iPlace.y, 1, 1, 1, 0, 1, 0));
    oEditorColumn = 2;
  }
  return pLabel;
}

// Positions of iNames in the enumeration (all positions for an empty list).
HRESULT ResolveEnumPositions(ZORIEnumere* ipEnum, const ZORListValZORString& iNames,
                             ZORRawCollint& oPositions) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::ResolveEnumPositions");
  oPositions.RemoveAll();
  QELFEA_CHECK(NULL != ipEnum);
  // An empty list means no restriction rather than no lines. An enumeration with three texts then
  // gives the positions 1, 2, 3.
  if (iNames.IsEmpty()) {
    for (int k = 1; k <= ipEnum->GetValueTexts().Size(); ++k) oPositions.Append(k);
    return S_OK;
  }
  // The result follows the order of the names, not that of the enumeration: naming the third value
  // and then the first gives 3, 1. An unknown name ends the loop with the positions found so far
  // still in oPositions, so a caller that must keep its old list passes a separate one.
  for (const ZORString& name : iNames) {
    const int locate = ipEnum->LocateName(name);
    QELFEA_CHECK(locate > 0);
    oPositions.Append(locate);
  }
  return S_OK;
}

HRESULT FillCombo(ZORVidCtlComboBox* ipCombo, ZORIEnumere* ipEnum,
                  const ZORRawCollint& iPositions) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::FillCombo");
  QELFEA_CHECK(NULL != ipCombo);
  QELFEA_CHECK(NULL != ipEnum);
  const ZORListValZORUnicodeString& texts = ipEnum->GetValueTexts();
  for (int position : iPositions) {
    QELFEA_CHECK(position >= 1 && position <= texts.Size());
    ipCombo->AddLine(texts[position], ZORString(), -1, 0);
  }
  return S_OK;
}

// Selects the line whose enumeration position is iValue (none when no line has it).
void SelectEnumLine(ZORVidCtlComboBox* ipCombo, const ZORRawCollint& iPositions, int iValue) {
  ipCombo->SetSelect(iPositions.Locate(iValue) - 1);
}

// Table entry for the forms without sub-items to narrow. It leaves the row untouched and answers
// with a code that tells "not applicable" from a failed narrowing.
HRESULT NotNarrowable(Row&, const ZORBaseUnknown_var&, const ZORString&, const ZORListValZORString&,
                      QELFeaObjectAccess&) {
  return E_NOTIMPL;
}

// Builds an edit with an action and a value, the other fields keeping their defaults. The boolean
// readers cast to unsigned char before calling, which is the type BooleanValue reads and writes.
Edit WriteValue(Edit::Action iAction, decltype(Edit::value) iValue) {
  Edit edit;
  edit.action = iAction;
  edit.value = std::move(iValue);
  return edit;
}

// ---- Literal (double)

// The line editor inside a length literal answers to "Editor" for recorded scenarios.
void NameLineEditor(QELFeaVidLiteral* ipLiteral) {
  // The line editor is reached through the embedded literal and its grid, as the first item the
  // row iterator gives. Each step tolerates a null from the one before, so the checks can all wait
  // until the end.
  auto* pEmbedded = dynamic_cast<QELExsVidLiteral*>(ipLiteral->GetEmbededWidget());
  ZORVidLayGrid* pEmbeddedGrid = pEmbedded ? pEmbedded->GetEmbeddedGrid() : nullptr;
  ZORVar<ZORVidLayGridRowIterator> spRowIter;
  if (pEmbeddedGrid)
    spRowIter = ZORVar<ZORVidLayGridRowIterator>::Adopt(pEmbeddedGrid->GetRowIterator());
  // The checks stop at the first missing link. A failure here leaves the literal unnamed but does
  // not fail the creation of the row.
  if (QELFEA_TRY_CHECK(pEmbedded != NULL) && QELFEA_TRY_CHECK(pEmbeddedGrid != NULL) &&
      QELFEA_TRY_CHECK(spRowIter != NULL_var))
    if (auto* pLineEditor = dynamic_cast<ZORVidCtlLineEditor*>(spRowIter->Next()))
      pLineEditor->SetName("Editor");
}

// A length literal offers the measurement in its menu.
void AddMeasureAction(Site& ioSite, Row& ioRow, QELFeaVidLiteral* ipLiteral,
                      ZORINveParm_var& ioParm) {
  ZORISpecObject_var spSpecObject = ioSite.SpecObject();
  auto* pAction = new QELFeaMeasureAction(ioParm, spSpecObject);
  ipLiteral->AppendCustomMenuItem(pAction);
  ioRow.measure = ZORVar<ZORVidAction>::Adopt(pAction);  // the creation reference
  if (ZORSwitches::Read().editorNames) NameLineEditor(ipLiteral);
}

// Builds the row of a double value, which must be a parameter with a type. The literal sits in
// column 1 with or without a label, and the parameter serves three purposes: it may be bound to
// the literal, it is given to the measurement of a length, and it is watched for changes.
HRESULT CreateLiteral(Site& ioSite, Row& ioRow, const ZORBaseUnknown_var& iValue,
                      const Place& iPlace) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::CreateLiteral");
  ZORINveParm_var spParm(iValue);
  QELFEA_CHECK(NULL_var != spParm);
  ZORINveType_var spType = spParm->GetType();
  QELFEA_CHECK(NULL_var != spType);
  ZORString magnitude = spType->GetName();
  // The type name doubles as the literal's magnitude, except that a plain "Real" is passed as
  // "DIMENSIONLESS". Other type names go through unchanged.
  if (magnitude == "Real") magnitude = "DIMENSIONLESS";

  ZORVidLayGrid* const parent = iPlace.parent;
  QELFEA_CHECK(NULL != parent);
  QELFeaVidLabel* pLabel = nullptr;
  // An optional value gets no label here, just a spacer of the frame's cell spacing in column 0.
  // pLabel then stays null, which is why the title is set under a test further down.
  if (!iPlace.optionalValue) {
    pLabel = Placed(ioRow, QELFeaVidWidgetFactory::CreateLabel(
                               parent, ioRow.name + "Label", Cell(0, iPlace.y, 1, 1, 1, 0, 1, 0)));
    QELFEA_CHECK(NULL != pLabel);
  } else {
    auto* pSpacer = Placed(ioRow, new ZORVidSpacer(parent, ioRow.name + "Spacer"));
    pSpacer->SetMinimumDimensions(static_cast<float>(ioSite.CellSpacing()), 0.0f);
    parent->SetConstraints(pSpacer, Cell(0, iPlace.y, 1, 1, 1, 1, 0, 0));
  }

  auto* pLiteral =
      Placed(ioRow, new QELFeaVidLiteral(parent, ioRow.name + "Editor", magnitude, FALSE, 0.0));
  QELFEA_CALL(pLiteral->SetConstraints(Cell(1, iPlace.y, 1, 1, 1, 1, 1, 0)));
  // Gives the last column the spare width. The test on the column count keeps an empty grid from
  // being asked for column -1.
  if (iPlace.optionalValue && parent->GetNumberOfColumns() > 0)
    parent->SetColumnWeight(parent->GetNumberOfColumns() - 1, 1.0f);
  // Unless formulas are shown, the literal edits the parameter itself.
  ioRow.bound = !FormulasShown();
  // Binding comes before the callbacks are connected and the watch is started, so setting the
  // parameter cannot reach the row's handlers as if it were a user's edit.
  if (ioRow.bound) QELFEA_CALL(pLiteral->SetNveParm(spParm));

  ConnectEditor(ioSite, ioRow, pLiteral, pLiteral->GetFocusInNotification(),
                pLiteral->GetExitEditModeNotification(), pLiteral->GetModifyFeatureNotification(),
                Event::DoubleChanged);
  if (pLabel) {
    pLabel->SetTitle(ioSite.Text(ioRow.name + ".Label"));
    ioRow.mapped.push_back(pLabel);
  }
  if (QELFeaModelerUIServices::IsSharpTypeALength(ZORUnicodeString(magnitude)))
    AddMeasureAction(ioSite, ioRow, pLiteral, spParm);
  ioRow.mapped.push_back(pLiteral);
  ioRow.widget = pLiteral;
  // Followed bound or not: the literal then shows every stored value, a measured one included.
  ioRow.watch.Start(spParm, ioSite.ParameterListener(ioRow.number));
  return S_OK;
}

HRESULT ReloadLiteral(Row& ioRow, const ZORListValZORString&, QELFeaObjectAccess& ioAccess) {
  double value = 0.0;
  // A row of another type or an unreadable attribute keeps what the literal shows, and the reload
  // still succeeds.
  if (ioRow.type == tk_double && SUCCEEDED(ioAccess.GetDouble(ioRow.name, value, 0)))
    static_cast<QELFeaVidLiteral*>(ioRow.widget)->SetValue(value);
  return S_OK;
}

Edit ReadLiteral(Row& ioRow, ZORCommand* ipSender) {
  if (FormulasShown())
    return WriteValue(Edit::Write, static_cast<QELFeaVidLiteral*>(ipSender)->GetValue());
  // The bound literal wrote the parameter itself; report only an edit that changed it.
  if (ioRow.watch.IsOn() && !std::exchange(ioRow.parmChanged, false)) return Edit{};
  // The 0.0 merely fills the field. The edited value is already in the parameter, and the Report
  // action stands for that.
  return WriteValue(Edit::Report, 0.0);
}

// ---- Check box (boolean)

HRESULT CreateCheckBox(Site& ioSite, Row& ioRow, const ZORBaseUnknown_var&, const Place& iPlace) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::CreateCheckBox");
  QELFEA_CHECK(NULL != iPlace.parent);
  QELFeaVidCheckBox* pCheckBox = Placed(
      ioRow,
      QELFeaVidWidgetFactory::CreateCheckBox(iPlace.parent, ioRow.name + "Button",
                                             Cell(0, iPlace.y, BoxSpan(iPlace), 1, 1, 1, 1, 0)));
  QELFEA_CHECK(NULL != pCheckBox);
  pCheckBox->GetButton()->SetTitle(ioSite.Text(ioRow.name + ".Label"));
  // The notification belongs to the inner button, but the sender given is the check box itself.
  // ReadCheckBox relies on this when it casts its sender to QELFeaVidCheckBox.
  ioRow.valueChangedCookies[0] =
      Connect(ioSite, ioRow, pCheckBox, pCheckBox->GetButton()->GetClickNotification(),
              Event::BooleanChanged);
  ioRow.mapped.push_back(pCheckBox);
  ioRow.widget = pCheckBox;
  return S_OK;
}

HRESULT ReloadCheckBox(Row& ioRow, const ZORListValZORString&, QELFeaObjectAccess& ioAccess) {
  unsigned char value = FALSE;
  // An unreadable attribute leaves the check mark as it is instead of showing FALSE.
  if (SUCCEEDED(ioAccess.GetBoolean(ioRow.name, value, 0)))
    static_cast<QELFeaVidCheckBox*>(ioRow.widget)->GetButton()->SetCheckState(value ? 1 : 0);
  return S_OK;
}

Edit ReadCheckBox(Row&, ZORCommand* ipSender) {
  // The state is reduced to a bool first, so that exactly TRUE or FALSE is written whatever
  // nonzero state the button gives.
  const bool checked = static_cast<QELFeaVidCheckBox*>(ipSender)->GetButton()->GetCheckState();
  return WriteValue(Edit::Write, static_cast<unsigned char>(checked ? TRUE : FALSE));
}

// ---- Radio pair (boolean or enumerated integer)

HRESULT CreateRadio(Site& ioSite, Row& ioRow, const ZORBaseUnknown_var&, const Place& iPlace) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::CreateRadio");
  QELFEA_CHECK(NULL != iPlace.parent);
  const ZORString& name = ioRow.name;
  // A label beside two exclusive buttons.
  ZORVidLayGrid* pRadioFrame = Placed(
      ioRow,
      QELFeaValuesEditorKinds::CreateGrid(iPlace.parent, name + "RadioFrame",
                                          Cell(0, iPlace.y, BoxSpan(iPlace), 1, 1, 1, 1, 0)));
  // Column 0 holds the label, column 1 the buttons and column 2 a spacer. Giving the weight to
  // column 2 lets the spacer take the spare width and keeps the buttons next to their label.
  pRadioFrame->SetColumnWeight(2, 1.0f);
  QELFeaVidLabel* pLabel = QELFeaVidWidgetFactory::CreateLabel(pRadioFrame, name + "Label",
                                                               Cell(0, 1, 1, 1, 1, 1, 1, 1));
  QELFEA_CHECK(NULL != pLabel);
  pLabel->SetTitle(ioSite.Text(name + ".Label"));
  auto* pRadioBox = new QELFeaVidRadioBox(pRadioFrame, name + "RadioBox",
                                          iPlace.radioParam == 2 ? TRUE : FALSE, FALSE, 0);
  pRadioFrame->SetConstraints(pRadioBox, Cell(1, 0, 1, 2, 1, 1, 1, 1));

  for (int k = 0; k < 2; ++k) {
    // The number goes into both the button's name and its text key. For a row named X the first
    // button is XRadioBox1 with the text X.Radio1.Label, the second XRadioBox2 with
    // X.Radio2.Label.
    const ZORString number = k == 0 ? "1" : "2";
    ZORVidCtlRadioButton* pButton = pRadioBox->AddRadioButton(
        name + "RadioBox" + number, ioSite.Text(name + ".Radio" + number + ".Label"), TRUE);
    QELFEA_CHECK(NULL != pButton);
    ioRow.radio[k] = pButton;
  }
  // Connected in a second loop, when both buttons exist and are stored in the row. ReadRadio
  // compares its sender with these two pointers, so a half-filled pair must not receive clicks.
  for (int k = 0; k < 2; ++k)
    ioRow.valueChangedCookies[k] = Connect(
        ioSite, ioRow, ioRow.radio[k], ioRow.radio[k]->GetClickNotification(), Event::RadioChanged);
  auto* pSpacer = new ZORVidSpacer(pRadioFrame, name + "Spacer");
  pRadioFrame->SetConstraints(pSpacer, Cell(2, 0, 1, 1, 1, 1, 1, 1));
  ioRow.mapped.push_back(pRadioFrame);
  // The row's widget is the radio box, whereas the frame around it is what goes into mapped, so
  // that label, buttons and spacer are handled together.
  ioRow.widget = pRadioBox;
  return S_OK;
}

HRESULT ReloadRadio(Row& ioRow, const ZORListValZORString&, QELFeaObjectAccess& ioAccess) {
  ZORVidCtlRadioButton* const first = ioRow.radio[0];
  ZORVidCtlRadioButton* const second = ioRow.radio[1];
  if (!first || !second) return S_OK;
  if (ioRow.type == tk_boolean) {
    unsigned char value = FALSE;
    if (FAILED(ioAccess.GetBoolean(ioRow.name, value, 0))) return S_OK;
    // FALSE checks the first button and TRUE the second, the same mapping that ReadRadio uses for
    // writing. The two must change together.
    first->SetCheckState(value ? 0 : 1);
    second->SetCheckState(value ? 1 : 0);
    return S_OK;
  }
  // Values other than 1 and 2 are shown by neither button: both stay as they are.
  int value = 0;
  if (FAILED(ioAccess.GetInteger(ioRow.name, value, 0)) || (value != 1 && value != 2)) return S_OK;
  (value == 1 ? second : first)->SetCheckState(0);
  (value == 1 ? first : second)->SetCheckState(1);
  return S_OK;
}

// Turns a click into the value of the button that is now checked. Changing the choice may notify
// for both buttons; the one that lost its check gives an empty edit, so the change is written
// once.
Edit ReadRadio(Row& ioRow, ZORCommand* ipSender) {
  auto* pButton = static_cast<ZORVidCtlRadioButton*>(ipSender);
  if (!pButton->GetCheckState()) return Edit{};  // a click that clears a button
  // Only the row's own buttons stand for a value: the second TRUE or 2, the first FALSE or 1.
  const bool second = pButton == ioRow.radio[1];
  if (!second && pButton != ioRow.radio[0]) return Edit{};
  if (ioRow.type == tk_boolean)
    return WriteValue(Edit::Write, static_cast<unsigned char>(second ? TRUE : FALSE));
  if (ioRow.type != tk_integer) return Edit{};
  Edit edit = WriteValue(Edit::Write, second ? 2 : 1);
  // Goes with the reading in RadioIntegerValue, where an unreadable value counts as 0. As 0 is
  // neither 1 nor 2, the old value then differs from either choice.
  edit.unreadableIsZero = true;
  return edit;
}

// ---- Integer and string editors

// A label and an editor of iType on one row, the editor attached to the right when iWide;
// iLabelFirst: the label comes first among the row's mapped widgets.
HRESULT CreateTypedEditor(Site& ioSite, Row& ioRow, const Place& iPlace, int iType, bool iWide,
                          Event iEvent, bool iLabelFirst) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::CreateTypedEditor");
  QELFEA_CHECK(NULL != iPlace.parent);
  int column = 0;
  // Sets column to 1, or to 2 when an optional value puts a spacer before the editor.
  QELFeaVidLabel* pLabel = CreateLabelCell(ioSite, ioRow, iPlace, column);
  QELFEA_CHECK(NULL != pLabel);
  QELFeaVidEditor* pEditor = Placed(
      ioRow, QELFeaVidWidgetFactory::CreateEditor(iPlace.parent, ioRow.name + "Editor",
                                                  Cell(column, iPlace.y, 1, 1, 1, iWide, 1, 0)));
  QELFEA_CHECK(NULL != pEditor);
  // The data type is set before the callbacks are connected, so nothing it triggers in the editor
  // can be taken for an edit.
  pEditor->SetDataType(iType);
  ConnectEditor(ioSite, ioRow, pEditor, pEditor->GetEditFocusInNotification(),
                pEditor->GetEditFocusOutNotification(), pEditor->GetEditModifyNotification(),
                iEvent);
  pLabel->SetTitle(ioSite.Text(ioRow.name + ".Label"));
  // The two pushes mirror each other, so label and editor are both mapped once whatever the order.
  // The cast gives the two branches of the conditional a common type, as label and editor are of
  // different classes.
  ioRow.mapped.push_back(iLabelFirst ? static_cast<ZORVidWidget*>(pLabel) : pEditor);
  ioRow.mapped.push_back(iLabelFirst ? static_cast<ZORVidWidget*>(pEditor) : pLabel);
  ioRow.widget = pEditor;
  return S_OK;
}

// Shares CreateTypedEditor with the string form, but the editor is not attached to the right and
// it precedes its label in mapped.
HRESULT CreateIntegerEditor(Site& ioSite, Row& ioRow, const ZORBaseUnknown_var&,
                            const Place& iPlace) {
  return CreateTypedEditor(ioSite, ioRow, iPlace, QELFeaVidEditor::IntegerType, false,
                           Event::IntegerChanged, false);
}

HRESULT ReloadIntegerEditor(Row& ioRow, const ZORListValZORString&, QELFeaObjectAccess& ioAccess) {
  int value = 0;
  // When the attribute cannot be read, the editor keeps its number instead of falling to 0.
  if (SUCCEEDED(ioAccess.GetInteger(ioRow.name, value, 0)))
    static_cast<QELFeaVidEditor*>(ioRow.widget)->SetIntegerValue(value);
  return S_OK;
}

Edit ReadIntegerEditor(Row&, ZORCommand* ipSender) {
  return WriteValue(Edit::Write, static_cast<QELFeaVidEditor*>(ipSender)->GetIntegerValue());
}

// Text can be long, so the editor is attached on the right as well; here the label comes first in
// mapped.
HRESULT CreateStringEditor(Site& ioSite, Row& ioRow, const ZORBaseUnknown_var&,
                           const Place& iPlace) {
  return CreateTypedEditor(ioSite, ioRow, iPlace, QELFeaVidEditor::TextType, true,
                           Event::StringChanged, true);
}

HRESULT ReloadStringEditor(Row& ioRow, const ZORListValZORString&, QELFeaObjectAccess& ioAccess) {
  ZORUnicodeString value;
  // An unreadable attribute keeps the shown text; a readable empty string clears it.
  if (SUCCEEDED(ioAccess.GetString(ioRow.name, value, 0)))
    static_cast<QELFeaVidEditor*>(ioRow.widget)->SetText(value);
  return S_OK;
}

Edit ReadStringEditor(Row&, ZORCommand* ipSender) {
  return WriteValue(Edit::Write, static_cast<QELFeaVidEditor*>(ipSender)->GetText());
}

// ---- Combo (enumerated integer)

HRESULT CreateCombo(Site& ioSite, Row& ioRow, const ZORBaseUnknown_var& iValue,
                    const Place& iPlace) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::CreateCombo");
  ZORIEnumere_var spEnum(iValue);
  QELFEA_CHECK(NULL_var != spEnum);
  // The lines are checked before any widget of the row exists.
  static const ZORListValZORString kAll;
  // A null lastNames counts as an empty list and so offers every value of the enumeration.
  QELFEA_CALL(ResolveEnumPositions(spEnum, iPlace.lastNames ? *iPlace.lastNames : kAll,
                                   ioRow.enumPositions));
  QELFEA_CHECK(NULL != iPlace.parent);
  int column = 0;
  QELFeaVidLabel* pLabel = CreateLabelCell(ioSite, ioRow, iPlace, column);
  QELFEA_CHECK(NULL != pLabel);
  QELFeaVidComboBox* pCombo = Placed(
      ioRow, QELFeaVidWidgetFactory::CreateComboBox(iPlace.parent, ioRow.name + "Combo",
                                                    Cell(column, iPlace.y, 1, 1, 1, 0, 1, 0)));
  QELFEA_CHECK(NULL != pCombo);
  QELFEA_CALL(FillCombo(pCombo, spEnum, ioRow.enumPositions));
  // Connected after the lines are in, so filling the combo cannot be taken for a choice by the
  // user.
  ioRow.valueChangedCookies[0] =
      Connect(ioSite, ioRow, pCombo, pCombo->GetSelectNotification(), Event::EnumereChanged);
  pLabel->SetTitle(ioSite.Text(ioRow.name + ".Label"));
  ioRow.mapped.push_back(pCombo);
  ioRow.mapped.push_back(pLabel);
  ioRow.widget = pCombo;
  return S_OK;
}

HRESULT ReloadCombo(Row& ioRow, const ZORListValZORString&, QELFeaObjectAccess& ioAccess) {
  int value = 0;
  // A stored value that a narrowed combo does not offer clears the selection, whereas an
  // unreadable one leaves it alone.
  if (SUCCEEDED(ioAccess.GetInteger(ioRow.name, value, 0)))
    SelectEnumLine(static_cast<QELFeaVidComboBox*>(ioRow.widget), ioRow.enumPositions, value);
  return S_OK;
}

Edit ReadCombo(Row& ioRow, ZORCommand* ipSender) {
  const ZORRawCollint& enumMap = ioRow.enumPositions;
  const int indexCheck = static_cast<QELFeaVidComboBox*>(ipSender)->GetSelect() + 1;
  if (!QELFEA_TRY_CHECK(indexCheck <= enumMap.Size())) return Edit{};
  // A combo without a selected line stands for no value: nothing to write.
  if (indexCheck < 1) return Edit{};
  return WriteValue(Edit::Write, enumMap[indexCheck]);
}

HRESULT NarrowCombo(Row& ioRow, const ZORBaseUnknown_var& iValue, const ZORString&,
                    const ZORListValZORString& iVisibleNames, QELFeaObjectAccess& ioAccess) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::NarrowCombo");
  ZORIEnumere_var spEnum(iValue);
  QELFEA_CHECK(NULL_var != spEnum);
  // Every name is checked before the combo changes: a bad list leaves it as it was.
  ZORRawCollint positions;
  QELFEA_CALL(ResolveEnumPositions(spEnum, iVisibleNames, positions));
  auto* pCombo = static_cast<QELFeaVidComboBox*>(ioRow.widget);
  pCombo->RemoveAllLines();
  // Lines and positions must change together, because ReadCombo and SelectEnumLine translate
  // between them by index. With the old positions left in place a choice would write the wrong
  // value.
  ioRow.enumPositions = std::move(positions);
  QELFEA_CALL(FillCombo(pCombo, spEnum, ioRow.enumPositions));
  int value = 0;
  // The result is not tested: if the read leaves value at 0, no line is selected, because
  // positions start at 1.
  ioAccess.GetSimpleInteger(ioRow.name, value, 0);
  SelectEnumLine(pCombo, ioRow.enumPositions, value);
  return S_OK;
}

// ---- Nested frame (sub-component)

// The row follows the focus and the changes of a nested command or frame (iSender), whose
// editing interface (iEditing) answers the three notifications.
template <class Sender, class Editing>
void ConnectNested(Site& ioSite, Row& ioRow, Sender* iSender, Editing& iEditing) {
  // Uses the component events rather than those of a plain editor, so the frame's handlers can
  // tell a change inside a sub-component from one of the row's own value.
  ioRow.focusInCookie =
      Connect(ioSite, ioRow, iSender, iEditing.GetFocusInNotification(), Event::ComponentFocusIn);
  ioRow.focusOutCookie =
      Connect(ioSite, ioRow, iSender, iEditing.GetFocusOutNotification(), Event::ComponentFocusOut);
  ioRow.valueChangedCookies[0] = Connect(
      ioSite, ioRow, iSender, iEditing.GetValueChangedNotification(), Event::ComponentValueChanged);
}

// The frame of the sub-component through the command its provider offers; the command is the
// row's. rc is that of the command's GetFrame, E_FAIL when the command edits no frame.
HRESULT NestedThroughCommand(Site& ioSite, Row& ioRow, ZORStateCommand* ipCommand,
                             const Place& iPlace, ZORVidLayGrid*& oFrame) {
  // Recorded in placed before anything can fail, so each error return below leaves the command to
  // the row's cleanup.
  ioRow.placed.Add(ipCommand);
  ioRow.command = ipCommand;
  ipCommand->SetFather(ioSite.Receiver());
  QELIFeaFeatureEditingCommand_var spEditCommand(ipCommand);
  if (NULL_var == spEditCommand) {
    QELFEA_RECORD_ASSERTION("NULL_var != spEditCommand");
    return E_FAIL;
  }
  // Both name lists are dereferenced here and in NestedFrame, so the place of a nested row must
  // carry them. For a combo, by contrast, a null lastNames is allowed.
  const HRESULT rc = spEditCommand->GetFrame(ioRow.name + "Frame", *iPlace.lastNames,
                                             *iPlace.exclLastNames, oFrame);
  // The command is the sender, since it is the command's editing interface that supplies the three
  // notifications. In NestedFrame the frame plays both parts.
  ConnectNested(ioSite, ioRow, ipCommand, *spEditCommand);
  return rc;
}

// The frame the sub-component's provider builds in the row's grid.
HRESULT NestedFrame(Site& ioSite, Row& ioRow, QELIFeaUIProvider* ipProvider, const Place& iPlace,
                    ZORVidLayGrid*& oFrame) {
  const HRESULT rc = ipProvider->GetFrame(iPlace.parent, ioRow.name + "Frame", *iPlace.lastNames,
                                          *iPlace.exclLastNames, oFrame);
  QELIFeaFeatureEditingFrame_var spEditFrame(oFrame);
  // A frame without the editing interface is still returned with its success code: it is shown,
  // but the row does not follow its focus or its changes.
  if (FAILED(rc) || NULL_var == spEditFrame) return rc;
  ConnectNested(ioSite, ioRow, oFrame, *spEditFrame);
  return rc;
}

// Builds the row of a sub-component, which must offer a UI provider. The provider's command is
// preferred, and the frame built directly in the parent grid is the fallback. Both ways deliver
// pFrame, and from there on the row is set up alike.
HRESULT CreateNested(Site& ioSite, Row& ioRow, const ZORBaseUnknown_var& iValue,
                     const Place& iPlace) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::CreateNested");
  ZORISamBasicComponent_var spSubComponent(iValue);
  QELFEA_CHECK(NULL_var != spSubComponent);
  QELIFeaUIProvider_var spProvider(spSubComponent);
  QELFEA_CHECK(NULL_var != spProvider);

  ZORVidLayGrid* pFrame = nullptr;
  ZORStateCommand* pCommand = nullptr;
  // A provider may succeed and still give no command, so the pointer is tested as well; a failure
  // and a null both lead to NestedFrame.
  const HRESULT rc =
      SUCCEEDED(spProvider->GetCommand(ioRow.name + "Cmd", 0, ZORCommandModeShared, pCommand)) &&
              pCommand
          ? NestedThroughCommand(ioSite, ioRow, pCommand, iPlace, pFrame)
          : NestedFrame(ioSite, ioRow, spProvider, iPlace, pFrame);
  // Nothing is shown for the attribute: its callbacks and command go with the row.
  QELFEA_CALL(rc);
  QELFEA_CHECK(NULL != pFrame);
  QELFEA_CHECK(NULL != iPlace.parent);
  Placed(ioRow, pFrame);
  QELFEA_CALL(
      iPlace.parent->SetConstraints(pFrame, Cell(0, iPlace.y, BoxSpan(iPlace), 1, 1, 1, 1, 1)));
  // Null when the frame has no editing interface, which is the case ReloadNested tests for.
  ioRow.nested = QELIFeaFeatureEditingFrame_var(pFrame).get();
  ioRow.mapped.push_back(pFrame);
  ioRow.widget = pFrame;
  return rc;
}

HRESULT ReloadNested(Row& ioRow, const ZORListValZORString& iSubNames, QELFeaObjectAccess&) {
  // The sub-names are passed down to the nested frame, and the access to the outer component is
  // not used. A row without an editing interface has nothing to update and still succeeds.
  if (ioRow.nested) QELFEA_TRY_CALL(ioRow.nested->UpdateFrame(iSubNames));
  return S_OK;
}

// Stands for the forms whose row has no value of its own to write: the unsupported one and the
// nested one, whose changes arrive as component events.
Edit ReadNothing(Row&, ZORCommand*) {
  return Edit{};
}

HRESULT NarrowNested(Row& ioRow, const ZORBaseUnknown_var&, const ZORString& iRest,
                     const ZORListValZORString& iVisibleNames, QELFeaObjectAccess&) {
  QELFEA_TRACE_SCOPE("QELFeaValuesEditorKinds::NarrowNested");
  // The widget came from a provider and may be of another class, hence the checked cast where the
  // other forms use static_cast. Such a frame makes the narrowing fail.
  auto* pNestedFrame = dynamic_cast<QELFeaBaseEditFrame*>(ioRow.widget);
  QELFEA_CHECK(NULL != pNestedFrame);
  // The remaining name and the visible names go down unchanged, so nesting deeper than one level
  // is left to the nested frame.
  return pNestedFrame->ChangeVisibleAttributes(iRest, iVisibleNames);
}

// Reached for a type that FormFor does not know. The failure is recorded here and stops the row,
// so an unsupported attribute does not get an empty row.
HRESULT CreateNothing(Site&, Row&, const ZORBaseUnknown_var&, const Place&) {
  QELFEA_RECORD_ASSERTION("supported attribute kind");
  return E_FAIL;
}

HRESULT ReloadNothing(Row&, const ZORListValZORString&, QELFeaObjectAccess&) {
  return S_OK;
}

// Of indexes this table with the form, so the entries must stand in the order of Row::Form; the
// form named in each entry is not compared. A new form needs its entry at the matching place, with
// creation, reload, read and narrowing agreeing on the class of widget they cast to.
constexpr QELFeaValuesEditorKind kKinds[Row::FormCount] = {
    {Row::NoForm, CreateNothing, ReloadNothing, ReadNothing, NotNarrowable},
    {Row::LiteralForm, CreateLiteral, ReloadLiteral, ReadLiteral, NotNarrowable},
    {Row::CheckBoxForm, CreateCheckBox, ReloadCheckBox, ReadCheckBox, NotNarrowable},
    {Row::RadioForm, CreateRadio, ReloadRadio, ReadRadio, NotNarrowable},
    {Row::IntegerEditorForm, CreateIntegerEditor, ReloadIntegerEditor, ReadIntegerEditor,
     NotNarrowable},
    {Row::StringEditorForm, CreateStringEditor, ReloadStringEditor, ReadStringEditor,
     NotNarrowable},
    {Row::ComboForm, CreateCombo, ReloadCombo, ReadCombo, NarrowCombo},
    {Row::NestedForm, CreateNested, ReloadNested, ReadNothing, NarrowNested},
};

}  // namespace

namespace QELFeaValuesEditorKinds {

// Columns and rows count from 0, and the last four arguments attach the left, right, top and
// bottom sides. Cell(0, y, 3, 1, 1, 1, 1, 0) covers columns 0 to 2 of row y and leaves the bottom
// free.
ZORVidLayGridConstraints Cell(int iColumn, int iRow, int iColumnSpan, int iRowSpan,
                              unsigned char iLeft, unsigned char iRight, unsigned char iTop,
                              unsigned char iBottom) {
  return ZORVidLayGridConstraints(iColumn, iRow, iColumnSpan, iRowSpan, iLeft, iRight, iTop,
                                  iBottom);
}

// The parent must not be null, as it is dereferenced to place the new grid; CreateRadio checks it
// beforehand.
ZORVidLayGrid* CreateGrid(ZORVidLayGrid* iParent, const ZORString& iName,
                          const ZORVidLayGridConstraints& iCell) {
  auto* grid = new ZORVidLayGrid(iParent, iName);
  grid->SetCellSpacing(0);
  iParent->SetConstraints(grid, iCell);
  return grid;
}

const QELFeaValuesEditorKind& Of(Row::Form iForm) {
  // A form at or beyond FormCount gets the NoForm entry instead of reading past the table, so its
  // creation fails in CreateNothing.
  return kKinds[iForm < Row::FormCount ? iForm : Row::NoForm];
}

// Picks the form from the type first; the flags matter for few types. Doubles and strings ignore
// both, a boolean looks at iRadio alone, and an integer needs iEnumerated before iRadio counts: an
// integer marked as radio but not enumerated gets the plain editor. Boolean and integer share
// RadioForm, so the radio functions look at the row's type again.
Row::Form FormFor(ZORTypeKind iType, bool iEnumerated, bool iRadio) {
  switch (iType) {
    case tk_double:
      return Row::LiteralForm;
    case tk_boolean:
      return iRadio ? Row::RadioForm : Row::CheckBoxForm;
    case tk_string:
      return Row::StringEditorForm;
    case tk_integer:
      if (!iEnumerated) return Row::IntegerEditorForm;
      return iRadio ? Row::RadioForm : Row::ComboForm;
    case tk_component:
    case tk_specobject:
      return Row::NestedForm;
    default:
      return Row::NoForm;
  }
}

}  // namespace QELFeaValuesEditorKinds
