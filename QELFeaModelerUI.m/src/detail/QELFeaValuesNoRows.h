// What a values panel without rows shows instead: a label saying why it has none.
#pragma once

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORVid.h"

namespace QELFeaValuesNoRows {
// Places the label "NoValuesLabel" where the first row would be in ipParent, its text from
// catalog "QELFeaBCValuesFrame" (keys "NoValues.<reason>", built-in defaults): iComponent
// declares no "UpgradeVersion", or no attribute after it (iOffered, the attributes it offers,
// is empty); none of those offered is one the panel was asked to show (iAsked empty); or the
// attributes iAsked could not be shown.
void Explain(ZORVidLayGrid* ipParent, const ZORISpecObject_var& iComponent,
             const ZORListValZORString& iOffered, const ZORListValZORString& iAsked);
}  // namespace QELFeaValuesNoRows
