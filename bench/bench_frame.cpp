// Attribute ordering, parsing and read-only pushes on large frames.
//
// At 100, 1,000 and 10,000 attributes. Each measure also runs at a tenth of its size in the same
// run; counter "growth" is the time at the size over the time at the tenth (bar 12 for the path
// algorithms from 1,000 to 10,000: linear growth is 10).
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

#include "ApplicationBenchmarkMain.h"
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
  using QELFeaBaseEditFrame::ParseAttributeNames;
  // Every path of the frame, the owner's visible ones mixed in: what a refresh might name.
  const ZORListValZORString& Paths() const { return _all; }
  using QELFeaBaseEditFrame::GetOrderedAttributes;
  using QELFeaBaseEditFrame::GetUniqueAttributes;

 private:
  ZORListValZORString _all;
};
ZOR_IMPLEMENT_CLASS(BenchFrame, QELFeaBaseEditFrame)

// Process CPU time, so that other work on the machine does not count.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Time at the size over time at a tenth of it: rounds of one call at the size and ten at the
// tenth, interleaved so that both see the same conditions of the machine, for 0.3 s at least.
template <class Run>
void MeasureGrowth(benchmark::State& state, Run iRun) {
  const int count = static_cast<int>(state.range(0));
  auto* frame = new BenchFrame(nullptr, count);
  auto* tenth = new BenchFrame(nullptr, count / 10);
  for (auto _ : state) iRun(*frame);
  double atSize = 0, atTenth = 0;
  while (atSize + atTenth < 0.3) {
    const double t0 = CpuSeconds();
    iRun(*frame);
    const double t1 = CpuSeconds();
    for (int k = 0; k < 10; ++k) iRun(*tenth);
    const double t2 = CpuSeconds();
    atSize += t1 - t0;
    atTenth += t2 - t1;
  }
  ZORCommandDeletion(tenth);
  ZORCommandDeletion(frame);
  state.counters["growth"] = 10 * atSize / atTenth;
}

void OrderedAttributes(BenchFrame& ioFrame) {
  ZORListValZORListValZORString full, subs, excls;
  ZORListValZORString firsts;
  ioFrame.GetOrderedAttributes(full, firsts, subs, excls);
  benchmark::DoNotOptimize(firsts);
}

void UniqueAttributes(BenchFrame& ioFrame) {
  ZORListValZORListValZORString full, subs, excls;
  ZORListValZORString firsts;
  ioFrame.GetUniqueAttributes(full, firsts, subs, excls);
  benchmark::DoNotOptimize(firsts);
}

void ParseNames(BenchFrame& ioFrame) {
  ZORListValZORString firsts;
  ZORListValZORString* subs = nullptr;
  ioFrame.ParseAttributeNames(ioFrame.Paths(), firsts, subs);
  delete[] subs;
}

void BM_GetOrderedAttributes(benchmark::State& state) {
  MeasureGrowth(state, OrderedAttributes);
}
void BM_GetUniqueAttributes(benchmark::State& state) {
  MeasureGrowth(state, UniqueAttributes);
}
void BM_ParseAttributeNames(benchmark::State& state) {
  MeasureGrowth(state, ParseNames);
}
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_GetOrderedAttributes)->Apply(Sizes);
BENCHMARK(BM_GetUniqueAttributes)->Apply(Sizes);
BENCHMARK(BM_ParseAttributeNames)->Apply(Sizes);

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
BENCHMARK(BM_SetReadOnlyStateAll)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

QEL_APPLICATION_BENCHMARK_MAIN()
