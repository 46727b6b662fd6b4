// The path algorithms' map from viewed texts to values, against a plain map through growth.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "detail/QELFeaViewMap.h"

namespace {

TEST(ViewMap, AgreesWithAPlainMapThroughGrowth) {
  // Texts the map views; the empty text and prefixes of one another among them.
  std::vector<std::string> texts = {"", "A", "A\\x", "Attr", "Attr1"};
  for (int i = 0; i < 5000; ++i) texts.push_back("Attr" + std::to_string(i) + "\\x");
  QELFeaViewMap<int> map;  // not reserved: it grows from its first key
  std::map<std::string, int> model;
  for (size_t k = 0; k < texts.size(); ++k) {
    const std::string_view text = texts[k];
    const auto [value, added] = map.try_emplace(text, static_cast<int>(k));
    const bool modelAdded = model.try_emplace(texts[k], static_cast<int>(k)).second;
    ASSERT_EQ(modelAdded, added) << texts[k];
    EXPECT_EQ(model[texts[k]], *value) << texts[k];
  }
  // A text given again keeps its first value; the value can be changed in place.
  const auto [again, addedAgain] = map.try_emplace(texts[7], -1);
  EXPECT_FALSE(addedAgain);
  EXPECT_EQ(7, *again);
  *again = 70;
  EXPECT_EQ(70, *map.find("Attr2\\x"));
  model["Attr2\\x"] = 70;

  EXPECT_EQ(model.size(), map.size());
  for (const auto& [text, value] : model) {
    ASSERT_TRUE(map.contains(text)) << text;
    EXPECT_EQ(value, *map.find(text)) << text;
  }
  for (const char* absent : {"Attr", "Attr5000\\x", "B", "Attr1\\"}) {
    if (model.count(absent)) continue;
    EXPECT_FALSE(map.contains(absent)) << absent;
  }
  EXPECT_FALSE(QELFeaViewMap<int>().contains(""));
}

}  // namespace
