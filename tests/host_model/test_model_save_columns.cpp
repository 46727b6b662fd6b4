// Saving table columns: each value as the shortest text that reads back as it, a large table
// through the file in blocks, and a column that would not load back refusing the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "ZORModel.h"

namespace {

std::unique_ptr<ZORModel> TableModel(std::vector<double> iLengths, std::vector<double> iIds) {
  ZORModelBuilder b;
  b.Type("Tab", "ZORSimBCDataTable");
  b.Feature("Tab", "Tab")
      .Column("Length", "LENGTH", "m", std::move(iLengths))
      .IntegerColumn("Ids", std::move(iIds));
  return b.Build();
}

// The values of column iColumn as a saved text writes them, between the brackets.
std::string ValuesText(const std::string& iText, const std::string& iColumn) {
  const size_t column = iText.find("{ \"name\": \"" + iColumn + "\"");
  const size_t start = iText.find("\"values\": [", column) + 11;
  return iText.substr(start, iText.find(']', start) - start);
}

std::string Joined(const std::vector<double>& iValues, bool iIntegers) {
  std::string text;
  for (double v : iValues) {
    if (!text.empty()) text += ", ";
    text += v == ZOREmptyCellValue ? "null"
            : iIntegers            ? std::to_string(static_cast<long long>(v))
                                   : ZORNveNumbersDisplay::RoundTrip(v);
  }
  return text;
}

class SavedColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = std::filesystem::path(::testing::TempDir()) /
           ("qel_columns_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }
  static std::string Read(const std::filesystem::path& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(_dir), {}));
  }
  std::filesystem::path _dir;
};

// The text of a number is RoundTrip's: shortest digits, fixed notation from 1e-5 to below
// 1e16, at the edges of those ranges, of the double range, at powers of ten and of two and
// next to them, and for random doubles and random short decimals.
TEST_F(SavedColumns, EachNumberIsWrittenAsItsShortestExactText) {
  std::vector<double> lengths = {0.0,
                                 -0.0,
                                 1e-5,
                                 9.99999e-6,
                                 1e15,
                                 1e16,
                                 9.999e15,
                                 999999999999999.9,
                                 123456789012345.0,
                                 12345678.9,
                                 99999999.0,
                                 100000000.0,
                                 0.1,
                                 0.1 + 0.2,
                                 1.0 / 3,
                                 -2.0 / 3,
                                 -2.5e-7,
                                 5e-324,
                                 DBL_MIN,
                                 -DBL_MAX / 2,
                                 1e300,
                                 4503599627370497.0,
                                 1e22,
                                 1e23,
                                 ZOREmptyCellValue};
  for (int e = -8; e <= 17; ++e) lengths.push_back(std::stod("1e" + std::to_string(e)));
  for (int e = -30; e <= 60; ++e) lengths.push_back(std::ldexp(1.0, e));
  for (size_t i = 0, n = lengths.size(); i < n; ++i)
    if (lengths[i] != ZOREmptyCellValue && lengths[i] != 0)
      for (double toward : {0.0, 1e308}) lengths.push_back(std::nextafter(lengths[i], toward));
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && std::fabs(v) != ZOREmptyCellValue) lengths.push_back(v);
    const int digits = 1 + static_cast<int>(random() % 17);
    const int exponent = static_cast<int>(random() % 26) - 8 - digits;
    const std::string decimal =
        std::to_string(random() % static_cast<uint64_t>(std::pow(10.0, digits))) + "e" +
        std::to_string(exponent);
    lengths.push_back((i % 2 ? -1 : 1) * std::stod(decimal));
  }
  const std::vector<double> ids = {0, -1, 7, ZOREmptyCellValue, 2147483647, -2147483647};
  std::unique_ptr<ZORModel> model = TableModel(lengths, ids);
  const std::string text = model->SaveToText();
  EXPECT_EQ(ValuesText(text, "Length"), Joined(lengths, false));
  EXPECT_EQ(ValuesText(text, "Ids"), Joined(ids, true));

  const std::filesystem::path path = _dir / "model.json";
  std::string error;
  ASSERT_TRUE(model->Save(path.string(), error)) << error;
  EXPECT_EQ(Read(path), text);
}

// Megabytes of values go to the file in several pieces; the file is the model's text and loads
// back as the model.
TEST_F(SavedColumns, ALargeTableIsSavedAsItsText) {
  std::vector<double> lengths, ids;
  for (int r = 0; r < 300000; ++r) {
    lengths.push_back(r % 1000 == 999 ? ZOREmptyCellValue : 0.001 * r - 7.25);
    ids.push_back(r % 777 == 0 ? ZOREmptyCellValue : r - 1000);
  }
  std::unique_ptr<ZORModel> model = TableModel(lengths, ids);
  const std::filesystem::path path = _dir / "model.json";
  std::ofstream(path) << "old";
  std::string error;
  ASSERT_TRUE(model->Save(path.string(), error)) << error;
  const std::string saved = Read(path);
  EXPECT_GT(saved.size(), size_t{4} << 20);
  EXPECT_EQ(saved, model->SaveToText());
  EXPECT_EQ(FilesInDir(), 1u) << "no temporary file is left";
  std::unique_ptr<ZORModel> reloaded = ZORModel::Load(path.string(), error);
  ASSERT_TRUE(reloaded) << error;
  EXPECT_EQ(ZORModel::Compare(*model, *reloaded), std::vector<std::string>());
}

// A value the reader refuses (a number reserved for empty cells), after megabytes of good ones
// or alone: the save fails saying why, before it says anything of the file, and leaves the old
// file and no other.
TEST_F(SavedColumns, AColumnThatWouldNotLoadBackRefusesTheSave) {
  struct Case {
    const char* what;
    size_t before;  // good values before the refused one
  } cases[] = {{"alone", 0}, {"after megabytes of values", 400000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> lengths(c.before, 0.125);
    lengths.push_back(-DBL_MAX);
    std::unique_ptr<ZORModel> model = TableModel(lengths, {1});
    const std::filesystem::path path = _dir / "model.json";
    std::ofstream(path) << "old";
    std::string error;
    EXPECT_FALSE(model->Save(path.string(), error));
    EXPECT_EQ(
        error.rfind(path.string() + ": cannot save the model: its text would not load back: " +
                        path.string() + ":",
                    0),
        0u)
        << error;
    EXPECT_NE(error.find("the value -1.7976931348623157e+308 is reserved for empty cells (column "
                         "'Length')"),
              std::string::npos)
        << error;
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(FilesInDir(), 1u);

    const std::string inside = (path / "model.json").string();
    EXPECT_FALSE(model->Save(inside, error));
    EXPECT_NE(error.find("is reserved for empty cells"), std::string::npos) << error;
  }
}

}  // namespace
