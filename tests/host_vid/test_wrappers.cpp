// The sibling wrappers: factory, editors, radio boxes, texts, notices, colours and scales.
#include <gtest/gtest.h>

#include "QELFeaVid.h"
#include "VidRecorder.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"

namespace {
using Events = std::vector<std::string>;

struct VidWrapperTest : ::testing::Test {
  // Catalogue texts, resources and dialog records are held in shared stores, not in the fixture,
  // so each test has to empty them for the next.
  void TearDown() override {
    ZORVidUser::Reset();
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
    ZOREventLoop::ProcessPendingEvents();
  }
  ZORVar<ZORVidLayGrid> root = ZORVar<ZORVidLayGrid>::Adopt(new ZORVidLayGrid(nullptr, "Root"));
};
}  // namespace

TEST_F(VidWrapperTest, TheFactoryPlacesEachWidgetInItsParentGridOrAnswersNull) {
  const ZORVidLayGridConstraints cell(1, 2, 1, 1, 1, 0, 1, 0);
  ZORVidWidget* made[] = {
      QELFeaVidWidgetFactory::CreateLabel(root, "L", cell),
      QELFeaVidWidgetFactory::CreateEditor(root, "E", cell),
      QELFeaVidWidgetFactory::CreateComboBox(root, "C", cell),
      QELFeaVidWidgetFactory::CreateCheckBox(root, "B", cell),
      QELFeaVidWidgetFactory::CreateZORVidCtlExpander(root, "X", cell),
  };
  // Runs parallel to made: the entry at the same index is the class expected there, so both lists
  // must change together.
  const char* kinds[] = {"QELFeaVidLabel", "QELFeaVidEditor", "QELFeaVidComboBox",
                         "QELFeaVidCheckBox", "ZORVidCtlExpander"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(made[i], nullptr);
    EXPECT_STREQ(made[i]->IsA(), kinds[i]);
    EXPECT_EQ(made[i]->GetFather(), root.get());
    ZORVidLayGridConstraints placed;
    ASSERT_TRUE(root->GetConstraints(made[i], placed));
    EXPECT_EQ(placed, cell);
  }
  // Without a cell the widget is still created under root but gets no constraints, so
  // GetConstraints answers false.
  ZORVidWidget* unplaced = QELFeaVidWidgetFactory::CreateZORVidCtlExpander(root, "Free");
  ZORVidLayGridConstraints none;
  ASSERT_NE(unplaced, nullptr);
  EXPECT_FALSE(root->GetConstraints(unplaced, none));

  // A father that is a command but no widget is refused just like a null one.
  ZORCommand plainCommand(nullptr, "NotAWidget");
  EXPECT_EQ(QELFeaVidWidgetFactory::CreateLabel(nullptr, "L", cell), nullptr);
  EXPECT_EQ(QELFeaVidWidgetFactory::CreateEditor(&plainCommand, "E", cell), nullptr);
  EXPECT_EQ(QELFeaVidWidgetFactory::CreateComboBox(root, "C", ZORVidLayGridConstraints(-1, 0)),
            nullptr);
  // Five placed widgets and the unplaced one make 6. The three refused creations must leave no
  // child behind, not even the one that failed on its negative cell.
  EXPECT_EQ(root->GetChildWidgets().size(), 6u);
}

TEST_F(VidWrapperTest, AnIntegerEditorRefusesTextThatIsNoInteger) {
  auto* editor = new QELFeaVidEditor(root, "CountEditor");
  editor->SetDataType(QELFeaVidEditor::IntegerType);
  editor->SetIntegerValue(3);
  VidRecorder recorder(root);
  recorder.Listen(editor, editor->GetEditModifyNotification());
  // A fraction, a word, empty text, and a number too large for a 32-bit int, whose maximum is
  // 2147483647.
  for (const char* bad : {"3.5", "x", "", "99999999999"}) {
    ZORVidUser::Type(editor, bad);
    EXPECT_EQ(editor->GetIntegerValue(), 3);
    EXPECT_EQ(editor->GetText(), "3");
  }
  EXPECT_TRUE(recorder.Take().empty());
  // Blanks around the number are accepted, and the text is rewritten from the value, as "12".
  ZORVidUser::Type(editor, " 12 ");
  EXPECT_EQ(editor->GetText(), "12");
  EXPECT_EQ(editor->GetIntegerValue(), 12);
  EXPECT_EQ(recorder.Take(), (Events{"CountEditor:EditModify"}));

  editor->SetDataType(7);  // ignored
  EXPECT_EQ(editor->GetDataType(), QELFeaVidEditor::IntegerType);
}

