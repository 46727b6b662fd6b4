// .xls workbooks whose first worksheet declares more rows or columns than a workbook can hold.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ZORSimTableImporter.h"

namespace {

// A crafted 5.5 KB workbook (found by the fuzz target) declaring 1,597,984,866 rows and no
// column: the reader walked every declared row, for minutes. It is refused at once (by the
// workbook reader, which reads the cells there are, or by the check of the declared size).
TEST(XlsDimensions, AWorksheetDeclaringMoreRowsThanAWorkbookHoldsIsRefusedAtOnce) {
  const std::string path =
      std::string(QEL_SOURCE_DIR) + "/tests/host_tableimport/data/huge_dimensions.xls";
  const auto start = std::chrono::steady_clock::now();
  ZORSimTableImporter importer{ZORUnicodeString(path)};
  ZORListValZORSimTableMessage_var messages;
  EXPECT_EQ(importer.ReadFile(messages), E_FAIL);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
  ASSERT_GE(messages.Size(), 1);
  const std::string text = messages[1]->GetText().str();
  EXPECT_TRUE(text.find("corrupt workbook") != std::string::npos ||
              text.find("no row of numbers") != std::string::npos)
      << text;
}

}  // namespace
