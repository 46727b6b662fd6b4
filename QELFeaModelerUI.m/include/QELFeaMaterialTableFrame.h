// The table frame for material data: rows of up to 135 data columns (QELFeaMaterialTableRow),
// a minimum number of rows set by the caller (0 until set, so no empty extra rows), and an
// UpdateFrame that rebuilds the view for a new list of visible attributes. Other modules
// construct it as they construct QELFeaBCTableFrame.
#pragma once

#include "QELFeaBCTableFrame.h"

class QELFeaMaterialTableFrame : public QELFeaBCTableFrame {
  ZOR_DECLARE_CLASS(QELFeaMaterialTableFrame)
 public:
  // The material table frame over iBasicComponent's table, owned by iParentCommand;
  // iBuildMenu and iUseDefaultNames as for QELFeaBCTableFrame. Builds nothing.
  QELFeaMaterialTableFrame(const ZORISamBasicComponent_var& iBasicComponent,
                           ZORCommand* iParentCommand, const ZORString& iFrameName,
                           unsigned char iBuildMenu, unsigned char iUseDefaultNames);
  ~QELFeaMaterialTableFrame() override;

  // Takes effect at the next model build or completion; a negative value acts as 0.
  [[nodiscard]] HRESULT SetMinNumberOfRows(int iNumber);

  // "_All" or the one entry "UndoOrRedo" shows the table again as the base frame does; another
  // non-empty list becomes the visible attributes and column information, model and view are
  // rebuilt; an empty list changes nothing. Always S_OK.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;

 protected:
  // A material row with a cell for every visible position, on the frame's table (the one
  // UpdateBasicComponent last gave). A panel of more than 135 columns is refused.
  QELFeaBCTableModelRow* CreateTableModelRow(int iRowNumber) override;
  int GetMinNumberOfRows() override;

 private:
  int m_minNumberOfRows = 0;
};