TEST_F(VidWrapperTest, ARadioBoxHoldsExclusiveButtonsAndReadOnlyStopsThem) {
  auto* box = new QELFeaVidRadioBox(root, "ModeRadioBox", 1, 0, 0);
  auto* first = box->AddRadioButton("ModeRadioBox1", "Off", 1);
  auto* second = box->AddRadioButton("ModeRadioBox2", "On", 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // An empty name is refused and adds nothing, so index 3 below still finds no button.
  EXPECT_EQ(box->AddRadioButton("", "none"), nullptr);
  // Buttons are counted from 1, so 2 is the second one.
  EXPECT_EQ(box->GetRadioButton(2), second);
  EXPECT_EQ(box->GetRadioButton(3), nullptr);
  EXPECT_TRUE(box->IsAKindOf("QELFeaVidContainer"));
  EXPECT_TRUE(box->IsAKindOf("ZORVidLayLayer"));
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(box->GetContent()->GetConstraints(second, cell));
  EXPECT_EQ(cell.column, 1);  // side by side

  second->SetCheckState(1);
  EXPECT_TRUE(ZORVidUser::PickRadio(first));
  EXPECT_EQ(second->GetCheckState(), 0);
  // The flag is set on the box alone, and the buttons inside refuse through it.
  box->SetReadOnlyFlag(1);
  EXPECT_FALSE(ZORVidUser::PickRadio(second));
  EXPECT_EQ(first->GetCheckState(), 1);
}

TEST_F(VidWrapperTest, WidgetResourcesGiveTextsByWidgetName) {
  // The key is the widget's name, a dot and the kind of text, so renaming a widget also means
  // renaming its catalogue entries.
  ZORMsgCatalog::DefineMessage("Panel", "AliasLabel.Title", "Name");
  ZORMsgCatalog::DefineMessage("Panel", "AliasEditor.Help", "The feature's name");
  QELFeaVidWidgetResources resources("Panel");
  auto* label = new QELFeaVidLabel(root, "AliasLabel");
  auto* editor = new QELFeaVidEditor(root, "AliasEditor");
  auto* other = new QELFeaVidLabel(root, "Other", "kept");
  EXPECT_EQ(resources.Initialize(label), 1);
  EXPECT_EQ(resources.Initialize(editor), 1);
  // The answer is 1 when a text was found for the widget and 0 otherwise. With 0 the widget keeps
  // the title it had.
  EXPECT_EQ(resources.Initialize(other), 0);
  EXPECT_EQ(resources.Initialize(nullptr), 0);
  EXPECT_EQ(label->GetTitle(), "Name");
  EXPECT_EQ(editor->GetHelpText(), "The feature's name");
  EXPECT_EQ(editor->GetText(), "");
  EXPECT_EQ(other->GetTitle(), "kept");
  EXPECT_EQ(resources.GetText("Missing"), "");
}

TEST_F(VidWrapperTest, DisplayErrorShowsAModalErrorNoticeWithTheCatalogTexts) {
  ZORMsgCatalog::DefineMessage("Frame", "Name.Error.Message", "A name is needed.");
  ZORMsgCatalog::DefineMessage("Frame", "Name.Error.Title", "Name");
  // The arguments are message key, title key and catalogue, in that order.
  EXPECT_EQ(QELFeaVidNotify::DisplayError("Name.Error.Message", "Name.Error.Title", "Frame"), S_OK);
  EXPECT_EQ(QELFeaVidNotify::DisplayError("Other.Message", "Other.Title", "Frame"), S_OK);
  const auto& records = ZORDlgDriver::GetRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, "Notify");
  EXPECT_EQ(records[0].text, "A name is needed.");
  EXPECT_EQ(records[0].title, "Name");
  EXPECT_EQ(records[0].icon, ZORDlgErrorIcon);
  EXPECT_TRUE(records[0].modal);
  EXPECT_EQ(records[1].text, "Other.Message");  // a missing key shows itself
  // The modal notice has been answered by the time DisplayError returns, so it is recorded but no
  // longer open.
  EXPECT_TRUE(ZORDlgDriver::GetOpenWindows().empty());
}

TEST_F(VidWrapperTest, ColoursReadAsThreeComponentsOrFailWithoutTouchingTheOutput) {
  ZORRscCatalog::DefineResource("Plot", "Blank", "255 128 0");
  ZORRscCatalog::DefineResource("Plot", "Commas", "1,2, 3");
  // Too few components, too many, one above 255, one below 0, and no numbers at all.
  const char* bad[] = {"1 2", "1 2 3 4", "1 2 256", "-1 0 0", "a b c"};
  int rgb[3] = {0, 0, 0};
  ASSERT_EQ(QELFeaVidUtilities::GetColorFromResource("Plot", "Blank", rgb), S_OK);
  // Packs the three components so that one comparison covers them: 255 * 65536 + 128 * 256 + 0 =
  // 0xFF8000.
  EXPECT_EQ(rgb[0] * 65536 + rgb[1] * 256 + rgb[2], 0xFF8000);
  ASSERT_EQ(QELFeaVidUtilities::GetColorFromResource("Plot", "Commas", rgb), S_OK);
  EXPECT_EQ(rgb[2], 3);
  // A missing resource gives E_FAIL, while one that exists but cannot be read gives E_INVALIDARG.
  EXPECT_EQ(QELFeaVidUtilities::GetColorFromResource("Plot", "Missing", rgb), E_FAIL);
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    ZORRscCatalog::DefineResource("Plot", "Bad", value);
    EXPECT_EQ(QELFeaVidUtilities::GetColorFromResource("Plot", "Bad", rgb), E_INVALIDARG);
    // The 1 is left over from "1,2, 3". In "1 2 256" the bad component comes last, so nothing may
    // be written before all three are checked.
    EXPECT_EQ(rgb[0], 1);
  }
}

TEST_F(VidWrapperTest, AnObjectOutsideAnyModelHasTheNormalScale) {
  EXPECT_EQ(QELExsVidUnitUtils::GetScaleFromObject(nullptr), ZORNveScaleNormal);
  // A widget has no model around it, so it gets the same default as null.
  EXPECT_EQ(QELExsVidUnitUtils::GetScaleFromObject(root), ZORNveScaleNormal);
}
