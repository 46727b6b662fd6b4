// The values frame on a component of 200 attributes of mixed kinds, each against its baseline
// in the same run:
// - building the frame (widgets and values) against creating the same widgets directly with
//   QELFeaVidWidgetFactory (labels, editors, combos with their lines, check boxes, literals
//   bound to their parameters with the measure entry on lengths) and setting their values
//   (counter "ratio", bar 3);
// - UpdateFrame of all attributes against reading the values through QELFeaObjectAccess and
//   setting them into the widgets directly (counter "ratio", bar 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "QELFeaBCValuesFrame.h"
#include "QELFeaMeasureAction.h"
#include "QELFeaVid.h"
#include "ZORModel.h"

namespace {

constexpr int kAttributes = 200;
enum Kind { Length, Pressure, Integer, Enumerated, Boolean, String, KindCount };

Kind KindOf(int i) {
  return static_cast<Kind>(i % KindCount);
}
ZORString NameOf(int i) {
  return "A" + std::to_string(i);
}

struct Model {
  std::unique_ptr<ZORModel> model;
  ZORISamBasicComponent_var component;
  Model() {
    ZORModelBuilder b;
    b.Type("Big", "ZORSimBCValues");
    b.Enumeration("Choice", {{"One", "First"}, {"Two", "Second"}, {"Three", "Third"}});
    auto f = b.Feature("Big", "Big");
    f.Integer("UpgradeVersion", 1);
    for (int i = 0; i < kAttributes; ++i) {
      const ZORString name = NameOf(i);
      switch (KindOf(i)) {
        case Length:
          f.Double(name, "LENGTH", 0.001 * i);
          break;
        case Pressure:
          f.Double(name, "PRESSURE", 1000.0 * i);
          break;
        case Integer:
          f.Integer(name, i);
          break;
        case Enumerated:
          f.Enum(name, "Choice", 1 + i % 3);
          break;
        case Boolean:
          f.Boolean(name, i % 2 == 0);
          break;
        default:
          f.String(name, "text " + std::to_string(i));
          break;
      }
    }
    model = b.Build();
    component = ZORISamBasicComponent_var(model->FindFeature("Big"));
  }
};

// The same widgets as the frame's, made directly, with their values set.
struct DirectPanel {
  ZORVidLayGrid* grid;
  std::vector<ZORVidWidget*> widgets;

  explicit DirectPanel(const Model& iModel) : grid(new ZORVidLayGrid(nullptr, "Direct")) {
    QELFeaObjectAccess access(iModel.component);
    ZORISpecAttrAccess_var attrs(iModel.component);
    for (int i = 0; i < kAttributes; ++i) {
      const ZORString name = NameOf(i);
      const Kind kind = KindOf(i);
      if (kind != Boolean)
        QELFeaVidWidgetFactory::CreateLabel(grid, name + "Label", {0, i, 1, 1, 1, 0, 1, 0})
            ->SetTitle(ZORUnicodeString(name));
      const ZORVidLayGridConstraints cell(1, i, 1, 1, 1, 0, 1, 0);
      switch (kind) {
        case Length:
        case Pressure: {
          auto* literal =
              new QELFeaVidLiteral(grid, name + "Editor", kind == Length ? "LENGTH" : "PRESSURE");
          literal->SetConstraints(cell);
          ZORINveParm_var parm;
          access.GetParameter(name, parm);
          literal->SetNveParm(parm);
          if (kind == Length) {  // length literals offer the measurement in their menu
            ZORISpecObject_var object(iModel.component);
            auto action = ZORVar<QELFeaMeasureAction>::Adopt(new QELFeaMeasureAction(parm, object));
            literal->AppendCustomMenuItem(action);
          }
          widgets.push_back(literal);
          break;
        }
        case Integer:
          widgets.push_back(QELFeaVidWidgetFactory::CreateEditor(grid, name + "Editor", cell));
          static_cast<QELFeaVidEditor*>(widgets.back())->SetDataType(QELFeaVidEditor::IntegerType);
          break;
        case Enumerated: {
          auto* combo = QELFeaVidWidgetFactory::CreateComboBox(grid, name + "Combo", cell);
          ZORBaseUnknown_var value;
          attrs->GetValueAsObject(name, value);
          for (const ZORUnicodeString& text : ZORIEnumere_var(value)->GetValueTexts())
            combo->AddLine(text);
          widgets.push_back(combo);
          break;
        }
        case Boolean: {
          auto* box = QELFeaVidWidgetFactory::CreateCheckBox(grid, name + "Button",
                                                             {0, i, 2, 1, 1, 1, 1, 0});
          box->SetTitle(ZORUnicodeString(name));
          widgets.push_back(box);
          break;
        }
        default:
          widgets.push_back(QELFeaVidWidgetFactory::CreateEditor(grid, name + "Editor", cell));
          break;
      }
    }
    Load(iModel);
  }
  ~DirectPanel() { ZORCommandDeletion(grid); }

