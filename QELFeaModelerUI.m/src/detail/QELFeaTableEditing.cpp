// Column titles, the table change of an added row, and the import and export file dialog.
#include "QELFeaTableEditing.h"

#include <algorithm>
#include <vector>

#include "QELFeaSibling.h"
#include "ZORDlg.h"
#include "ZORFmt.h"

ZORUnicodeString QELFeaTableColumnTitle(ZORISimBCTable* iTable, const ZORString& iAttrName,
                                        const ZORListValZORString& iColumnAttrNames,
                                        const ZORISpecObject_var& iEntity,
                                        bool iWithGrandparentKey) {
  ZORUnicodeString title, unit;
  const int colNo = iColumnAttrNames.Locate(iAttrName);
  ZORISpecObject_var spColumn;
  QELFeaObjectAccess access(iTable);
  if (SUCCEEDED(access.GetObjectFromListByName("Values", ZORUnicodeString(iAttrName), spColumn,
                                               FALSE, TRUE)) &&
      spColumn) {
    ZORSimBCNlsServices::GetResourceValue(
        spColumn, iEntity, "Title", ZORSimBCNlsServices::GetResourceNamePrefix(spColumn), title);
  } else if (colNo > 0) {
    ZORISpecObject_var spSpec(iTable);
    ZORISpecObject_var spFather = spSpec && iWithGrandparentKey ? spSpec->GetFather() : nullptr;
    ZORISpecObject_var spGrandFather = spFather ? spFather->GetFather() : nullptr;
    if (spGrandFather) {
      const ZORString key = spGrandFather->GetName().ConvertToString() + "." + iAttrName + ".Label";
      ZORSimBCNlsServices::GetResourceValue(spSpec, iEntity, key, ZORUnicodeString(), title);
    }
    if (title.IsEmpty() && spSpec)
      ZORSimBCNlsServices::GetResourceValue(spSpec, iEntity, iAttrName + ".Label",
                                            ZORUnicodeString(), title);
  }
  if (colNo > 0) iTable->GetColumnUnit(colNo, unit);
  if (!title.IsEmpty() && !unit.IsEmpty()) title = title + " (" + unit + ")";
  return title;
}

HRESULT QELFeaInsertTableRowCopy(ZORISimBCTable* iTable, int iRow) {
  QELFEA_TRACE_SCOPE("QELFeaInsertTableRowCopy");
  QELFEA_CHECK(iTable != NULL);
  QELFEA_CHECK(iRow >= 1);
  // The host's table moves the doubles in place, as one edit.
  if (auto* pTable = dynamic_cast<ZORBCTableComponent*>(iTable)) return pTable->InsertRowCopy(iRow);
  for (int c = 1; c <= iTable->GetNumberOfColumns(); ++c) {
    const int n = iTable->GetNumberOfValues(c);
    if (n < iRow) {
      for (int k = n; k <= iRow; ++k) QELFEA_CALL(iTable->AppendValue(c, ZORUnicodeString()));
      continue;
    }
    // The stored values move as they are (a copy through text costs a conversion per cell).
    ZORRawColldouble values;
    QELFEA_CALL(iTable->GetColumnDoubleValues(c, values));
    std::vector<double>& items = values.Items();
    const double copied = items[static_cast<size_t>(iRow) - 1];
    items.insert(items.begin() + iRow, copied);
    ZORString magnitude;
    QELFEA_CALL(iTable->GetColumnMagnitudeName(c, magnitude));
    if (!magnitude.IsEmpty()) {
      QELFEA_CALL(iTable->SetColumnDoubleValues(c, values));
      continue;
    }
    // An integer column: set as integers unless it holds empty cells, which only texts carry.
    if (std::none_of(items.begin(), items.end(), [](double v) { return v == ZOREmptyCellValue; })) {
      ZORRawCollint integers;
      integers.Items().assign(items.begin(), items.end());
      QELFEA_CALL(iTable->SetColumnIntegerValues(c, integers));
      continue;
    }
    ZORListValZORUnicodeString texts;
    QELFEA_CALL(iTable->GetColumnValues(c, texts));
    texts.InsertAt(iRow + 1, texts[iRow]);
    QELFEA_CALL(iTable->SetColumnValues(c, texts));
  }
  return S_OK;
}

bool QELFeaAskForTableFile(bool iImport, ZORUnicodeString& oPath, bool* oExact) {
  ZORUnicodeString name;
  ZORFmtVidCfg("QELFeaBCTableFrame").GetNLSText("FileOpenLabel", name);
  auto* pDialog = new ZORDlgStdFile(ZORApplication::GetCurrentLayout(), name.ConvertToString(),
                                    ZORDlgStdFile::FileOpen);
  static const ZORUnicodeString kImportPatterns[] = {
      "*.xls;*.xlsx;*.csv;*.txt;*.tsv;*.tab;*.dat;*.prn", "*.xls;*.xlsx", "*.txt", "*.csv"};
  static const ZORUnicodeString kExportLabels[] = {"*.csv", "CSV, full precision"};
  static const ZORUnicodeString kExportPatterns[] = {"*.csv", "*.csv"};
  if (iImport)
    pDialog->SetFilterStrings(kImportPatterns, kImportPatterns, 4);
  else
    pDialog->SetFilterStrings(kExportLabels, kExportPatterns, 2);
  pDialog->SetFilterPosition(0);
  const bool chosen = pDialog->ShowModal() == 1;
  if (chosen) oPath = pDialog->GetSelection();
  if (oExact) *oExact = chosen && pDialog->GetFilterPosition() == 1;
  ZORCommandDeletion(pDialog);
  return chosen;
}
