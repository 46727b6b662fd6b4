// The curves of a table plot made again from other columns of the table, for a plot window
// that offers the columns.
#pragma once

#include <string>
#include <vector>

#include "ZORFeature.h"
#include "ZORPlt.h"

class QELFeaTableCurveSource : public virtual ZORIPltCurveSource {
  ZOR_DECLARE_CLASS(QELFeaTableCurveSource)
 public:
  QELFeaTableCurveSource(ZORISimBCTable_var iTable, int iAbscissa, int iOrdinate);

  std::vector<std::string> GetColumnTitles() override;
  void GetShownColumns(int& oAbscissa, std::vector<int>& oOrdinates) override;
  [[nodiscard]] HRESULT ShowColumns(ZORIPltChart& ioChart, int iAbscissa,
                                    const std::vector<int>& iOrdinates,
                                    std::string& oError) override;
  bool Follow(ZORIPltChart& ioChart) override;

 private:
  // The state of the table's model the curves show (its edit history's state number).
  unsigned long long StateNow() const;
  unsigned long long _state = 0;
  ZORISimBCTable_var _table;
  int _abscissa;
  std::vector<int> _ordinates;
};
