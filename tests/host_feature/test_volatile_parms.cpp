// Unnamed text parameters of the volatile factory: values, long texts, listeners, formulas.
#include <gtest/gtest.h>

#include "ZORFeature.h"

namespace {
ZORINveParm_var Text(const char* iValue) {
  return ZORParmDictionary::GetVolatileFactory().CreateString("", iValue);
}
}  // namespace

TEST(VolatileTextParm, ReadsAndShowsItsTextOfAnyLength) {
  ZORINveParm_var parm = Text("12.5");
  ASSERT_NE(NULL_var, parm);
  EXPECT_TRUE(parm->GetType()->IsStringType());
  EXPECT_EQ(parm->GetName(), "");
  EXPECT_EQ(parm->Show(), "12.5");
  EXPECT_DOUBLE_EQ(12.5, parm->GetValue());
  // Texts past the inline room, and back to short ones.
  const std::string longText(200, 'x');
  EXPECT_EQ(S_OK, parm->ValuateFromString(ZORUnicodeString(longText)));
  EXPECT_EQ(parm->Show().str(), longText);
  EXPECT_EQ(0.0, parm->GetValue());
  EXPECT_EQ(S_OK, parm->ValuateFromString("12345678901234567890123"));  // 23 bytes: inline
  EXPECT_EQ(parm->Show(), "12345678901234567890123");
  EXPECT_EQ(S_OK, parm->Valuate(0.001));
  EXPECT_EQ(parm->Show(), "0.001");
  EXPECT_EQ(E_INVALIDARG, parm->Valuate(1.0 / 0.0));
  // Small enough for a million table cells.
  EXPECT_LE(ZORNveVolatileFactory::GetTextParmSize(), 64u);
}

TEST(VolatileTextParm, ListenersHearChangesOnlyAndFormulasRefuseWrites) {
  ZORINveParm_var parm = Text("");
  int heard = 0;
  int cookie = parm->AddModifyListener([&] { ++heard; });
  parm->ValuateFromString("a");
  parm->ValuateFromString("a");
  EXPECT_EQ(1, heard);
  parm->RemoveModifyListener(cookie);
  parm->ValuateFromString("b");
  EXPECT_EQ(1, heard);
  parm->SetDrivenByFormula(true);
  EXPECT_EQ(E_FAIL, parm->ValuateFromString("c"));
  EXPECT_EQ(parm->Show(), "b");
  // A named text parameter is an ordinary one.
  ZORINveParm_var named = ZORParmDictionary::GetVolatileFactory().CreateString("N", "v");
  EXPECT_EQ(named->GetName(), "N");
  EXPECT_EQ(named->Show(), "v");
}
