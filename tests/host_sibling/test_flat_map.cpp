// The flat open-addressed map against a plain model: insertion order, erasure (one key or by a
// rule), growth, clustered hashes, and keys that are handles on names kept elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QELFeaSibling.h"

namespace {

// A hash that puts every key in one of iBuckets clusters, so that probes run long and erasure
// has to move slots back across the cluster.
struct Clustered {
  int buckets = 3;
  size_t operator()(int iKey) const { return static_cast<size_t>(iKey % buckets) * 16; }
};

// The map's entries as they should be: insertion order; an erased entry's place taken by the
// last one.
using Model = std::vector<std::pair<int, int>>;

template <class Map>
void ExpectSame(const Map& iMap, const Model& iModel, int iKeyRange, const std::string& iWhen) {
  Model content;
  for (const auto& entry : iMap) content.emplace_back(entry.key, entry.value);
  ASSERT_EQ(iModel, content) << iWhen;
  for (int key = 0; key < iKeyRange; ++key) {
    const auto at = std::find_if(iModel.begin(), iModel.end(),
                                 [key](const auto& iEntry) { return iEntry.first == key; });
    const int* found = iMap.find(key);
    if (at == iModel.end()) {
      ASSERT_EQ(nullptr, found) << iWhen << " key " << key;
      ASSERT_EQ(Map::npos, iMap.position(key)) << iWhen << " key " << key;
    } else {
      ASSERT_NE(nullptr, found) << iWhen << " key " << key;
      ASSERT_EQ(at->second, *found) << iWhen << " key " << key;
      ASSERT_EQ(static_cast<size_t>(at - iModel.begin()), iMap.position(key)) << iWhen;
    }
  }
}

struct Step {
  char op;  // 'a' add key -> 10 * key, 'e' erase key, 'o' erase the odd keys, 'c' clear
  int key;
};
struct Script {
  const char* name;
  std::vector<Step> steps;
};

template <class Map>
void Play(Map& ioMap, const std::vector<Step>& iSteps, Model& ioModel) {
  for (const Step& step : iSteps) {
    auto at = std::find_if(ioModel.begin(), ioModel.end(),
                           [&](const auto& iEntry) { return iEntry.first == step.key; });
    if (step.op == 'a') {
      const auto [value, added] = ioMap.try_emplace(step.key, 10 * step.key);
      ASSERT_EQ(at == ioModel.end(), added) << step.key;
      ASSERT_EQ(added ? 10 * step.key : at->second, *value);
      if (added) ioModel.emplace_back(step.key, 10 * step.key);
    } else if (step.op == 'e') {
      ASSERT_EQ(at != ioModel.end(), ioMap.erase(step.key)) << step.key;
      if (at == ioModel.end()) continue;
      *at = ioModel.back();
      ioModel.pop_back();
    } else if (step.op == 'o') {
      const auto odd = [](int iKey) { return iKey % 2 != 0; };
      const size_t before = ioModel.size();
      std::erase_if(ioModel, [&](const auto& iEntry) { return odd(iEntry.first); });
      ASSERT_EQ(before - ioModel.size(),
                ioMap.erase_if([&](const auto& iEntry) { return odd(iEntry.key); }));
    } else {
      ioMap.clear(static_cast<size_t>(step.key));
      ioModel.clear();
    }
  }
}

TEST(FlatMap, ScriptsAgreeWithTheModel) {
  const Script scripts[] = {
      {"empty", {}},
      {"insertion order, a key added twice keeps its first value",
       {{'a', 3}, {'a', 1}, {'a', 2}, {'a', 3}}},
      {"erasing the last keeps the order", {{'a', 1}, {'a', 2}, {'a', 3}, {'e', 3}, {'e', 2}}},
      {"erasing the first moves the last into its place",
       {{'a', 1}, {'a', 2}, {'a', 3}, {'e', 1}, {'a', 1}}},
      {"erasing an absent key", {{'a', 1}, {'e', 9}, {'e', 1}, {'e', 1}}},
      {"erasing by a rule keeps the others' order",
       {{'a', 5}, {'a', 2}, {'a', 7}, {'a', 4}, {'o', 0}, {'a', 9}, {'o', 0}}},
      {"clearing, then adding again", {{'a', 1}, {'a', 2}, {'c', 100}, {'a', 2}, {'c', 0}}},
  };
  for (const Script& script : scripts) {
    for (int buckets : {3, 1 << 20}) {
      QELFeaFlatMap<int, int, Clustered> map(Clustered{buckets});
      Model model;
      Play(map, script.steps, model);
      ExpectSame(map, model, 12, std::string(script.name) + (buckets == 3 ? " clustered" : ""));
    }
  }
}

TEST(FlatMap, LongRandomRunsThroughGrowthAndClusters) {
  // Erasing inside long clusters, across the table's wrap-around and after growth is where
  // probing breaks: a slot not moved back leaves its key unreachable.
  std::mt19937 random(24);
  for (int buckets : {1, 7, 1 << 20}) {
    QELFeaFlatMap<int, int, Clustered> map(Clustered{buckets});
    Model model;
    for (int round = 0; round < 40; ++round) {
      std::vector<Step> steps;
      for (int i = 0; i < 60; ++i) {
        const int key = static_cast<int>(random() % 400);
        steps.push_back({random() % 3 == 0 ? 'e' : 'a', key});
      }
      if (round % 10 == 9) steps.push_back({'o', 0});
      Play(map, steps, model);
      ExpectSame(map, model, 400, "round " + std::to_string(round));
    }
    EXPECT_GT(model.size(), 100u);
  }
}

TEST(FlatMap, KeysCanBeViewsOrHandlesOnNamesKeptElsewhere) {
  // Views: found by any text equal to the viewed one.
  const std::vector<std::string> texts = {"Attr", "Attr\\x", ""};
  QELFeaFlatMap<std::string_view, int> views;
  for (size_t i = 0; i < texts.size(); ++i) views.try_emplace(std::string_view(texts[i]), int(i));
  EXPECT_EQ(1, *views.find(std::string_view(std::string("Attr\\x"))));
  EXPECT_EQ(2, *views.find(std::string_view()));
  EXPECT_FALSE(views.contains(std::string_view("Att")));

  // Handles: the stored key is a position in a list of names, compared through that list.
  std::vector<ZORString> names = {"Fx", "Fy", "Fz"};
  struct SameName {
    const std::vector<ZORString>* names;
    bool operator()(size_t iStored, const ZORString& iName) const {
      return (*names)[iStored] == iName;
    }
  };
  QELFeaFlatMap<size_t, int, QELFeaFlatHash, SameName> handles(QELFeaFlatHash(), SameName{&names});
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(handles.try_emplace_as(names[i], i, 100 + int(i)).second);
  EXPECT_FALSE(handles.try_emplace_as(ZORString("Fy"), size_t(7), 0).second);
  EXPECT_EQ(101, *handles.find(ZORString("Fy")));
  EXPECT_TRUE(handles.erase(ZORString("Fx")));
  EXPECT_EQ(nullptr, handles.find(ZORString("Fx")));
  EXPECT_EQ(102, *handles.find(ZORString("Fz")));

  // A rule may move the keys out of the entries it removes.
  QELFeaFlatMap<ZORString, bool> owned;
  for (const ZORString& name : names) owned.try_emplace(name, name != ZORString("Fy"));
  std::vector<ZORString> removed;
  owned.erase_if([&](auto& ioEntry) {
    if (!ioEntry.value) return false;
    removed.push_back(std::move(ioEntry.key));
    return true;
  });
  EXPECT_EQ((std::vector<ZORString>{"Fx", "Fz"}), removed);
  ASSERT_EQ(1u, owned.size());
  EXPECT_EQ(ZORString("Fy"), owned.begin()->key);
  EXPECT_TRUE(owned.contains(ZORString("Fy")));
  EXPECT_FALSE(owned.contains(ZORString("Fz")));
}

}  // namespace
