// A long panel in a scroll area: peers only for the rows near the screen, the others made as
// the area scrolls near them, each showing the state its headless widget has by then.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "QELFeaBCValuesFrame.h"
#include "QELFeaStudioValuesModel.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "StudioTestApp.h"
#include "ZORModel.h"
#include "ZORVidQt.h"
#include "ZORVidQt_p.h"

namespace {

struct LongPanel : WithStudioTestApp, ::testing::Test {
  void SetUp() override {
    (void)QELFeaBCValuesFrame::MetaObject();  // the module registers its providers
    area.setWidgetResizable(true);
    area.resize(500, 400);
    area.show();
    ProcessQtEvents();
    backend.SetScrollArea(&area);
    QELIFeaUIProvider_var provider(model->FindFeature("Big"));
    provider->GetFrame(top, "BigFrame", {}, {}, frame);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    if (frame) ZORCommandDeletion(frame);
    ZORCommandDeletion(top);
    ZOREventLoop::ProcessPendingEvents();
    ProcessQtEvents();
  }
  void Open() {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->addWidget(backend.Show(frame, holder));
    column->addStretch(1);
    area.setWidget(holder);
    Settle();
  }
  // Rows made late move the ones below: let the layout and the filling run out.
  static void Settle() {
    for (int i = 0; i < 20; ++i) ProcessQtEvents();
  }
  ZORVidWidget* Widget(const char* iName) const {
    return dynamic_cast<ZORVidWidget*>(frame->FindCommand(iName));
  }
  QLineEdit* Edit(const char* iName) const {
    return qobject_cast<QLineEdit*>(backend.GetPeer(Widget(iName)));
  }
  // Where a peer sits in the viewport.
  QRect OnScreen(QWidget* iPeer) const {
    return QRect(iPeer->mapTo(area.viewport(), QPoint(0, 0)), iPeer->size());
  }

  std::unique_ptr<ZORModel> model = QELFeaStudioValuesModel(200);
  ZORCommand* top = new ZORCommand(nullptr, "Top");
  ZORVidLayGrid* frame = nullptr;
  ZORVidQtBackend backend;
  QScrollArea area;
};

}  // namespace

TEST_F(LongPanel, OnlyTheRowsNearTheScreenGetPeersAndTheScreenIsFull) {
  Open();
  const int screen = area.viewport()->height();
  int made = 0, lowest = 0;
  const std::vector<ZORVidWidget*> children = frame->GetChildWidgets();
  for (ZORVidWidget* child : children) {
    QWidget* peer = backend.GetPeer(child);
    if (!peer) continue;
    ++made;
    const QRect at = OnScreen(peer);
    EXPECT_LT(at.top(), 2 * screen) << child->GetName().str() << " is far below the screen";
    lowest = std::max(lowest, at.bottom());
  }
  EXPECT_GE(lowest, screen) << "the first screen shows rows down to its bottom";
  EXPECT_LT(made, static_cast<int>(children.size()) / 3);
  EXPECT_NE(Edit("A0Editor"), nullptr);
  EXPECT_EQ(Edit("A195Editor"), nullptr);
  // The scroll range covers the whole panel: the rows without peers keep their height.
  EXPECT_GT(area.verticalScrollBar()->maximum(), 20 * screen / 2);
}

TEST_F(LongPanel, ScrollingToTheEndMakesTheLastRowsWithTheirHeadlessState) {
  Open();
  // State changed while the rows have no peer yet.
  auto* readOnly = dynamic_cast<QELFeaVidLiteral*>(Widget("A195Editor"));
  auto* disabled = dynamic_cast<QELFeaVidLiteral*>(Widget("A196Editor"));
  ASSERT_NE(readOnly, nullptr);
  ASSERT_NE(disabled, nullptr);
  ASSERT_EQ(backend.GetPeer(readOnly), nullptr);
  readOnly->SetReadOnlyFlag(TRUE);
  disabled->SetEnableFlag(FALSE);
  ZOREventLoop::ProcessPendingEvents();

  QScrollBar* bar = area.verticalScrollBar();
  for (int i = 0; i < 5; ++i) {  // the end moves as the rows made take their real heights
    bar->setValue(bar->maximum());
    Settle();
  }
  QLineEdit* edit = Edit("A195Editor");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(area.viewport()->rect().intersects(OnScreen(edit)));
  EXPECT_EQ(edit->text().toStdString(), zorvidqt::CompositeEditor(readOnly)->GetText().str());
  ASSERT_NE(Edit("A196Editor"), nullptr);
  EXPECT_FALSE(Edit("A196Editor")->isEnabled());
  // A row made late takes input through the toolkit like any other: the model is written.
  QLineEdit* typed = Edit("A190Editor");
  ASSERT_NE(typed, nullptr);
  EXPECT_FALSE(typed->isReadOnly());
  QTest::mouseClick(typed, Qt::LeftButton);
  typed->selectAll();
  QTest::keyClick(typed, Qt::Key_Delete);
  QTest::keyClicks(typed, "7");
  QTest::keyClick(typed, Qt::Key_Return);
  ZORINveParm_var parm;
  model->FindFeatureObject("Big")->GetScalarParm("A190", parm);
  EXPECT_DOUBLE_EQ(parm->GetValue(), 7.0);  // the literal shows this length in metres
  EXPECT_DOUBLE_EQ(parm->GetValue(),
                   dynamic_cast<QELFeaVidLiteral*>(Widget("A190Editor"))->GetValue());
  // Every row now has its peer, in the order of the grid.
  for (ZORVidWidget* child : frame->GetChildWidgets())
    EXPECT_NE(backend.GetPeer(child), nullptr) << child->GetName().str();
}
