// The values frame at 100, 1,000 and 10,000 attributes, each measure against its baseline.
//
// Attributes of mixed kinds; each baseline runs in the same process (counter "ratio"):
// - building the frame against creating the same widgets directly with QELFeaVidWidgetFactory
//   (labels, editors, combos with their lines, check boxes, literals bound to their parameters
//   with the measure entry on lengths) and setting their values (bar 3);
// - UpdateFrame of all attributes, and of a named half, against reading the same values
//   through QELFeaObjectAccess and setting them into the widgets directly (bar 2);
// - SetReadOnlyState over the whole panel (read-only, then editable again) against setting the
//   flags of exactly the widgets the frame changes directly, each timed right after an untimed
//   run of itself so that neither finds the widgets the other just touched (bar 10);
// - destroying the frame against building its widgets directly (bar 3);
// - one user edit (type a pressure, commit) against the same edit on a 100-attribute frame
//   (counter "ratio_to_100", bar 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ApplicationBenchmarkMain.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaMeasureAction.h"
#include "QELFeaVid.h"
#include "ZORModel.h"

namespace {

enum Kind { Length, Pressure, Integer, Enumerated, Boolean, String, KindCount };

Kind KindOf(int i) {
  return static_cast<Kind>(i % KindCount);
}
ZORString NameOf(int i) {
  return "A" + std::to_string(i);
}

struct Model {
  int count;
  std::unique_ptr<ZORModel> model;
  ZORISamBasicComponent_var component;
  explicit Model(int iCount) : count(iCount) {
    ZORModelBuilder b;
    b.Type("Big", "ZORSimBCValues");
    b.Enumeration("Choice", {{"One", "First"}, {"Two", "Second"}, {"Three", "Third"}});
    auto f = b.Feature("Big", "Big");
    f.Integer("UpgradeVersion", 1);
    for (int i = 0; i < count; ++i) {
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
  const Model& model;
  ZORVidLayGrid* grid;
  std::vector<ZORVidWidget*> widgets;  // the editor of each row

  explicit DirectPanel(const Model& iModel)
      : model(iModel), grid(new ZORVidLayGrid(nullptr, "Direct")) {
    for (int i = 0; i < model.count; ++i) widgets.push_back(CreateRow(i));
    Load(1);
  }
  ~DirectPanel() { ZORCommandDeletion(grid); }

  ZORVidWidget* CreateRow(int i) {
    const ZORString name = NameOf(i);
    const Kind kind = KindOf(i);
    if (kind != Boolean) {
      QELFeaVidWidgetFactory::CreateLabel(grid, name + "Label", {0, i, 1, 1, 1, 0, 1, 0})
          ->SetTitle(ZORUnicodeString(name));
    }
    const ZORVidLayGridConstraints cell(1, i, 1, 1, 1, 0, 1, 0);
    switch (kind) {
      case Length:
      case Pressure: {
        auto* literal =
            new QELFeaVidLiteral(grid, name + "Editor", kind == Length ? "LENGTH" : "PRESSURE");
        literal->SetConstraints(cell);
        ZORINveParm_var parm;
        QELFeaObjectAccess(model.component).GetParameter(name, parm);
        literal->SetNveParm(parm);
        if (kind == Length) {  // length literals offer the measurement in their menu
          ZORISpecObject_var object(model.component);
          auto action = ZORVar<QELFeaMeasureAction>::Adopt(new QELFeaMeasureAction(parm, object));
          literal->AppendCustomMenuItem(action);
        }
        return literal;
      }
      case Integer: {
        auto* editor = QELFeaVidWidgetFactory::CreateEditor(grid, name + "Editor", cell);
        editor->SetDataType(QELFeaVidEditor::IntegerType);
        return editor;
      }
      case Enumerated: {
        auto* combo = QELFeaVidWidgetFactory::CreateComboBox(grid, name + "Combo", cell);
        ZORBaseUnknown_var value;
        ZORISpecAttrAccess_var(model.component)->GetValueAsObject(name, value);
        for (const ZORUnicodeString& text : ZORIEnumere_var(value)->GetValueTexts())
          combo->AddLine(text);
        return combo;
      }
      case Boolean: {
        auto* box =
            QELFeaVidWidgetFactory::CreateCheckBox(grid, name + "Button", {0, i, 2, 1, 1, 1, 1, 0});
        box->SetTitle(ZORUnicodeString(name));
        return box;
      }
      default:
        return QELFeaVidWidgetFactory::CreateEditor(grid, name + "Editor", cell);
    }
  }

  // Reloads every iStep-th attribute, as a hand-written panel would.
  void Load(int iStep) {
    QELFeaObjectAccess access(model.component);
    for (int i = 0; i < model.count; i += iStep) {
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

void Report(benchmark::State& state, double iFrameTime, double iDirectTime) {
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = benchmark::Counter(1e6 * iFrameTime / n);
  state.counters["direct_us"] = benchmark::Counter(1e6 * iDirectTime / n);
  state.counters["ratio"] = iFrameTime / iDirectTime;
}

void BM_BuildVsDirectWidgets(benchmark::State& state) {
  Model model(static_cast<int>(state.range(0)));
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
  Report(state, frameTime, directTime);
}

void BM_DestroyVsDirectWidgets(benchmark::State& state) {
  Model model(static_cast<int>(state.range(0)));
  double frameTime = 0, directTime = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QELFeaBCValuesFrame* frame = BuildFrame(model);
    state.ResumeTiming();
    auto t0 = Clock::now();
    frame->Release();
    auto t1 = Clock::now();
    auto* direct = new DirectPanel(model);
    auto t2 = Clock::now();
    frameTime += Seconds(t0, t1);
    directTime += Seconds(t1, t2);
    state.PauseTiming();
    delete direct;
    state.ResumeTiming();
  }
  Report(state, frameTime, directTime);
}

// iStep 1: all attributes (an empty list); 2: the named half (every other attribute).
void UpdateVsDirect(benchmark::State& state, int iStep) {
  Model model(static_cast<int>(state.range(0)));
  QELFeaBCValuesFrame* frame = BuildFrame(model);
  DirectPanel direct(model);
  ZORListValZORString names;
  if (iStep > 1)
    for (int i = 0; i < model.count; i += iStep) names.Append(NameOf(i));
  double frameTime = 0, directTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    frame->UpdateFrame(names);
    auto t1 = Clock::now();
    direct.Load(iStep);
    auto t2 = Clock::now();
    frameTime += Seconds(t0, t1);
    directTime += Seconds(t1, t2);
  }
  Report(state, frameTime, directTime);
  frame->Release();
}
void BM_UpdateAllVsDirectLoad(benchmark::State& state) {
  UpdateVsDirect(state, 1);
}
void BM_UpdateNamedHalfVsDirectLoad(benchmark::State& state) {
  UpdateVsDirect(state, 2);
}

// The widgets under iWidget whose flags a read-only state changed: read-only ones, and
// disabled ones (buttons).
void CollectChanged(ZORVidWidget* iWidget, std::vector<ZORVidWidget*>& ioReadOnly,
                    std::vector<ZORVidWidget*>& ioDisabled) {
  for (ZORVidWidget* child : iWidget->GetChildWidgets()) {
    if (child->GetReadOnlyFlag()) ioReadOnly.push_back(child);
    if (!child->GetEnableFlag()) ioDisabled.push_back(child);
    CollectChanged(child, ioReadOnly, ioDisabled);
  }
}

void BM_SetReadOnlyStateVsDirectFlags(benchmark::State& state) {
  Model model(static_cast<int>(state.range(0)));
  QELFeaBCValuesFrame* frame = BuildFrame(model);
  // The baseline sets the flags of exactly the widgets the frame changes.
  std::vector<ZORVidWidget*> readOnly, disabled;
  frame->SetReadOnlyState(TRUE, {});
  CollectChanged(frame, readOnly, disabled);
  frame->SetReadOnlyState(FALSE, {});
  auto setDirectly = [&](unsigned char iReadOnly) {
    for (ZORVidWidget* w : readOnly) w->SetReadOnlyFlag(iReadOnly);
    for (ZORVidWidget* w : disabled) w->SetEnableFlag(iReadOnly ? FALSE : TRUE);
  };
  auto viaFrame = [&] {
    frame->SetReadOnlyState(TRUE, {});
    frame->SetReadOnlyState(FALSE, {});
  };
  auto direct = [&] {
    setDirectly(TRUE);
    setDirectly(FALSE);
  };
  // Each timed run follows an untimed run of itself: each finds the caches as its own previous
  // run left them, and neither inherits the lines the other touched.
  double frameTime = 0, directTime = 0;
  for (auto _ : state) {
    viaFrame();
    auto t0 = Clock::now();
    viaFrame();
    auto t1 = Clock::now();
    direct();
    auto t2 = Clock::now();
    direct();
    auto t3 = Clock::now();
    frameTime += Seconds(t0, t1);
    directTime += Seconds(t2, t3);
  }
  Report(state, frameTime, directTime);
  state.counters["widgets"] = static_cast<double>(readOnly.size() + disabled.size());
  frame->Release();
}

// Types a new pressure into the literal of the middle pressure attribute and commits it.
struct EditTarget {
  Model model;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCValuesFrame* frame;
  ZORVidWidget* literal;
  int typed = 0;
  explicit EditTarget(int iCount) : model(iCount) {
    frame = new QELFeaBCValuesFrame(model.component, root, "Frame");
    frame->BuildWidgets();
    int middle = iCount / 2;
    while (KindOf(middle) != Pressure) ++middle;
    literal = dynamic_cast<ZORVidWidget*>(frame->FindCommand(NameOf(middle) + "Editor"));
  }
  ~EditTarget() {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
  }
  double Edit() {
    const ZORUnicodeString text(std::to_string(1 + typed++ % 2));
    auto t0 = Clock::now();
    ZORVidUser::Type(literal, text);
    return Seconds(t0, Clock::now());
  }
};

void BM_UserEditVs100(benchmark::State& state) {
  EditTarget large(static_cast<int>(state.range(0)));
  EditTarget small(100);
  double largeTime = 0, smallTime = 0;
  for (auto _ : state) {
    largeTime += large.Edit();
    smallTime += small.Edit();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["edit_us"] = benchmark::Counter(1e6 * largeTime / n);
  state.counters["edit_100_us"] = benchmark::Counter(1e6 * smallTime / n);
  state.counters["ratio_to_100"] = largeTime / smallTime;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BuildVsDirectWidgets)->Apply(Sizes);
BENCHMARK(BM_UpdateAllVsDirectLoad)->Apply(Sizes);
BENCHMARK(BM_UpdateNamedHalfVsDirectLoad)->Apply(Sizes);
BENCHMARK(BM_SetReadOnlyStateVsDirectFlags)->Apply(Sizes);
BENCHMARK(BM_DestroyVsDirectWidgets)->Apply(Sizes);
BENCHMARK(BM_UserEditVs100)->Apply(Sizes);

}  // namespace

QEL_APPLICATION_BENCHMARK_MAIN()
