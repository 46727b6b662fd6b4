// Attribute ordering and read-only pushes on large frames.
//
// Each benchmark runs at 100 and 1,000 attributes; compare the two sizes of one benchmark (the
// ratio shows how it scales).
#include <benchmark/benchmark.h>

#include <string>

#include "QELFeaBaseEditFrame.h"
#include "ZORVid.h"

namespace {

// A frame of n first-level attributes "Attr<i>", each with two sub-level paths; 10% of them
// excluded and 20 aliases standing for two attributes each.
class BenchFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(BenchFrame)
 public:
  BenchFrame(ZORCommand* iParent, int iCount) : QELFeaBaseEditFrame(iParent, "Bench") {
    ZORListValZORString visible, excluded;
    for (int i = 0; i < iCount; ++i) {
      const ZORString name = "Attr" + std::to_string(i);
      _all.Append(name + "\\x");
      _all.Append(name + "\\y");
      if (i % 10 == 0)
        excluded.Append(name + "\\x");
      else if (i >= 40)
        visible.Append(name);
    }
    for (int a = 0; a < 20; ++a) {
      const ZORString alias = "Alias" + std::to_string(a);
      AppendDuplicateName(alias,
                          {"Attr" + std::to_string(2 * a + 1), "Attr" + std::to_string(2 * a + 2)});
      visible.InsertAt(1, alias);
    }
    SetVisibleAttributes(visible);
    SetExcludedAttributes(excluded);
  }
  HRESULT GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const override {
    oAttrNames = _all;
    return S_OK;
  }
  using QELFeaBaseEditFrame::AppendWidgetToMap;
  using QELFeaBaseEditFrame::GetOrderedAttributes;
  using QELFeaBaseEditFrame::GetUniqueAttributes;

 private:
  ZORListValZORString _all;
};
ZOR_IMPLEMENT_CLASS(BenchFrame, QELFeaBaseEditFrame)

void BM_GetOrderedAttributes(benchmark::State& state) {
  auto* frame = new BenchFrame(nullptr, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZORListValZORListValZORString full, subs, excls;
    ZORListValZORString firsts;
    frame->GetOrderedAttributes(full, firsts, subs, excls);
    benchmark::DoNotOptimize(firsts);
  }
  ZORCommandDeletion(frame);
}
BENCHMARK(BM_GetOrderedAttributes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_GetUniqueAttributes(benchmark::State& state) {
  auto* frame = new BenchFrame(nullptr, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ZORListValZORListValZORString full, subs, excls;
    ZORListValZORString firsts;
    frame->GetUniqueAttributes(full, firsts, subs, excls);
    benchmark::DoNotOptimize(firsts);
  }
  ZORCommandDeletion(frame);
}
BENCHMARK(BM_GetUniqueAttributes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every attribute mapped to one editor inside a grid (n widgets in the tree), all made
// read-only and editable again.
void BM_SetReadOnlyStateAll(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto* frame = new BenchFrame(nullptr, count);
  for (int i = 0; i < count; ++i) {
    auto* editor = new ZORVidCtlLineEditor(frame, "E" + std::to_string(i));
    frame->AppendWidgetToMap("Attr" + std::to_string(i), editor);
  }
  for (auto _ : state) {
    frame->SetReadOnlyState(TRUE, {});
    frame->SetReadOnlyState(FALSE, {});
  }
  ZORCommandDeletion(frame);
}
BENCHMARK(BM_SetReadOnlyStateAll)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
