// Static widget and layout services shared by the frames: the host's cell-spacing hook, the
// widgets nested directly inside a widget, safe conversion to a widget, relabelling of a
// support field, the model point under the mouse and the length test of magnitude names.
#pragma once

#include "ZORBase.h"
#include "ZORVid.h"
#include "ZORViz.h"

class QELFeaModelerUIServices {
 public:
  // The spacing hook: the cell spacing of a frame from its name and its parent's class name.
  using CellSpacingCB = int (*)(ZORString, ZORString);

  QELFeaModelerUIServices() = delete;
  QELFeaModelerUIServices& operator=(const QELFeaModelerUIServices&) = delete;

  // Installs the spacing hook (null uninstalls it).
  static void SetCustomSpacingCB(CellSpacingCB iCallback);
  // TRUE while a spacing hook is installed.
  static unsigned char GetCustomSpacingFlag();
  // The hook's answer for (frame name, class name of the frame's parent command); 4 without.
  static int GetCustomSpacingValue(ZORString iFrameName, ZORString iParentClassName);

  // The object itself when it is a widget, else null.
  static ZORVidWidget* ConvertToWidgetPtr(ZORBaseUnknown* iObject);
  // The widgets directly inside ipWidget, as the read-only walk descends into them.
  static long GetNestedWidgets(ZORVidWidget* ipWidget, ZORListPtrZORBaseUnknown& oWidgets);
  // Gives the first support field of the grid the new label; TRUE when one was found.
  static unsigned char ChangeGridLabel(ZORVidLayGrid* ipGrid, const ZORUnicodeString& iLabel);
  //@{
  // The model point under the mouse in the current viewer.
  static long GetMousePosition(ZORMathPointf& oPoint);
  static long GetMousePosition(ZORMathPoint& oPoint);
  //@}
  // TRUE for the magnitude names "LENGTH" and "DISPLACEMENT".
  static unsigned char IsSharpTypeALength(const ZORUnicodeString& iType);

 private:
  static CellSpacingCB _CellSpacingCB;
};
