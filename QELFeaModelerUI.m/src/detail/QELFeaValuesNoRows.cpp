// The label of a values panel without rows.
#include "QELFeaValuesNoRows.h"

#include "QELFeaValuesEditorKinds.h"
#include "QELFeaVid.h"
#include "ZORCatalog.h"

namespace {
// The texts of a panel without rows when the catalog has none (/p1 the component's name, /p2
// its type, /p3 the attributes that could not be shown).
ZORUnicodeString DefaultNoRowsText(const ZORString& iReason) {
  if (iReason == "NoUpgradeVersion")
    return "No values to edit: \"/p1\" (/p2) declares no \"UpgradeVersion\" attribute, and "
           "a values panel shows the attributes declared after it.";
  if (iReason == "NothingAfterUpgradeVersion")
    return "No values to edit: \"/p1\" (/p2) declares no attribute after \"UpgradeVersion\".";
  if (iReason == "NoneVisible")
    return "No values to edit: none of the attributes this panel was asked to show is an "
           "attribute of \"/p1\" (/p2).";
  return "No values to edit: no attribute of \"/p1\" (/p2) could be shown (/p3).";
}
}  // namespace

// The reason does double duty: it completes the catalog key "NoValues.<reason>" and picks the
// built-in text, so a new reason needs the same spelling here and in DefaultNoRowsText, whose last
// return takes whatever it does not recognise.
void QELFeaValuesNoRows::Explain(ZORVidLayGrid* ipParent, const ZORISpecObject_var& iComponent,
                                 const ZORListValZORString& iOffered,
                                 const ZORListValZORString& iAsked) {
  if (!ipParent || NULL_var == iComponent) return;
  const char* reason = "NoneShown";
  // Tested before iAsked: when both lists are empty, the label speaks of what the component
  // declares, not of what the panel was asked to show.
  if (iOffered.IsEmpty()) {
    ZORISpecAttrAccess_var spAccess(iComponent);
    // A component without attribute access counts as declaring no "UpgradeVersion".
    const bool upgradeVersion = spAccess && spAccess->GetAttrKey("UpgradeVersion");
    reason = upgradeVersion ? "NothingAfterUpgradeVersion" : "NoUpgradeVersion";
  } else if (iAsked.IsEmpty()) {
    reason = "NoneVisible";
  }
  ZORString names;
  // The separator goes before every name but the first: A and B give "A, B".
  for (const ZORString& name : iAsked) names += (names.IsEmpty() ? "" : ", ") + name;
  // The order fixes the numbering: /p1 name, /p2 type, /p3 attribute names, which stay empty for
  // the reasons found above.
  const ZORUnicodeString params[] = {
      iComponent->GetName(), ZORUnicodeString(iComponent->GetTypeName()), ZORUnicodeString(names)};
  QELFeaVidLabel* pLabel = QELFeaVidWidgetFactory::CreateLabel(
      ipParent, "NoValuesLabel", QELFeaValuesEditorKinds::Cell(0, 0, 2, 1, 1, 1, 1, 0));
  if (pLabel)
    pLabel->SetTitle(ZORMsgCatalog::BuildMessage("QELFeaBCValuesFrame",
                                                 ZORString("NoValues.") + reason, params, 3,
                                                 DefaultNoRowsText(reason)));
}
