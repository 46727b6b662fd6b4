// The values frame's editor kinds as a table: one entry per editor form, each answering how a
// row of that form is created, reloaded from the component, read after an edit and narrowed.
#pragma once

#include <functional>
#include <variant>

#include "QELFeaSibling.h"
#include "QELFeaValuesRow.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORVid.h"

// The widget notifications a row connects, each to one handler of the frame.
enum class QELFeaValuesEvent {
  FocusIn,
  FocusOut,
  BooleanChanged,
  RadioChanged,
  DoubleChanged,
  EnumereChanged,
  IntegerChanged,
  StringChanged,
  ComponentFocusIn,
  ComponentFocusOut,
  ComponentValueChanged,
};

// What an editor kind asks of the frame while it creates a row.
class QELFeaValuesFrameSite {
 public:
  // The frame: it receives the callbacks and fathers nested commands.
  virtual ZORCommand* Receiver() = 0;
  // The frame's handler of an event.
  virtual ZORCallbackFunction Handler(QELFeaValuesEvent iEvent) = 0;
  // The resource text of iKey ("" when there is none).
  virtual ZORUnicodeString Text(const ZORString& iKey) = 0;
  virtual int CellSpacing() const = 0;
  // The component's spec object (the measure action's model).
  virtual const ZORISpecObject_var& SpecObject() const = 0;
  // The listener of a double's parameter, for the row numbered iNumber.
  virtual std::function<void()> ParameterListener(int iNumber) = 0;

 protected:
  ~QELFeaValuesFrameSite() = default;
};

// Where and how a row is created.
struct QELFeaValuesPlace {
  ZORVidLayGrid* parent = nullptr;
  int y = 0;                   // the row of parent
  bool optionalValue = false;  // the row shows the optional value of a combined attribute
  const ZORListValZORString* lastNames = nullptr;      // visible sub-names
  const ZORListValZORString* exclLastNames = nullptr;  // excluded sub-names
  int radioParam = 0;                                  // the radio form's parameter
};

// What an edit asks to be written, as read from the row's widget.
struct QELFeaValuesEdit {
  enum Action {
    Nothing,  // no value to write (or the check recorded failed)
    Write,    // value is to be written when it differs from the stored one
    Report,   // the widget wrote the value itself: report the edit only
  } action = Nothing;
  std::variant<unsigned char, int, double, ZORUnicodeString> value;
  // An unreadable stored value counts as 0 (the radio form on an integer).
  bool unreadableIsZero = false;
};

struct QELFeaValuesEditorKind {
  QELFeaValuesRow::Form form;
  // Creates the row's widgets and connects them; the row is being created (it owns what it
  // places), its name, key, type and number set, and its value object when iValue is given.
  HRESULT(*create)
  (QELFeaValuesFrameSite& ioSite, QELFeaValuesRow& ioRow, const ZORBaseUnknown_var& iValue,
   const QELFeaValuesPlace& iPlace);
  // Shows the stored value (a nested frame reloads the sub-level names iSubNames).
  HRESULT(*reload)
  (QELFeaValuesRow& ioRow, const ZORListValZORString& iSubNames, QELFeaObjectAccess& ioAccess);
  // The value that the row's widget ipSender now shows.
  QELFeaValuesEdit (*read)(QELFeaValuesRow& ioRow, ZORCommand* ipSender);
  // Narrows what the row offers to iVisibleNames: the sub-level iRest of a nested frame, the
  // lines of a combo; E_NOTIMPL for forms without sub-items.
  HRESULT(*narrow)
  (QELFeaValuesRow& ioRow, const ZORBaseUnknown_var& iValue, const ZORString& iRest,
   const ZORListValZORString& iVisibleNames, QELFeaObjectAccess& ioAccess);
};

namespace QELFeaValuesEditorKinds {
// Placing a widget in a grid cell: column, row, spans, then left, right, top, bottom.
ZORVidLayGridConstraints Cell(int iColumn, int iRow, int iColumnSpan, int iRowSpan,
                              unsigned char iLeft, unsigned char iRight, unsigned char iTop,
                              unsigned char iBottom);
// A child grid laid out without spacing, placed in iCell of iParent.
ZORVidLayGrid* CreateGrid(ZORVidLayGrid* iParent, const ZORString& iName,
                          const ZORVidLayGridConstraints& iCell);
// The entry of a form.
const QELFeaValuesEditorKind& Of(QELFeaValuesRow::Form iForm);
// The form that shows an attribute of type iType: iEnumerated when its value is an
// enumeration, iRadio when it is declared in radio form. NoForm for unsupported types.
QELFeaValuesRow::Form FormFor(ZORTypeKind iType, bool iEnumerated, bool iRadio);
}  // namespace QELFeaValuesEditorKinds
