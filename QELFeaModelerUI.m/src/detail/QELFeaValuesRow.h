// One attribute row of the values frame: what reloads, edits and state updates need of it,
// read once when its widgets are created.
#pragma once

#include <cstddef>

#include "QELIFea.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORVid.h"

struct QELFeaValuesRow {
  // How the principal widget shows the value.
  enum Form { NoForm, LiteralForm, CheckBoxForm, RadioForm, EditorForm, ComboForm, NestedForm };

  ZORString name;
  ZORTypeKind kind = tk_unknown;
  Form form = NoForm;
  ZORVidWidget* widget = nullptr;                // held by the frame's _attrWidgets
  QELIFeaFeatureEditingFrame* nested = nullptr;  // the same object as a nested frame
  int optional = 0;  // position of the combined attribute whose optional value this is
  // The parameter of a double, followed while the row lives.
  ZORINveParm_var parm;
  int parmCookie = 0;
  bool parmChanged = false;  // changed since the literal last reported an edit
  bool bound = false;        // the literal edits the parameter itself
  // The next row of the same attribute name (one row per creation), or kNoRow.
  static constexpr size_t kNoRow = static_cast<size_t>(-1);
  size_t nextSameName = kNoRow;
};
