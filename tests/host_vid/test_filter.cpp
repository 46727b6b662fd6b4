// Row filter: rows of nested grids hidden and shown by a search text, nothing rebuilt.
#include <gtest/gtest.h>

#include "QELFeaVid.h"

namespace {

// Every widget under iRoot, depth first.
void Collect(ZORVidWidget* iRoot, std::vector<ZORVidWidget*>& oWidgets) {
  oWidgets.push_back(iRoot);
  for (ZORVidWidget* child : iRoot->GetChildWidgets()) Collect(child, oWidgets);
}

// A panel as the frames build it: label and field per row, a nested frame with rows of its own
// across both columns, a titled expander, a spacer.
struct FilterTest : ::testing::Test {
  void SetUp() override {
    Row(*root, 0, "Name", new ZORVidCtlEditor(root, "AliasEditor"));
    static_cast<ZORVidCtlEditor*>(root->FindCommand("AliasEditor"))->SetText("FixedEdge");
    nested = new ZORVidLayGrid(root, "ValuesFrame");
    root->SetConstraints(nested, ZORVidLayGridConstraints(0, 1, 2, 1));
    pressure = new QELFeaVidLiteral(nested, "PressureEditor", "PRESSURE", 0, 250000.0);
    Row(*nested, 0, "Pressure", pressure);
    auto* combo = new ZORVidCtlComboBox(nested, "DirectionCombo");
    combo->AddLine("Normal to the face");
    combo->AddLine("Along global Z");
    combo->SetSelect(1);
    Row(*nested, 1, "Direction", combo);
    Row(*nested, 2, "Ramp time", new QELFeaVidLiteral(nested, "RampTimeEditor", "TIME", 0, 2.0));
    expander = new ZORVidCtlExpander(root, "More");
    expander->SetTitle("Advanced settings");
    expander->SetExpandedFlag(1);
    root->SetConstraints(expander, ZORVidLayGridConstraints(0, 2, 2, 1));
    inner = new ZORVidLayGrid(expander, "MoreGrid");
    expander->SetEmbededWidget(inner);
    Row(*inner, 0, "Tolerance", new ZORVidCtlEditor(inner, "ToleranceEditor"));
    root->SetConstraints(new ZORVidSpacer(root, "Filler"), ZORVidLayGridConstraints(0, 3));
  }
  void TearDown() override { ZOREventLoop::ProcessPendingEvents(); }
  static void Row(ZORVidLayGrid& ioGrid, int iRow, const char* iLabel, ZORVidWidget* iField) {
    auto* label = new ZORVidCtlLabel(&ioGrid, ZORString(iField->GetName().str() + "Label"));
    label->SetTitle(iLabel);
    ioGrid.SetConstraints(label, ZORVidLayGridConstraints(0, iRow));
    ioGrid.SetConstraints(iField, ZORVidLayGridConstraints(1, iRow));
  }
  bool Shown(const char* iName) const {
    auto* widget = dynamic_cast<ZORVidWidget*>(root->FindCommand(iName));
    return widget && widget->IsShown();
  }
  ZORVar<ZORVidLayGrid> root = ZORVar<ZORVidLayGrid>::Adopt(new ZORVidLayGrid(nullptr, "Panel"));
  ZORVidLayGrid* nested = nullptr;
  ZORVidCtlExpander* expander = nullptr;
  ZORVidLayGrid* inner = nullptr;
  QELFeaVidLiteral* pressure = nullptr;
};

}  // namespace

TEST_F(FilterTest, RowsAreHiddenAndShownByLabelNameOrValueWithoutRebuildingAnything) {
  std::vector<ZORVidWidget*> before;
  Collect(root, before);
  const std::string dump = ZORVidDumpTree(root);
  const struct {
    const char* text;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      // a label, in a nested frame: the frame's row stays, its other rows go
      {"ramp",
       {"RampTimeEditor", "RampTimeEditorLabel"},
       {"AliasEditor", "PressureEditor", "DirectionCombo", "More", "Filler"}},
      // a value shown (the literal's text, in its unit), ignoring case
      {"250000 PA", {"PressureEditor", "PressureEditorLabel"}, {"RampTimeEditor", "AliasEditor"}},
      // the combo's chosen line, not its other lines
      {"global", {"DirectionCombo"}, {"PressureEditor"}},
      {"normal to", {}, {"DirectionCombo", "PressureEditor", "AliasEditor"}},
      // an attribute name
      {"alias", {"AliasEditor"}, {"PressureEditor"}},
      // an editor's text
      {"fixededge", {"AliasEditor"}, {"ValuesFrame"}},
      // a container's title shows all it holds
      {"advanced", {"More", "ToleranceEditor"}, {"AliasEditor", "ValuesFrame"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int found = ZORVidFilterRows(root, c.text);
    EXPECT_EQ(found > 0, !c.shown.empty());
    for (const char* name : c.shown) EXPECT_TRUE(Shown(name)) << name;
    for (const char* name : c.hidden) EXPECT_FALSE(Shown(name)) << name;
    std::vector<ZORVidWidget*> after;
    Collect(root, after);
    EXPECT_EQ(after, before);  // the same widgets, none made or destroyed
  }
  EXPECT_NE(ZORVidDumpTree(root).find("filtered="), std::string::npos);
  EXPECT_FALSE(pressure->IsInteractive());  // a hidden row takes no input
  // A label and its field are one row matched; nested rows count where they are.
  EXPECT_EQ(ZORVidFilterRows(root, "ramp"), 1);
  EXPECT_EQ(ZORVidFilterRows(root, "editor"), 4);
  ZORVidFilterRows(root, "");
  for (const char* name :
       {"AliasEditor", "PressureEditor", "DirectionCombo", "RampTimeEditor", "More", "Filler"})
    EXPECT_TRUE(Shown(name)) << name;
  EXPECT_EQ(ZORVidDumpTree(root), dump);
  std::vector<ZORVidWidget*> after;
  Collect(root, after);
  EXPECT_EQ(after, before);
}

TEST_F(FilterTest, AGridTellsItsListenersOnlyWhenItsFilteredRowsChange) {
  int changes = 0;
  nested->AddChangeListener([&](ZORVidWidget*, const ZORString& iWhat) {
    if (iWhat.str() == "Filter") ++changes;
  });
  ZORVidFilterRows(root, "pressure");
  EXPECT_EQ(changes, 1);
  ZORVidFilterRows(root, "pressur");  // the same rows
  EXPECT_EQ(changes, 1);
  ZORVidFilterRows(root, "");
  EXPECT_EQ(changes, 2);
  // A row past the end of what is hidden shows; a child spanning rows shows while one does.
  nested->SetFilteredRows({true});
  EXPECT_TRUE(nested->IsRowFiltered(0));
  EXPECT_FALSE(nested->IsRowFiltered(5));
  EXPECT_FALSE(nested->IsRowFiltered(-1));
}
