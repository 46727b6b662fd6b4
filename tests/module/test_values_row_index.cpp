// The values frame's index of rows by name, against a plain map, through growth and take-backs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "detail/QELFeaValuesRowIndex.h"

namespace {

using Row = QELFeaValuesRow;

// Rows appended one by one, as the frame creates them, with the index and a plain model of
// first and last rows beside them.
struct Rows {
  std::vector<Row> rows;
  QELFeaValuesRowIndex index{rows};
  std::map<std::string, std::vector<size_t>> model;  // name -> its rows in order
  std::vector<size_t> previous;                      // what each Append answered

  void Append(const std::string& iName) {
    Row row;
    row.name = iName;
    rows.push_back(std::move(row));  // rows own their callbacks: moved, never copied
    const size_t at = rows.size() - 1;
    previous.push_back(index.Append(rows.back().name, at));
    auto& mine = model[iName];
    EXPECT_EQ(mine.empty() ? Row::kNoRow : mine.back(), previous.back()) << iName;
    mine.push_back(at);
  }
  // Takes the last row back, as a failed creation does.
  void TakeBack() {
    const std::string name = rows.back().name.str();
    index.Unappend(rows.back().name, previous.back());
    previous.pop_back();
    rows.pop_back();
    auto& mine = model[name];
    mine.pop_back();
    if (mine.empty()) model.erase(name);
  }
  void ExpectSameAsModel(const std::string& iWhen) {
    for (const auto& [name, mine] : model) EXPECT_EQ(mine.front(), index.First(name)) << iWhen;
    EXPECT_EQ(Row::kNoRow, index.First("absent")) << iWhen;
  }
};

std::string NameOf(int i) {
  return "A" + std::to_string(i % 700);  // names past 700 come again
}

TEST(ValuesRowIndex, FindsFirstRowsThroughGrowthAndTakeBacks) {
  Rows r;
  r.index.Clear(4);  // small on purpose: the table grows several times
  for (int i = 0; i < 1000; ++i) r.Append(NameOf(i));
  r.ExpectSameAsModel("after appending");
  // Taking back rows last first: second rows give the name its earlier last row back, only
  // rows free their names (and their slots, others moving back into them). Rows from before
  // the table last grew sit in other orders than they came in.
  for (int step = 0; step < 950; ++step) {
    r.TakeBack();
    if (step % 50 == 0) r.ExpectSameAsModel("after " + std::to_string(step + 1) + " take-backs");
  }
  r.ExpectSameAsModel("after taking back");
  EXPECT_EQ(Row::kNoRow, r.index.First(NameOf(450)));
  // A name taken back and appended again starts anew; one still present chains on.
  r.Append(NameOf(450));
  r.Append(NameOf(3));
  r.ExpectSameAsModel("after appending again");

  r.index.Clear(0);
  r.rows.clear();
  EXPECT_EQ(Row::kNoRow, r.index.First(NameOf(3)));
}

}  // namespace
