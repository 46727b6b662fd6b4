// Literals: a magnitude's value shown in its current unit and read back from the user's text.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "QELFeaVid.h"

// Shows one real number in a line editor, with its unit when a magnitude is known, and turns typed
// text back into a stored value. The inner control keeps the number in an attached parameter or,
// without one, in _value. A user edit runs from the editor's modify callback through ReadText into
// that store, then Refresh rewrites the text and the notifications go out. The outer control
// embeds one inner control, forwards calls to it and resends its notifications as its own. Stored
// and displayed numbers can differ, so both directions pass through the current unit.
ZOR_IMPLEMENT_CLASS(QELExsVidLiteral, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(QELFeaVidLiteral, ZORVidCtl)

namespace {
std::string Trim(const std::string& iText) {
  size_t begin = iText.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = iText.find_last_not_of(" \t");
  return iText.substr(begin, end - begin + 1);
}

}  // namespace

QELExsVidLiteral::QELExsVidLiteral() : QELExsVidLiteral(nullptr, ZORString()) {}

QELExsVidLiteral::QELExsVidLiteral(ZORCommand* iParent, const ZORString& iName)
    : ZORVidCtl(iParent, iName) {
  Build();
}

// The listener captures this, and the parameter may live on through other references, so it has to
// be removed before the literal goes away.
QELExsVidLiteral::~QELExsVidLiteral() {
  if (_parm && _parmListener) _parm->RemoveModifyListener(_parmListener);
}

void QELExsVidLiteral::Build() {
  auto* grid = new ZORVidLayGrid(this, "LiteralGrid");  // owned by this literal
  SetEmbededWidget(grid);
  grid->SetColumnWeight(0, 1.0f);
  auto* editor = new ZORVidCtlLineEditor(grid, "LiteralEditor");  // owned by the grid
  grid->SetConstraints(editor, ZORVidLayGridConstraints(0, 0, 1, 1, 1, 1, 1, 0));
  _grid = grid;
  _editor = editor;
  Refresh();
}

bool QELExsVidLiteral::AnalyseOwnNotification(ZORCommand* iSender, ZORNotification* iNotification) {
  // The inner editor's notifications travel up to this literal, which answers with its own.
  if (!iSender || _editor.Peek() != static_cast<ZORBaseUnknown*>(iSender)) return false;
  const auto* editor = static_cast<const ZORVidCtlEditor*>(iSender);
  if (iNotification == editor->GetEditFocusInNotification()) {
    SendNotification(this, GetFocusInNotification());
  } else if (iNotification == editor->GetEditModifyNotification()) {
    OnEditorModify();
  } else if (iNotification == editor->GetEditFocusOutNotification()) {
    SendNotification(this, GetExitEditModeNotification());
  } else {
    return false;
  }
  return true;
}

// Answers the grid only while it is still the embedded widget, so a replaced layout gives null
// rather than a stale grid.
ZORVidLayGrid* QELExsVidLiteral::GetEmbeddedGrid() const {
  auto* grid = dynamic_cast<ZORVidLayGrid*>(_grid.Peek());
  return grid && grid == GetEmbededWidget() ? grid : nullptr;
}

ZORVidCtlLineEditor* QELExsVidLiteral::GetLineEditor() const {
  return dynamic_cast<ZORVidCtlLineEditor*>(_editor.Peek());
}

// Keyboard focus belongs to the inner line editor; the literal itself is only the fallback when
// there is no editor.
ZORVidWidget* QELExsVidLiteral::GetFocusProxy() {
  ZORVidCtlLineEditor* editor = GetLineEditor();
  return editor ? static_cast<ZORVidWidget*>(editor) : this;
}

HRESULT QELExsVidLiteral::SetNveParm(ZORINveParm* iParm) {
  if (iParm == _parm.get()) return S_OK;
  if (iParm) {
    ZORINveType_var type = iParm->GetType();
    if (!type || !type->IsRealType()) return E_INVALIDARG;
  }
  double shown = GetValue();
  if (_parm && _parmListener) _parm->RemoveModifyListener(_parmListener);
  _parmListener = 0;
  _parm = iParm;
  if (_parm) {
    _scale = ZORParmDictionary::GetScaleOfObject(_parm.get());
    _parmListener = _parm->AddModifyListener([this] {
      ShowStored();
      NotifyChanged("Value");
    });
  } else {
    _value = shown;
  }
  ShowStored();
  NotifyChanged("Value");
  return S_OK;
}

// Gives the literal a magnitude by attaching a new volatile parameter of that kind, which replaces
// any parameter held so far. The number is carried over as a stored value without conversion: a
// plain 5 becomes a stored 5, and the text then shows it converted to the current unit.
HRESULT QELExsVidLiteral::SetMagnitude(const ZORString& iMagnitude) {
  if (!ZORParmDictionary::FindMagnitude(iMagnitude)) return E_INVALIDARG;
  ZORINveParm_var parm =
      ZORParmDictionary::GetVolatileFactory().CreateParm(ZORUnicodeString(GetName()), iMagnitude);
  if (!parm) return E_FAIL;
  // Valuated before it is attached, so the listener does not exist yet and SetNveParm does the one
  // refresh and notification.
  parm->Valuate(GetValue());
  return SetNveParm(parm);
}

ZORINveMagnitude_var QELExsVidLiteral::GetMagnitude() const {
  if (!_parm) return NULL_var;
  ZORINveType_var type = _parm->GetType();
  return type ? type->GetMagnitude() : ZORINveMagnitude_var();
}

ZORString QELExsVidLiteral::GetMagnitudeName() const {
  ZORINveMagnitude_var magnitude = GetMagnitude();
  return magnitude ? magnitude->GetName() : ZORString();
}

// Null without a magnitude, in which case Refresh and ReadText treat the number as plain and skip
// conversion.
ZORINveUnit_var QELExsVidLiteral::GetCurrentUnit() const {
  ZORINveMagnitude_var magnitude = GetMagnitude();
  return magnitude ? magnitude->GetCurrentUnit(_scale) : ZORINveUnit_var();
}

void QELExsVidLiteral::SetScale(ZORNveScale iScale) {
  _scale = iScale;
  ShowStored();
}

HRESULT QELExsVidLiteral::SetValue(double iValue) {
  if (!std::isfinite(iValue)) return E_INVALIDARG;
  if (_parm) {
    if (_parm->GetValue() == iValue) return S_OK;
    HRESULT hr = _parm->Valuate(iValue);  // the modify listener refreshes the text
    if (FAILED(hr)) return hr;
    return S_OK;
  }
  if (_value == iValue) return S_OK;
  _value = iValue;
  ShowStored();
  NotifyChanged("Value");
  return S_OK;
}

double QELExsVidLiteral::GetValue() const {
  return _parm ? _parm->GetValue() : _value;
}

ZORUnicodeString QELExsVidLiteral::GetText() const {
  ZORVidCtlLineEditor* editor = GetLineEditor();
  return editor ? editor->GetText() : ZORUnicodeString();
}

void QELExsVidLiteral::NotifyInputError() {
  // The control holding this literal reports the refusal as its own, before this literal's
  // listeners hear of it.
  const char* inputError = ZORVidChangeName(ZORVidChange::InputError);
  if (_outer) _outer->NotifyChanged(inputError);
  NotifyChanged(inputError);
}

void QELExsVidLiteral::Refresh() {
  ZORVidCtlLineEditor* editor = GetLineEditor();
  if (!editor) return;
  ZORINveUnit_var unit = GetCurrentUnit();
  editor->SetText(ZORNveNumbersDisplay::ShowInUnit(GetValue(), unit.get()));
}

void QELExsVidLiteral::ShowStored() {
  const bool refused = !_inputError.IsEmpty();
  _inputError = ZORUnicodeString();
  Refresh();
  if (refused) NotifyInputError();
}

void QELExsVidLiteral::RestoreValue() {
  ShowStored();
}

ZORUnicodeString QELExsVidLiteral::GetInputErrorAndUnits() const {
  std::string units = _unreadable ? GetAcceptedUnits().str() : std::string();
  if (_inputError.IsEmpty() || units.empty()) return _inputError;
  // A unit refused already lists those the magnitude has, as "(m, mm, ...)".
  std::string listed = units;
  for (size_t at = listed.find(' '); at != std::string::npos; at = listed.find(' ', at + 2))
    listed.replace(at, 1, ", ");
  if (_inputError.str().find("(" + listed + ")") != std::string::npos) return _inputError;
  return ZORUnicodeString(_inputError.str() + " (units: " + units + ")");
}

ZORUnicodeString QELExsVidLiteral::GetAcceptedUnits() const {
  ZORINveMagnitude_var magnitude = GetMagnitude();
  if (!magnitude) return ZORUnicodeString();
  ZORListValZORINveUnit_var units;
  magnitude->ListUnits(units);
  std::string symbols;
  for (const ZORINveUnit_var& unit : units) {
    if (!unit || unit->GetSymbol().IsEmpty()) continue;
    if (!symbols.empty()) symbols += ' ';
    symbols += unit->GetSymbol().str();
  }
  return ZORUnicodeString(symbols);
}

bool QELExsVidLiteral::ReadText(const ZORUnicodeString& iText, double& oValue,
                                ZORUnicodeString& oError) const {
  std::string text = Trim(iText.str());
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  double number = std::strtod(begin, &end);
  if (end == begin || errno == ERANGE || !std::isfinite(number)) {
    oError = ZORUnicodeString("\"" + iText.str() + "\" is not a number");
    return false;
  }
  std::string symbol = Trim(end);
  ZORINveMagnitude_var magnitude = GetMagnitude();
  ZORINveUnit_var unit;
  if (symbol.empty()) {
    unit = GetCurrentUnit();
  } else if (magnitude) {
    unit = ZORParmDictionary::FindUnitSpelled(magnitude.get(), ZORUnicodeString(symbol));
    if (!unit) {
      oError = ZORUnicodeString(ZORParmDictionary::RefuseUnit(symbol, magnitude.get()));
      return false;
    }
  } else {
    oError = ZORUnicodeString(ZORParmDictionary::RefuseUnit(symbol, nullptr));
    return false;
  }
  oValue = unit ? unit->ConvertToStored(number) : number;
  if (!std::isfinite(oValue)) {
    oError = ZORUnicodeString("\"" + iText.str() + "\" is out of range");
    return false;
  }
  return true;
}

void QELExsVidLiteral::OnEditorModify() {
  ZORVidCtlLineEditor* editor = GetLineEditor();
  if (!editor) return;
  double value = 0.0;
  ZORUnicodeString error;
  // The text as shown, committed unchanged, keeps the value: 15 digits may not read back to
  // every bit of it.
  ZORINveUnit_var unit = GetCurrentUnit();
  const bool unchanged = Trim(editor->GetText().str()) ==
                         ZORNveNumbersDisplay::ShowInUnit(GetValue(), unit.get()).str();
  if (unchanged) value = GetValue();
  bool accepted = unchanged || ReadText(editor->GetText(), value, error);
  _unreadable = !accepted;
  if (accepted && _parm) {
    if (FAILED(_parm->Valuate(value))) {
      accepted = false;
      error = _parm->IsDrivenByFormula() ? ZORUnicodeString("the value is driven by a formula")
                                         : ZORUnicodeString("the parameter refused the value");
    }
  } else if (accepted) {
    _value = value;
  }
  if (!accepted) {
    // The typed text stays where it was typed, marked with the reason.
    _inputError = error;
    NotifyInputError();
    return;
  }
  ShowStored();
  NotifyChanged("Value");
  SendNotification(this, GetModifyFeatureNotification());
}

// Fails with E_FAIL when neither the parent widget nor the father is a grid.
HRESULT QELExsVidLiteral::SetConstraints(const ZORVidLayGridConstraints& iConstraints) {
  // The grid the literal is laid out in (or, before it is placed, its father).
  auto* grid = dynamic_cast<ZORVidLayGrid*>(GetParentWidget());
  if (!grid) grid = dynamic_cast<ZORVidLayGrid*>(GetFather());
  return grid ? grid->SetConstraints(this, iConstraints) : E_FAIL;
}

void QELExsVidLiteral::DescribeState(std::vector<std::string>& oFields) const {
  oFields.push_back("value=" + ZORQuote(GetText().str(), ZORQuoteForm::Dump));
  ZORString magnitude = GetMagnitudeName();
  if (!magnitude.IsEmpty()) oFields.push_back("magnitude=" + magnitude.str());
  if (!_inputError.IsEmpty())
    oFields.push_back("refused=" + ZORQuote(_inputError.str(), ZORQuoteForm::Dump));
  ZORVidCtl::DescribeState(oFields);
}

// ---------------------------------------------------------------------------------------------
QELFeaVidLiteral::QELFeaVidLiteral(ZORCommand* iParent, const ZORString& iName,
                                   const ZORString& iMagnitude, unsigned char iReadOnly,
                                   double iValue)
    : ZORVidCtl(iParent, iName) {
  auto* literal = new QELExsVidLiteral(this, "Literal");  // owned by this literal
  SetEmbededWidget(literal);
  _literal = literal;
  if (!iMagnitude.IsEmpty()) literal->SetMagnitude(iMagnitude);
  literal->SetValue(iValue);
  SetReadOnlyFlag(iReadOnly);
  // A refusal of the inner literal is one of this control's.
  literal->_outer = this;
}

QELFeaVidLiteral::~QELFeaVidLiteral() {
  if (auto* literal = dynamic_cast<QELExsVidLiteral*>(_literal.Peek())) literal->_outer = nullptr;
}

bool QELFeaVidLiteral::AnalyseOwnNotification(ZORCommand* iSender, ZORNotification* iNotification) {
  // The inner literal's notifications are relayed as this control's own.
  if (!iSender || _literal.Peek() != static_cast<ZORBaseUnknown*>(iSender)) return false;
  const auto* literal = static_cast<const QELExsVidLiteral*>(iSender);
  ZORNotification* own = nullptr;
  if (iNotification == literal->GetFocusInNotification())
    own = GetFocusInNotification();
  else if (iNotification == literal->GetModifyFeatureNotification())
    own = GetModifyFeatureNotification();
  else if (iNotification == literal->GetExitEditModeNotification())
    own = GetExitEditModeNotification();
  if (!own) return false;
  SendNotification(this, own);
  return true;
}

// Checks the father as well as the type, so a literal moved elsewhere is no longer used. The
// forwarding methods below all go through this and must handle null.
QELExsVidLiteral* QELFeaVidLiteral::GetLiteral() const {
  auto* literal = dynamic_cast<QELExsVidLiteral*>(_literal.Peek());
  return literal && literal->GetFather() == this ? literal : nullptr;
}

// Without an inner literal, the forwarders that return a status give E_FAIL, while the getters
// give null, zero or an empty text.
HRESULT QELFeaVidLiteral::SetNveParm(ZORINveParm* iParm) {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->SetNveParm(iParm) : E_FAIL;
}

ZORINveParm* QELFeaVidLiteral::GetNveParm() const {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->GetNveParm() : nullptr;
}

HRESULT QELFeaVidLiteral::SetMagnitude(const ZORString& iMagnitude) {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->SetMagnitude(iMagnitude) : E_FAIL;
}

ZORString QELFeaVidLiteral::GetMagnitudeName() const {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->GetMagnitudeName() : ZORString();
}

HRESULT QELFeaVidLiteral::SetValue(double iValue) {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->SetValue(iValue) : E_FAIL;
}

double QELFeaVidLiteral::GetValue() const {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->GetValue() : 0.0;
}

ZORUnicodeString QELFeaVidLiteral::GetText() const {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->GetText() : ZORUnicodeString();
}

ZORUnicodeString QELFeaVidLiteral::GetInputError() const {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->GetInputError() : ZORUnicodeString();
}

void QELFeaVidLiteral::RestoreValue() {
  if (QELExsVidLiteral* literal = GetLiteral()) literal->RestoreValue();
}

void QELFeaVidLiteral::AppendCustomMenuItem(ZORVidAction* iAction) {
  if (QELExsVidLiteral* literal = GetLiteral()) literal->AppendCustomMenuItem(iAction);
}

std::vector<ZORVidAction*> QELFeaVidLiteral::GetContextMenuItems() const {
  // The inner literal's entries, then any appended to this control directly.
  QELExsVidLiteral* literal = GetLiteral();
  std::vector<ZORVidAction*> items =
      literal ? literal->GetContextMenuItems() : std::vector<ZORVidAction*>();
  std::vector<ZORVidAction*> own = ZORVidCtl::GetContextMenuItems();
  items.insert(items.end(), own.begin(), own.end());
  return items;
}

HRESULT QELFeaVidLiteral::SetConstraints(const ZORVidLayGridConstraints& iConstraints) {
  // The grid the literal is laid out in (or, before it is placed, its father).
  auto* grid = dynamic_cast<ZORVidLayGrid*>(GetParentWidget());
  if (!grid) grid = dynamic_cast<ZORVidLayGrid*>(GetFather());
  return grid ? grid->SetConstraints(this, iConstraints) : E_FAIL;
}

// Passes through two levels: the inner literal in turn answers with its line editor.
ZORVidWidget* QELFeaVidLiteral::GetFocusProxy() {
  QELExsVidLiteral* literal = GetLiteral();
  return literal ? literal->GetFocusProxy() : this;
}

void QELFeaVidLiteral::DescribeState(std::vector<std::string>& oFields) const {
  if (QELExsVidLiteral* literal = GetLiteral()) literal->DescribeState(oFields);
  ZORVidCtl::DescribeState(oFields);
}
