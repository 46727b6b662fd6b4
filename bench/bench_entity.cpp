// The entity frame and the data switcher, each measured against its baseline.
//
// Each measure runs beside its baseline in the same run:
// - building an entity frame of 10, 50 and 200 sub-components of 20 attributes each against
//   building the same values frames alone through their provider (counter "ratio", bar 1.5);
//   each build starts from the heap the previous release left, the two in alternating order;
// - switching a data switcher's choice 1,000 and 10,000 times, under its command, with the
//   event loop run after each switch as the host does: the peak resident memory after the
//   switches against the peak after 100 warm-up switches (counters "peak_kb_before",
//   "peak_kb_after", "growth_kb", and the resident memory's "rss_growth_kb"; flat means a
//   growth near 0), and the callbacks and agents
//   the frame and command hold (unchanged).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "QELFeaBCDataSwitcherCmd.h"
#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaBasicEntityFrame.h"
#include "QELIFea.h"
#include "ZORDialog.h"
#include "ZORModel.h"

namespace {

constexpr int kAttributes = 20;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A load whose SonsList holds iCount values components of kAttributes attributes.
std::unique_ptr<ZORModel> LoadModel(int iCount) {
  ZORModelBuilder b;
  b.Type("Load").Type("Vals", "ZORSimBCValues");
  b.Enumeration("Choice", {{"One", "First"}, {"Two", "Second"}});
  auto load = b.Feature("Load", "Load");
  load.Entity().List("SonsList");
  for (int c = 0; c < iCount; ++c) {
    auto sub = load.Child("SonsList", "Vals", "S" + std::to_string(c));
    sub.Integer("UpgradeVersion", 1);
    for (int a = 0; a < kAttributes; ++a) {
      const ZORString name = "A" + std::to_string(a);
      switch (a % 4) {
        case 0:
          sub.Double(name, "LENGTH", 0.001 * a);
          break;
        case 1:
          sub.Double(name, "PRESSURE", 1000.0 * a);
          break;
        case 2:
          sub.Enum(name, "Choice", 1 + a % 2);
          break;
        default:
          sub.Boolean(name, a % 2 == 0);
          break;
      }
    }
  }
  return b.Build();
}

void BM_EntityFrameVsValuesFrames(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<ZORModel> model = LoadModel(count);
  ZORISpecObject_var load = model->FindFeature("Load");
  ZORListValZORISpecObject_var subs;
  QELFeaObjectAccess(load).GetListSpecObjects("SonsList", subs);
  auto buildEntity = [&] {
    auto* entity = new QELFeaBasicEntityFrame(load, nullptr, "LoadFrame");
    entity->BuildWidgets();
    return static_cast<ZORVidLayGrid*>(entity);
  };
  auto buildValues = [&] {
    auto* grid = new ZORVidLayGrid(nullptr, "Grid");
    for (const ZORISpecObject_var& sub : subs) {
      QELIFeaUIProvider_var provider(sub);
      ZORVidLayGrid* frame = nullptr;
      provider->GetFrame(grid, sub->GetName().ConvertToString() + "Frame", {}, {}, frame);
    }
    return grid;
  };
  // Each build starts from the heap the previous release left, in alternating order, so
  // neither side pays for the other's allocations.
  auto timed = [&](auto iBuild) {
    auto t0 = Clock::now();
    ZORVidLayGrid* built = iBuild();
    const double seconds = Seconds(t0, Clock::now());
    state.PauseTiming();
    built->Release();
    state.ResumeTiming();
    return seconds;
  };
  double entityTime = 0, valuesTime = 0;
  bool entityFirst = true;
  for (auto _ : state) {
    if (entityFirst) {
      entityTime += timed(buildEntity);
      valuesTime += timed(buildValues);
    } else {
      valuesTime += timed(buildValues);
      entityTime += timed(buildEntity);
    }
    entityFirst = !entityFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["entity_ms"] = 1e3 * entityTime / n;
  state.counters["values_ms"] = 1e3 * valuesTime / n;
  state.counters["ratio"] = entityTime / valuesTime;
}

// Peak and current resident memory of the process, in kB.
long StatusKb(const char* iField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(iField, 0) == 0) return std::stol(line.substr(std::string(iField).size()));
  return -1;
}

std::unique_ptr<ZORModel> SwitcherModel() {
  ZORModelBuilder b;
  b.Type("Restraint").Type("Vals", "ZORSimBCValues").Type("Switch", "ZORSimBCDataSwitcher");
  b.Enumeration("Def", {{"Free", "Free"}, {"Constant", "Constant"}, {"Ramp", "Ramp"}});
  auto constant = b.Startup("Vals", "Const");
  constant.Integer("UpgradeVersion", 1);
  auto ramp = b.Startup("Vals", "RampData");
  ramp.Integer("UpgradeVersion", 1);
  for (int a = 0; a < kAttributes; ++a) {
    constant.Double("C" + std::to_string(a), "LENGTH", 0.001 * a);
    ramp.Double("R" + std::to_string(a), "TIME", 1.0 * a);
  }
  b.Feature("Restraint", "Edge")
      .Entity()
      .Component("Values", "Switch", "Disp")
      .Enum("Values", "Def", "Constant")
      .Strings("Startups", {"", "Const", "RampData"})
      .Empty("Data");
  return b.Build();
}

void BM_SwitchChoiceMemory(benchmark::State& state) {
  const int switches = static_cast<int>(state.range(0));
  std::unique_ptr<ZORModel> model = SwitcherModel();
  ZORISamBasicComponent_var component(model->FindFeature("Edge\\Disp"));
  auto* top = new ZORCommand(nullptr, "top");
  auto* command = new QELFeaBCDataSwitcherCmd(component, "DispCmd", 0, ZORCommandModeShared);
  command->SetFather(top);
  command->SetFeature(ZORISpecObject_var(component));
  ZORVidLayGrid* grid = nullptr;
  command->GetFrame("DispFrame", {}, {}, grid);
  ZORDialogEngine::Get().Activate(command);
  QELFeaBCDataSwitcherFrame* frame = command->GetDataSwitcherFrame();
  int line = 1;
  auto Switch = [&] {
    line = line == 1 ? 2 : 1;
    ZORVidUser::SelectLine(frame->GetValuesCombo(), line);
    ZOREventLoop::ProcessPendingEvents();
  };
  for (int i = 0; i < 100; ++i) Switch();
  const long peakBefore = StatusKb("VmHWM:");
  const long rssBefore = StatusKb("VmRSS:");
  const int callbacksBefore = frame->GetCallbackCount() + command->GetCallbackCount();
  const int agentsBefore = command->GetModifyState()->GetAgentCount();
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < switches; ++i) Switch();
    seconds += Seconds(t0, Clock::now());
  }
  state.counters["peak_kb_before"] = static_cast<double>(peakBefore);
  state.counters["peak_kb_after"] = static_cast<double>(StatusKb("VmHWM:"));
  state.counters["growth_kb"] = static_cast<double>(StatusKb("VmHWM:") - peakBefore);
  state.counters["rss_growth_kb"] = static_cast<double>(StatusKb("VmRSS:") - rssBefore);
  state.counters["callbacks_added"] =
      frame->GetCallbackCount() + command->GetCallbackCount() - callbacksBefore;
  state.counters["agents_added"] = command->GetModifyState()->GetAgentCount() - agentsBefore;
  state.counters["switch_us"] =
      1e6 * seconds / (static_cast<double>(state.iterations()) * switches);
  ZORDialogEngine::Get().Deactivate(command);
  ZORCommandDeletion(top);
  ZOREventLoop::ProcessPendingEvents();
}

BENCHMARK(BM_EntityFrameVsValuesFrames)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchChoiceMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