  void Load(const Model& iModel) {
    QELFeaObjectAccess access(iModel.component);
    for (int i = 0; i < kAttributes; ++i) {
      const ZORString name = NameOf(i);
      ZORVidWidget* w = widgets[static_cast<size_t>(i)];
      switch (KindOf(i)) {
        case Length:
        case Pressure: {
          double v = 0;
          access.GetDouble(name, v);
          static_cast<QELFeaVidLiteral*>(w)->SetValue(v);
          break;
        }
        case Integer: {
          int v = 0;
          access.GetInteger(name, v);
          static_cast<QELFeaVidEditor*>(w)->SetIntegerValue(v);
          break;
        }
        case Enumerated: {
          int v = 0;
          access.GetInteger(name, v);
          static_cast<QELFeaVidComboBox*>(w)->SetSelect(v - 1);
          break;
        }
        case Boolean: {
          unsigned char v = 0;
          access.GetBoolean(name, v);
          static_cast<QELFeaVidCheckBox*>(w)->SetCheckState(v);
          break;
        }
        default: {
          ZORUnicodeString v;
          access.GetString(name, v);
          static_cast<QELFeaVidEditor*>(w)->SetText(v);
          break;
        }
      }
    }
  }
};

QELFeaBCValuesFrame* BuildFrame(const Model& iModel) {
  auto* frame = new QELFeaBCValuesFrame(iModel.component, nullptr, "Frame");
  frame->BuildWidgets();
  return frame;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_ValuesFrameBuildVsDirectWidgets(benchmark::State& state) {
  Model model;
  double frameTime = 0, directTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    QELFeaBCValuesFrame* frame = BuildFrame(model);
    auto t1 = Clock::now();
    auto* direct = new DirectPanel(model);
    auto t2 = Clock::now();
    frameTime += Seconds(t0, t1);
    directTime += Seconds(t1, t2);
    state.PauseTiming();
    frame->Release();
    delete direct;
    state.ResumeTiming();
  }
  state.counters["frame_us"] = benchmark::Counter(1e6 * frameTime / state.iterations());
  state.counters["direct_us"] = benchmark::Counter(1e6 * directTime / state.iterations());
  state.counters["ratio"] = frameTime / directTime;
}
BENCHMARK(BM_ValuesFrameBuildVsDirectWidgets)->Unit(benchmark::kMillisecond);

void BM_UpdateFrameVsDirectLoad(benchmark::State& state) {
  Model model;
  QELFeaBCValuesFrame* frame = BuildFrame(model);
  DirectPanel direct(model);
  double frameTime = 0, directTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    frame->UpdateFrame(ZORListValZORString());
    auto t1 = Clock::now();
    direct.Load(model);
    auto t2 = Clock::now();
    frameTime += Seconds(t0, t1);
    directTime += Seconds(t1, t2);
  }
  state.counters["frame_us"] = benchmark::Counter(1e6 * frameTime / state.iterations());
  state.counters["direct_us"] = benchmark::Counter(1e6 * directTime / state.iterations());
  state.counters["ratio"] = frameTime / directTime;
  frame->Release();
}
BENCHMARK(BM_UpdateFrameVsDirectLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
