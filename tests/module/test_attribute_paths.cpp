// Attribute paths.
//
// Splitting, parsing, aliases, validation against the frame's attributes, exclusion, grouping,
// merging and flattening.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "QELFeaTestEditFrame.h"

namespace {

using Strings = ZORListValZORString;
using Groups = ZORListValZORListValZORString;

// Checks how a frame turns its attribute paths into display groups. Configure sets the known,
// visible and excluded paths; Validated returns the filtered paths, Ordered splits them into
// groups in display order, and Unique merges groups that share a first-level name. The tests
// compare the results with literal lists. Error records are cleared before each test because some
// tests read the last one, and the root command, parent of the frames used here, is deleted at the
// end.
struct FrameFixture : ::testing::Test {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaTestEditFrame* frame = new QELFeaTestEditFrame(root, "Frame");
  void SetUp() override { QELFeaErrorManager::ClearRecords(); }
  void TearDown() override { ZORCommandDeletion(root); }

  // Replaces all three lists, so leaving out the exclusions drops those of an earlier call. Tests
  // rely on this to run several cases on one frame.
  void Configure(const Strings& all, const Strings& visible, const Strings& excluded = {}) {
    frame->SetAllAttributes(all);
    frame->SetVisibleAttributes(visible);
    frame->SetExcludedAttributes(excluded);
  }
  Strings Validated() {
    Strings out;
    // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(S_OK, frame->GetValidatedListOfVisibleAttributes(out));
    return out;
  }
};

// The four lists run in parallel: position n in each describes the same group. The full paths must
// be empty on entry to GetOrderedAttributes, which is why the helpers below start from a fresh
// object.
struct Grouped {
  Groups full, subs, excls;
  Strings firsts;
};

Grouped Ordered(QELFeaTestEditFrame* frame) {
  Grouped g;
  EXPECT_EQ(S_OK, frame->GetOrderedAttributes(g.full, g.firsts, g.subs, g.excls));
  return g;
}

Grouped Unique(QELFeaTestEditFrame* frame) {
  Grouped g;
  EXPECT_EQ(S_OK, frame->GetUniqueAttributes(g.full, g.firsts, g.subs, g.excls));
  return g;
}

// The first backslash alone splits, so A\b\c gives A and b\c. Without one the whole path is the
// first part, and \x gives an empty first part. Both outputs start as "stale" to show that an
// empty result is written too.
TEST_F(FrameFixture, SplittingAtTheFirstBackslash) {
  struct Case {
    const char* path;
    const char* first;
    const char* sub;
  } cases[] = {
      {"", "", ""},     {"Force", "Force", ""},   {"Force\\Magnitude", "Force", "Magnitude"},
      {"A\\", "A", ""}, {"A\\b\\c", "A", "b\\c"}, {"\\x", "", "x"}};
  for (const Case& c : cases) {
    ZORString first = "stale", sub = "stale";
    EXPECT_EQ(S_OK, frame->GetFirstAndSubAttributes(c.path, first, sub));
    EXPECT_EQ(ZORString(c.first), first) << c.path;
    EXPECT_EQ(ZORString(c.sub), sub) << c.path;
  }
}

TEST_F(FrameFixture, ParsingGivesOneSubListPerFirstLevelName) {
  Strings firsts{"stale"};
  // A non-null junk pointer, which must not be dereferenced: it shows that the call sets the
  // output itself.
  ZORListValZORString* subs = reinterpret_cast<ZORListValZORString*>(this);
  ASSERT_EQ(S_OK, frame->ParseAttributeNames({"B\\x", "A", "", "B\\y", "A\\z", "C\\", "B\\x"},
                                             firsts, subs));
  // The caller owns the returned array, which holds one list per first-level name and needs the
  // array form of delete.
  std::unique_ptr<ZORListValZORString[]> owned(subs);
  EXPECT_EQ((Strings{"B", "A", "C"}), firsts);
  ASSERT_NE(nullptr, subs);
  // This is a plain array, so index 0 belongs to B, the first name found.
  EXPECT_EQ((Strings{"x", "y", "x"}), subs[0]);  // repeats are kept
  EXPECT_EQ((Strings{"z"}), subs[1]);
  EXPECT_TRUE(subs[2].IsEmpty());

  ZORListValZORString* none = reinterpret_cast<ZORListValZORString*>(this);
  // Without any first-level name there is no array to free, and the old names are cleared.
  EXPECT_EQ(S_OK, frame->ParseAttributeNames({}, firsts, none));
  EXPECT_EQ(nullptr, none);
  EXPECT_TRUE(firsts.IsEmpty());
  EXPECT_EQ(S_OK, frame->ParseAttributeNames({"", ""}, firsts, none));
  EXPECT_EQ(nullptr, none);
}

TEST_F(FrameFixture, AliasesExpandAndCannotBeRegisteredTwice) {
  // X is not among the known attributes; it can match through its alias alone.
  Configure({"A", "B", "C"}, {"X\\m", "C"});
  ASSERT_EQ(S_OK, frame->AppendDuplicateName("X", {"A", "B"}));
  unsigned char added = FALSE;
  frame->IsDuplicateNameAlreadyAdded("X", added);
  EXPECT_EQ(TRUE, added);

  // The second registration is refused, not merged. The record holds the source text of the failed
  // check, so rewording that check in the frame changes what this test must expect.
  EXPECT_EQ(E_FAIL, frame->AppendDuplicateName("X", {"C"}));
  ASSERT_FALSE(QELFeaErrorManager::GetRecords().empty());
  EXPECT_EQ("FALSE == _duplicateNameToAttrMap.Find(iDuplicateName)",
            QELFeaErrorManager::GetRecords().back().text);
  EXPECT_TRUE(QELFeaErrorManager::GetRecords().back().assertion);

  // The first list stays: X\m stands for A\m and B\m, both deeper than known attributes.
  EXPECT_EQ((Strings{"A\\m", "B\\m", "C"}), Validated());

  EXPECT_EQ(S_OK, frame->RemoveDuplicateNameMapKey("X"));
  frame->IsDuplicateNameAlreadyAdded("X", added);
  EXPECT_EQ(FALSE, added);
  EXPECT_EQ((Strings{"C"}), Validated());  // X names nothing any more
}

// The result follows the order of the visible list, so known (B, A) with visible (A, B, A) gives
// A, B. A visible name that expands to several known paths takes their order from the known list.
// Temperature matches nothing and is dropped without an error.
TEST_F(FrameFixture, ValidationMatchesVisiblePathsAgainstAllPaths) {
  struct Case {
    Strings all, visible, expected;
  } cases[] = {
      {{"A"}, {"A", "A\\x"}, {"A"}},                // the deeper path is covered
      {{"A"}, {"A\\x"}, {"A\\x"}},                  // deeper than a known attribute: kept
      {{"A\\x", "A\\y"}, {"A"}, {"A\\x", "A\\y"}},  // expanded in display order
      {{"Pressure", "Force"}, {"Pressure", "Temperature"}, {"Pressure"}},
      {{"Force", "ForceX"}, {"Force"}, {"Force"}},  // ForceX does not lie below Force
      {{"B", "A"}, {"A", "B", "A"}, {"A", "B"}},    // a path named twice is shown once
  };
  for (const Case& c : cases) {
    Configure(c.all, c.visible);
    EXPECT_EQ(c.expected, Validated());
  }
}

TEST_F(FrameFixture, WithoutVisibleNamesTheDefaultOrAllAttributesAreShown) {
  Configure({"A", "A\\x", "B"}, {});
  // The variable may be set in the environment that runs the tests, and it would change the
  // defaults expected here.
  unsetenv("QELFEA_NOFILTERINGUI");
  EXPECT_EQ((Strings{"A", "B"}), Validated());
  Strings defaults;
  EXPECT_EQ(S_OK, frame->GetOrderedListOfDefaultAttributes(defaults));
  EXPECT_EQ((Strings{"A", "B"}), defaults);

  // A frame offering a narrower default set (as the data switcher does) is shown with it,
  // unless the environment asks for everything.
  struct NarrowFrame : QELFeaTestEditFrame {
    using QELFeaTestEditFrame::QELFeaTestEditFrame;
    HRESULT GetOrderedListOfDefaultAttributes(ZORListValZORString& o) const override {
      o = {"B"};
      return S_OK;
    }
  };
  auto* narrow = new NarrowFrame(root, "Narrow", {"A", "B", "C"});
  Strings out;
  EXPECT_EQ(S_OK, narrow->GetValidatedListOfVisibleAttributes(out));
  EXPECT_EQ((Strings{"B"}), out);
  // The change shows in the very next call, so the setting is not kept from an earlier one. It
  // applies to the whole process and is removed again below for the tests that follow.
  setenv("QELFEA_NOFILTERINGUI", "", 1);
  EXPECT_EQ(S_OK, narrow->GetValidatedListOfVisibleAttributes(out));
  EXPECT_EQ((Strings{"A", "B", "C"}), out);
  unsetenv("QELFEA_NOFILTERINGUI");
  // Any excluded name also starts from all attributes.
  narrow->SetExcludedAttributes({"Z"});
  // Z matches none of the attributes, yet its presence is enough to bypass the narrower default
  // set.
  EXPECT_EQ(S_OK, narrow->GetValidatedListOfVisibleAttributes(out));
  EXPECT_EQ((Strings{"A", "B", "C"}), out);
}

TEST_F(FrameFixture, WorkedExample) {
  const Strings all{"Alias", "_Support", "Pressure", "Force"};

  // Visible (Force\Magnitude, Alias, Force\Direction), nothing excluded.
  Configure(all, {"Force\\Magnitude", "Alias", "Force\\Direction"});
  // The visible order wins although Force is last in the known list.
  EXPECT_EQ((Strings{"Force\\Magnitude", "Alias", "Force\\Direction"}), Validated());
  Grouped ordered = Ordered(frame);
  // Alias stands between the two Force paths, so Force heads two separate groups until Unique
  // merges them.
  EXPECT_EQ((Strings{"Force", "Alias", "Force"}), ordered.firsts);
  EXPECT_EQ((Groups{{"Magnitude"}, {}, {"Direction"}}), ordered.subs);
  EXPECT_EQ((Groups{{"Force\\Magnitude"}, {"Alias"}, {"Force\\Direction"}}), ordered.full);
  EXPECT_EQ((Groups{{}, {}, {}}), ordered.excls);

  Grouped unique = Unique(frame);
  EXPECT_EQ((Strings{"Force", "Alias"}), unique.firsts);
  EXPECT_EQ((Groups{{"Magnitude", "Direction"}, {}}), unique.subs);
  EXPECT_EQ((Groups{{"Force\\Magnitude", "Force\\Direction"}, {"Alias"}}), unique.full);

  Strings full, firsts, subs;
  Groups excls;
  ASSERT_EQ(S_OK, frame->GetOrderedListOfSingleAttributes(full, firsts, subs, excls));
  EXPECT_EQ((Strings{"Force\\Magnitude", "Alias", "Force\\Direction"}), full);
  EXPECT_EQ((Strings{"Force", "Alias", "Force"}), firsts);
  // Flattening gives one entry per path. Alias has no sub-level, so an empty string holds its
  // place and keeps the lists aligned.
  EXPECT_EQ((Strings{"Magnitude", "", "Direction"}), subs);

  Strings firstLevel;
  ASSERT_EQ(S_OK, frame->GetOrderedListOfFirstLevelAttributes(firstLevel));
  // Repeated first-level names are kept, unlike in the merged groups.
  EXPECT_EQ((Strings{"Force", "Alias", "Force"}), firstLevel);

  // No visible names, excluded (Force).
  Configure(all, {}, {"Force"});
  // Excluding a first-level name removes the attribute itself, and the rest keep the order of the
  // known list.
  EXPECT_EQ((Strings{"Alias", "_Support", "Pressure"}), Ordered(frame).firsts);

  // Visible (Force), excluded (Force\Magnitude): the whole attribute with one exclusion.
  Configure(all, {"Force"}, {"Force\\Magnitude"});
  ordered = Ordered(frame);
  EXPECT_EQ((Strings{"Force"}), ordered.firsts);
  // One empty inner list means one group shown as a whole, which differs from having no groups.
  EXPECT_EQ((Groups{{}}), ordered.subs);
  EXPECT_EQ((Groups{{"Magnitude"}}), ordered.excls);

  // Visible (Pressure, Temperature).
  Configure(all, {"Pressure", "Temperature"});
  EXPECT_EQ((Strings{"Pressure"}), Ordered(frame).firsts);
}

TEST_F(FrameFixture, ExclusionsComparePlainPrefixes) {
  // A removes A\x and also AB, whose text begins with A. Validation is stricter: there ForceX does
  // not count as part of Force.
  Configure({"A\\x", "AB", "B"}, {}, {"A"});
  EXPECT_EQ((Strings{"B"}), Ordered(frame).firsts);

  // An exclusion deeper than a shown path is collected below that path's group.
  Configure({"A", "B"}, {}, {"A\\x", "A\\y\\z", "A\\x\\deep"});
  Grouped g = Ordered(frame);
  EXPECT_EQ((Strings{"A", "B"}), g.firsts);
  EXPECT_EQ((Groups{{"x", "y\\z"}, {}}), g.excls);  // A\x\deep lies below A\x

  // Collected sub-level names keep the order of the exclusion list; the comparison is on
  // plain text, so AB\q also counts for A.
  Configure({"A", "B"}, {}, {"A\\z", "AB\\q", "A\\b"});
  EXPECT_EQ((Groups{{"z", "q", "b"}, {}}), Ordered(frame).excls);
}

// The exclusion A\y\q belongs to the third ordered group, the one for A\y. Merging moves that
// group into the first A group, so y\q ends up at the first position and B keeps an empty list.
TEST_F(FrameFixture, SeparatedRunsFormGroupsThatMergeInFirstOrder) {
  Configure({"A\\x", "A\\y", "B"}, {"A\\x", "B", "A\\y"}, {"A\\y\\q"});
  Grouped ordered = Ordered(frame);
  EXPECT_EQ((Strings{"A", "B", "A"}), ordered.firsts);
  Grouped unique = Unique(frame);
  EXPECT_EQ((Strings{"A", "B"}), unique.firsts);
  EXPECT_EQ((Groups{{"x", "y"}, {}}), unique.subs);
  EXPECT_EQ((Groups{{"A\\x", "A\\y"}, {"B"}}), unique.full);
  EXPECT_EQ((Groups{{"y\\q"}, {}}), unique.excls);
}

TEST_F(FrameFixture, ProviderFailuresAreReturnedAndRecorded) {
  // This frame passes the list request to its base, whose E_NOTIMPL must come back unchanged
  // through each level that depends on it.
  auto* bare = new QELFeaTestEditFrame(root, "Bare", {}, /*iProvidesAttributes=*/false);
  Strings out{"kept"};
  EXPECT_EQ(E_NOTIMPL, bare->GetOrderedListOfDefaultAttributes(out));
  ASSERT_FALSE(QELFeaErrorManager::GetRecords().empty());
  EXPECT_EQ("GetOrderedListOfAllAttributes(allAttributesUnFiltrd)",
            QELFeaErrorManager::GetRecords().back().text);
  EXPECT_EQ(E_NOTIMPL, bare->GetValidatedListOfVisibleAttributes(out));
  EXPECT_EQ((Strings{"kept"}), out);  // untouched on failure
  Grouped g;
  EXPECT_EQ(E_NOTIMPL, bare->GetUniqueAttributes(g.full, g.firsts, g.subs, g.excls));
  EXPECT_EQ(
      "GetOrderedAttributes(ordFullAttributePath, ordFirstAttributes, ordSubAttributes, "
      "ordSubExclAttributes)",
      QELFeaErrorManager::GetRecords().back().text);

  // A caller that hands in a non-empty full-path list breaks the parallel lists.
  Configure({"A"}, {});
  // The leftover entry is not cleared, so the full-path list ends up longer than the list of
  // first-level names and the closing size check fails.
  Groups full{{"stale"}};
  EXPECT_EQ(E_FAIL, frame->GetOrderedAttributes(full, g.firsts, g.subs, g.excls));
  EXPECT_EQ("oOrdFullAttributePath.Size() == oOrdFirstAttributes.Size()",
            QELFeaErrorManager::GetRecords().back().text);
}

}  // namespace
