// The older table frame for material data: its import writes every table column a visible
// attribute maps to (not only the first columns), and its UpdateFrame rebuilds the view for a
// new list of visible attributes. Other modules construct it as QELFeaBCDataTableFrame.
#pragma once

#include "QELFeaBCDataTableFrame.h"

class QELFeaMatTableFrame : public QELFeaBCDataTableFrame {
  ZOR_DECLARE_CLASS(QELFeaMatTableFrame)
 public:
  // The older material table frame over iBasicComponent's table, owned by iParentCommand;
  // iEditable and iUseDefaultNames as for QELFeaBCDataTableFrame. Builds nothing.
  QELFeaMatTableFrame(const ZORISamBasicComponent_var& iBasicComponent, ZORCommand* iParentCommand,
                      const ZORString& iFrameName, unsigned char iEditable,
                      unsigned char iUseDefaultNames);
  ~QELFeaMatTableFrame() override;

  // "_All" or the one entry "UndoOrRedo" rebuilds the view as the base frame does; another
  // non-empty list becomes the visible attributes and the view is rebuilt; an empty list
  // changes nothing. Always S_OK.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;

 protected:
  // The table's number of columns.
  [[nodiscard]] HRESULT GetNumberOfColumns(int& oNbColumns) override;

 private:
  ZORISimBCTable_var m_spBCTable;
};
