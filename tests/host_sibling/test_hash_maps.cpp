// Insertion-ordered hash maps: operations, growth, iterators, revisions, copies, handle values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "QELFeaSibling.h"

namespace {

// Reads a map through its iterator into a plain vector, so that content and order can be compared
// in one check. Key and value types need a default constructor, because the iterator fills
// variables that already exist.
template <class Map>
std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> Dump(const Map& iMap) {
  std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>> out;
  // The loop header has no step, because Next is called in the body where its result can be
  // checked. It must answer S_OK even when it moves from the last entry to the end.
  for (auto it = iMap.Begin(); !it.IsEnd();) {
    typename Map::key_type key{};
    typename Map::mapped_type val{};
    EXPECT_EQ(it.GetKey(key), S_OK);
    EXPECT_EQ(it.GetVal(val), S_OK);
    out.emplace_back(key, val);
    EXPECT_EQ(it.Next(), S_OK);
  }
  return out;
}

// One scripted sequence of operations and the insertion-ordered content it must leave.
struct MapCase {
  const char* name;
  // 'p' put key -> 10*key, 'f' find-or-put key -> 10*key, 'r' remove key, 'c' clear
  std::vector<std::pair<char, int>> ops;
  std::vector<int> keys;  // expected keys in iteration order
};

TEST(HashMap, OperationTable) {
  const MapCase cases[] = {
      {"empty", {}, {}},
      {"insertion order", {{'p', 3}, {'p', 1}, {'p', 2}}, {3, 1, 2}},
      {"replace keeps place", {{'p', 3}, {'p', 1}, {'p', 3}}, {3, 1}},
      {"remove middle", {{'p', 1}, {'p', 2}, {'p', 3}, {'r', 2}}, {1, 3}},
      {"remove then put goes last", {{'p', 1}, {'p', 2}, {'r', 1}, {'p', 1}}, {2, 1}},
      {"remove absent", {{'p', 1}, {'r', 9}}, {1}},
      {"clear", {{'p', 1}, {'p', 2}, {'c', 0}, {'p', 5}}, {5}},
      {"find-or-put adds last", {{'p', 3}, {'f', 1}, {'p', 2}}, {3, 1, 2}},
      {"find-or-put keeps a present key's place", {{'p', 3}, {'p', 1}, {'f', 3}}, {3, 1}},
      {"find-or-put entries remove cleanly", {{'f', 1}, {'f', 2}, {'f', 3}, {'r', 2}}, {1, 3}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with a fresh map, so no case depends on what an earlier one left behind.
    QELFeaMapOfIntToInt map(12, 0.75);
    for (auto [op, key] : c.ops) {
      if (op == 'p') {
        EXPECT_EQ(map.Put(key, 10 * key), S_OK);
      }
      if (op == 'f') {
        // Whether the key is there has to be read before FindOrPut, which adds it when absent.
        const bool present = map.Find(key);
        auto [value, added] = map.FindOrPut(key, 10 * key);
        EXPECT_EQ(added, !present);
        // Pointers are compared here, not values: FindOrPut must hand out the stored value itself,
        // so that writing through it changes the map.
        EXPECT_EQ(value, map.FindValue(key));
      }
      if (op == 'r') {
        // The expected answer is also taken before the call, since a successful Remove changes it.
        // Removing an absent key is a failure that leaves the map alone.
        const HRESULT expected = map.Find(key) ? S_OK : E_FAIL;
        EXPECT_EQ(map.Remove(key), expected);
        EXPECT_FALSE(map.Find(key));
      }
      if (op == 'c') map.Clear(12, 0.75);
    }
    std::vector<std::pair<int, int>> expected;
    // Every operation that stores key k stores 10 * k, so the keys alone describe the content: {3,
    // 1} stands for (3, 30), (1, 10).
    for (int k : c.keys) expected.emplace_back(k, 10 * k);
    EXPECT_EQ(Dump(map), expected);
    EXPECT_EQ(map.GetLength(), static_cast<int>(c.keys.size()));
    EXPECT_EQ(map.IsEmpty(), c.keys.empty());
  }
}

TEST(HashMap, GetAnswersFailureAndKeepsOutputWhenAbsent) {
  QELFeaMapOfStringToListString map(12, 0.75);
  ZORListValZORString names{"untouched"};
  // A failed Get must leave its output alone, so a caller may set a default beforehand. The list
  // starts with a recognizable entry to show this.
  EXPECT_EQ(map.Get("Alias", names), E_FAIL);
  EXPECT_EQ(names, ZORListValZORString{"untouched"});
  EXPECT_FALSE(map.Find("Alias"));
  EXPECT_EQ(map.Remove("Alias"), E_FAIL);

  map.Put("Alias", ZORListValZORString{"Fx", "Fy"});
  // A second Put replaces the whole list and does not append to it, so "Fx" and "Fy" are gone and
  // the length stays 1.
  map.Put("Alias", ZORListValZORString{"Fz"});
  ASSERT_EQ(map.Get("Alias", names), S_OK);
  EXPECT_EQ(names, ZORListValZORString{"Fz"});
  EXPECT_EQ(map.GetLength(), 1);

  // FindValue reads and changes the stored value in place.
  EXPECT_EQ(map.FindValue("Other"), nullptr);
  ASSERT_NE(map.FindValue("Alias"), nullptr);
  map.FindValue("Alias")->Append("Fw");
  ASSERT_EQ(map.Get("Alias", names), S_OK);
  EXPECT_EQ(names, (ZORListValZORString{"Fz", "Fw"}));
}

TEST(HashMap, GrowsPastTheLoadFactorAndClearStartsSmallAgain) {
  QELFeaMapOfUnicodeStringToInt map(12, 0.75);
  const int initialBuckets = map.GetBucketCount();
  // The requested size is a lower bound. The map may start with more buckets, so later checks
  // compare with the count read here and not with 12.
  EXPECT_GE(initialBuckets, 12);
  EXPECT_DOUBLE_EQ(map.GetLoadFactor(), 0.75);
  const int n = 1000;
  for (int i = 0; i < n; ++i) map.Put(ZORUnicodeString("k" + std::to_string(i)), i);
  EXPECT_GT(map.GetBucketCount(), initialBuckets);
  // With a load factor of 0.75, a thousand entries need at least 1334 buckets, since 1333 * 0.75
  // is only 999.75.
  EXPECT_LE(map.GetLength(), map.GetBucketCount() * map.GetLoadFactor());
  int expected = 0, value = -1;
  // The keys went in with the values 0, 1, 2 and so on, so each value must equal the number of
  // entries already passed. This shows that growth did not disturb the order.
  for (auto it = map.Begin(); !it.IsEnd(); it.Next(), ++expected) {
    ASSERT_EQ(it.GetVal(value), S_OK);
    ASSERT_EQ(value, expected);
  }
  EXPECT_EQ(expected, n);
  // A sample of 11 keys, from k0 to k970, checks that lookup by key still works after growth,
  // which iteration alone would not show.
  for (int i = 0; i < n; i += 97) {
    ASSERT_EQ(map.Get(ZORUnicodeString("k" + std::to_string(i)), value), S_OK);
    EXPECT_EQ(value, i);
  }

  map.Clear(12, 0.75);
  EXPECT_TRUE(map.IsEmpty());
  // Clear does more than drop the entries: with the original arguments the table returns to its
  // original size.
  EXPECT_EQ(map.GetBucketCount(), initialBuckets);
  EXPECT_TRUE(map.Begin().IsEnd());
  map.Put("again", 1);
  EXPECT_EQ(map.Get("again", value), S_OK);
  // Nonsense sizes fall back to the usual ones.
  QELFeaMapOfIntToInt odd(0, -1.0);
  EXPECT_EQ(odd.GetBucketCount(), initialBuckets);
  EXPECT_DOUBLE_EQ(odd.GetLoadFactor(), 0.75);
}

TEST(HashMap, IteratorsFailSafelyAtTheEndAndAfterChanges) {
  QELFeaMapOfIntToUnicodeString map(12, 0.75);
  int key = -1;
  ZORUnicodeString val("keep");
  auto end = map.Begin();
  EXPECT_TRUE(end.IsEnd());
  EXPECT_EQ(end.GetKey(key), E_FAIL);
  EXPECT_EQ(end.GetVal(val), E_FAIL);
  EXPECT_EQ(end.Next(), E_FAIL);
  EXPECT_EQ(val, "keep");
  // An iterator that was never tied to a map also counts as being at its end.
  EXPECT_TRUE(QELFeaMapOfIntToUnicodeString::const_iterator().IsEnd());

  map.Put(1, "one");
  map.Put(2, "two");
  auto it = map.Begin();
  map.Put(1, "uno");  // replacing a value keeps iterators valid
  ASSERT_EQ(it.GetVal(val), S_OK);
  EXPECT_EQ(val, "uno");
  *map.FindOrPut(1).first = "ein";  // so does finding a present key
  ASSERT_EQ(it.GetVal(val), S_OK);
  EXPECT_EQ(val, "ein");
  // A fresh iterator is taken before the new key is added, so that the check below concerns this
  // one change.
  auto added = map.Begin();
  map.FindOrPut(3);  // adding one invalidates them
  // An outdated iterator reports that it is at the end, so a loop over a map that gains or loses a
  // key stops early instead of reading entries that may have moved.
  EXPECT_TRUE(added.IsEnd());
  map.Remove(1);  // removing a key invalidates them
  EXPECT_TRUE(it.IsEnd());
  EXPECT_EQ(it.GetKey(key), E_FAIL);
  EXPECT_EQ(it.Next(), E_FAIL);
}

TEST(HashMap, TheRevisionMovesOnEveryChangeAndOnlyThen) {
  QELFeaMapOfIntToInt map(12, 0.75);
  map.Put(1, 10);
  // The const reference selects the reading form of FindValue, which leaves the revision alone.
  // The other form hands out a pointer that can be written through, so it counts as a change even
  // if nothing is written or found.
  const auto& reader = map;
  struct Step {
    const char* what;
    std::function<void()> run;
    bool moves;
  };
  int value = 0;
  // The steps share one map and run in this order, which matters: key 2 is added, replaced and
  // removed before the removal of an absent key is tried. The lambdas hold references to the
  // locals above.
  const std::vector<Step> steps = {
      {"Put of a new key", [&] { map.Put(2, 20); }, true},
      {"Put over a value", [&] { map.Put(2, 21); }, true},
      {"FindValue to change", [&] { *map.FindValue(1) = 11; }, true},
      {"FindValue of an absent key", [&] { map.FindValue(9); }, true},
      {"FindOrPut of a present key", [&] { map.FindOrPut(1); }, true},
      {"Remove", [&] { map.Remove(2); }, true},
      {"Remove of an absent key", [&] { map.Remove(2); }, false},
      {"Get", [&] { map.Get(1, value); }, false},
      {"Find", [&] { map.Find(1); }, false},
      {"reading FindValue", [&] { reader.FindValue(1); }, false},
      {"iterating",
       [&] {
         for (auto it = map.Begin(); !it.IsEnd(); it.Next()) {
         }
       },
       false},
      {"Clear", [&] { map.Clear(); }, true},
      {"assignment", [&] { map = QELFeaMapOfIntToInt(); }, true},
  };
  for (const Step& step : steps) {
    const unsigned long before = map.GetRevision();
    step.run();
    // The check is only that the revision differs, not by how much, so a step may move it more
    // than once.
    EXPECT_EQ(step.moves, map.GetRevision() != before) << step.what;
  }
}

TEST(HashMap, CopiesAreIndependent) {
  QELFeaMapOfStringToString a(12, 0.75);
  a.Put("x", "1");
  a.Put("y", "2");
  // The copy is then changed in all three ways, by replacing, removing and adding, and none of
  // them may show in the original.
  QELFeaMapOfStringToString b(a);
  b.Put("x", "changed");
  b.Remove("y");
  b.Put("z", "3");
  ZORString v;
  ASSERT_EQ(a.Get("x", v), S_OK);
  EXPECT_EQ(v, "1");
  EXPECT_TRUE(a.Find("y"));
  EXPECT_FALSE(a.Find("z"));
  a = b;
  EXPECT_EQ(Dump(a), Dump(b));
  QELFeaMapOfStringToString moved(std::move(b));
  // The assigned map still has its own content after the source has been moved away.
  EXPECT_EQ(Dump(moved), Dump(a));
  EXPECT_TRUE(b.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from maps are empty
  // A moved-from map is not only empty but can be filled again.
  b.Put("w", "4");
  EXPECT_TRUE(b.Find("w"));
}

// Keeps a count of its living instances in an int owned by the test, so a lost or extra reference
// shows as a wrong count. That int has to outlive every instance.
class Counted : public ZORBaseUnknown {
  ZOR_DECLARE_CLASS(Counted)
 public:
  explicit Counted(int* ioAlive) : _alive(ioAlive) { ++*_alive; }
  ~Counted() override { --*_alive; }

 private:
  int* _alive;
};
ZOR_IMPLEMENT_CLASS(Counted, ZORBaseUnknown)

TEST(HashMap, HandleValuesHoldOneReferenceAndPointerListsNone) {
  // Declared outside the block, so it is still there when the maps and handles are destroyed at
  // the end of it.
  int alive = 0;
  {
    QELFeaMapOfStringToBaseUnknownVar handles(12, 0.75);
    QELFeaMapOfStringToListOfZORBaseUnknown widgets(12, 0.75);
    auto a = ZORBaseUnknown_var::Adopt(new Counted(&alive));
    auto b = ZORBaseUnknown_var::Adopt(new Counted(&alive));
    handles.Put("a", a);
    handles.Put("b", b);
    // One reference belongs to the local handle and one to the map entry.
    EXPECT_EQ(a->GetRefCount(), 2u);
    widgets.Put("Fx", ZORListPtrZORBaseUnknown{a.get(), b.get()});
    // The list stores plain pointers, so the count does not move. Such a list keeps nothing alive,
    // and its pointers may be followed only while something else holds the objects.
    EXPECT_EQ(a->GetRefCount(), 2u);
    handles.Put("a", b);  // the replaced handle lets go
    EXPECT_EQ(a->GetRefCount(), 1u);
    // The second object had three references: the local handle and the entries "a" and "b".
    // Removing one entry leaves two.
    handles.Remove("b");
    EXPECT_EQ(b->GetRefCount(), 2u);
    // After its entry was replaced, this handle was the first object's last reference, so the
    // object goes now, although the widget list still names it.
    a = nullptr;
    EXPECT_EQ(alive, 1);
    b = nullptr;
    EXPECT_EQ(alive, 1);  // still held by entry "a"
    // Clear has to release the handles at once. The count must reach 0 here, before the map itself
    // is destroyed.
    handles.Clear(12, 0.75);
    EXPECT_EQ(alive, 0);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
