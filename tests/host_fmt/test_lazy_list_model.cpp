// List models whose items a maker makes when they are first read: what is made, what is
// dropped again, and how positions without items take part in insertions and removals.
#include <gtest/gtest.h>

#include "ZORFmt.h"

namespace {

constexpr int kKept = ZORFmtVidListModel::kKeptItems;

struct LazyListModel : ::testing::Test {
  void SetUp() override {
    model = ZORFmtVidListModel_var::Adopt(new ZORFmtVidListModel);
    model->SetItemMaker([this](int iPosition) {
      ++made;
      auto* item = new ZORFmtVidTableItemBase(nullptr, TRUE, iPosition + 1);
      return item;
    });
  }
  void ReadFrom(int iFirst, int iCount) {
    for (int p = iFirst; p < iFirst + iCount; ++p) model->GetItem(p);
  }
  ZORFmtVidListModel_var model;
  int made = 0;
};

TEST_F(LazyListModel, ItemsAreMadeOnceWhenReadAndOnlyThoseNothingNeedsAreDroppedAgain) {
  ASSERT_EQ(S_OK, model->AppendPositions(100000));
  EXPECT_EQ(E_INVALIDARG, model->AppendPositions(-1));
  EXPECT_EQ(100000, model->GetRowCount());
  EXPECT_EQ(nullptr, model->GetMadeItem(5));
  EXPECT_EQ(0, made);
  ZORFmtVidTableItemBase* old = model->GetItem(5);
  ASSERT_NE(nullptr, old);
  EXPECT_EQ(old, model->GetItem(5));
  EXPECT_EQ(1, made);
  EXPECT_EQ(6, old->GetItemNumber());

  ZORFmtVidTableItemBase_var held(model->GetItem(6));
  ZORFmtVidTableItemBase* marked = model->GetItem(7);
  marked->SetCellValidity(ZORString(), ZORFmtListCellWarning);
  ZORFmtVidTableItemBase* kept = model->GetItem(8);
  model->KeepItem(kept);
  auto* appended = new ZORFmtVidTableItemBase(nullptr, TRUE, 1);  // not the maker's
  ASSERT_EQ(S_OK, model->InsertItem(9, appended));
  appended->Release();

  ReadFrom(20, 6 * kKept);
  EXPECT_LE(model->GetMadeItemCount(), 2 * kKept + 8);
  EXPECT_EQ(nullptr, model->GetMadeItem(5)) << "an old item nothing needs is dropped";
  EXPECT_EQ(held.get(), model->GetMadeItem(6));
  EXPECT_EQ(marked, model->GetMadeItem(7));
  EXPECT_EQ(kept, model->GetMadeItem(8));
  EXPECT_EQ(appended, model->GetMadeItem(9));
  // The items read last stay.
  for (int p = 20 + 6 * kKept - kKept; p < 20 + 6 * kKept; ++p)
    ASSERT_NE(nullptr, model->GetMadeItem(p)) << p;
  const int before = made;
  ASSERT_NE(nullptr, model->GetItem(5));
  EXPECT_EQ(before + 1, made);

  // Removals count positions with and without items; the items move with their positions.
  EXPECT_EQ(4, model->RemoveItems({0, 1, 2, 7, 7, -1, 100001}));
  EXPECT_EQ(100001 - 4, model->GetRowCount());
  EXPECT_EQ(held.get(), model->GetMadeItem(3));
  EXPECT_EQ(kept, model->GetMadeItem(4));
  EXPECT_EQ(appended, model->GetMadeItem(5));
  ReadFrom(30000, 6 * kKept);
  EXPECT_EQ(kept, model->GetMadeItem(4));
  EXPECT_EQ(appended, model->GetMadeItem(5));
  model->RenumberItems();
  EXPECT_EQ(6, appended->GetItemNumber());
  EXPECT_EQ(42, model->GetItem(41)->GetItemNumber()) << "an item made after renumbering";

  // Without a maker a position stays empty.
  model->SetItemMaker(nullptr);
  EXPECT_EQ(nullptr, model->GetItem(99000));
  model->RemoveAllItems();
  EXPECT_EQ(0, model->GetRowCount());
  EXPECT_EQ(0, model->GetMadeItemCount());
}

}  // namespace
