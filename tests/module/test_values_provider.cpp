// UI providers.
//
// The values provider found through the registration, its frame, the adaptor's defaults and its two
// path walks, the imported-feature base, and the registration table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "QELEFeaBCDataSwitcherFrameOnlyUIAdp.h"
#include "QELEFeaBCDataSwitcherUI.h"
#include "QELEFeaBCDataTableUI.h"
#include "QELEFeaBCValuesUI.h"
#include "QELEFeaImportedFeatureFrameProviderAdp.h"
#include "QELFeaBCValuesFrame.h"
#include "ZORCatalog.h"
#include "ZORModel.h"

namespace {

// Builds a small model, looks its values provider up through the registration, and checks what
// frames, parameters and components that provider hands back. SetUp gives a test its own model,
// whose feature Vals has a component Sub and two child objects. The path tests go through two
// fixture helpers, which check the return code and reduce the result to a number or a name.
// Environment-guard objects switch the formula walk on for the length of one test. The failure
// tests bind providers to an object that refuses its value calls, then read the shared error
// records, which SetUp has cleared.
struct ScopedEnv {
  explicit ScopedEnv(const char* iName) : name(iName) { setenv(iName, "1", 1); }
  // The variable is removed, not put back to an earlier value, so code after the scope sees it
  // unset.
  ~ScopedEnv() { unsetenv(name); }
  // Kept as the caller's pointer, not as a copy, so the text must outlive the guard; the tests
  // pass literals.
  const char* name;
};

struct ProviderTest : ::testing::Test {
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var values;
  QELIFeaUIProvider_var provider;
  // Father for the frames under test. The tests do not delete a frame themselves; TearDown hands
  // just this command to the deletion.
  ZORCommand* root = new ZORCommand(nullptr, "root");

  void SetUp() override {
    // The records are reached through static calls and are shared between tests. Clearing them
    // first means a later look at the last record finds one of this test.
    QELFeaErrorManager::ClearRecords();
    ZORModelBuilder b;
    b.Type("Vals", "ZORSimBCValues").Type("Part");
    auto v = b.Feature("Vals", "Vals");
    // The parameter values are all positive, so the -1 that Parm returns for a missing parameter
    // cannot be mistaken for one of them.
    v.Integer("UpgradeVersion", 1).Double("Pressure", "PRESSURE", 1.0e5);
    auto sub = v.Component("Sub", "Vals", "Sub");
    // Inner exists on Sub alone, as SonValue does on Son. Finding either one from Vals therefore
    // proves that a walk went down a level.
    sub.Integer("UpgradeVersion", 1).Double("Inner", "LENGTH", 0.5);
    v.Child("SonsList", "Part", "Son").Double("SonValue", "Real", 3.0);
    v.Child("CompoundList", "Part", "Compound").Double("CompoundValue", "Real", 4.0);
    model = b.Build();
    values = model->FindFeature("Vals");
    provider = QELIFeaUIProvider_var(values);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
    // provider without checking it again.
    ASSERT_NE(NULL_var, provider);
  }
  void TearDown() override { ZORCommandDeletion(root); }

  // The parameter's value, or -1 when none came back.
  double Parm(const char* iPath, HRESULT iExpected) {
    // Starts out null, so a parameter that is there afterwards came from this call. Code and value
    // are checked apart: S_FALSE together with -1 means the lookup ran and found nothing.
    ZORINveParm_var parm;
    EXPECT_EQ(iExpected, provider->GetAttribute(iPath, parm)) << iPath;
    return parm != NULL_var ? parm->GetValue() : -1.0;
  }
  // Expects S_OK even for a path whose names match nothing, because the component walk then still
  // answers an object. The name tells which object it was.
  ZORString Component(const char* iPath) {
    ZORBaseUnknown_var object;
    EXPECT_EQ(S_OK, provider->GetComponent(iPath, object)) << iPath;
    ZORISpecObject_var found(object);
    return found != NULL_var ? found->GetName().ConvertToString() : ZORString("(none)");
  }
};

}  // namespace

TEST_F(ProviderTest, ValueComponentsAnswerTheValuesProvider) {
  EXPECT_STREQ("QELEFeaBCValuesUI", provider->IsA());
  EXPECT_TRUE(provider->IsAKindOf("QELEFeaUIProviderAdaptor"));
  EXPECT_EQ(&QELIFeaFeatureEditingFrame::ClassIID(),
            ZORDictionary::FindClassInterface("QELFeaBCValuesFrame"));
  // Objects of other types have no provider of this module.
  EXPECT_EQ(NULL_var, QELIFeaUIProvider_var(model->FindFeature("Vals\\Son")));
}

TEST_F(ProviderTest, TheRegistrationTableEntersEveryRowOnceUnderTheModule) {
  EXPECT_EQ(1, ZORModuleRegistry::RunCount("QELFeaModelerUI"));
  // The base is a class the row must inherit from by its meta object. It need not be the nearest
  // one: the values provider is also a kind of QELEFeaUIProviderAdaptor.
  struct ClassRow {
    const char* name;
    const char* base;
  } rows[] = {{"QELEFeaBCValuesUI", "QELIFeaUIProvider"},
              {"QELEFeaBCDataSwitcherUI", "QELIFeaUIProvider"},
              {"QELEFeaBCDataSwitcherFrameOnlyUIAdp", "QELIFeaUIProvider"},
              {"QELFeaBasicEntityFrame", "QELFeaBaseEditFrame"},
              {"QELFeaBCDataSwitcherFrame", "QELFeaBaseEditFrame"},
              {"QELFeaBCDataSwitcherCmd", "QELFeaBaseEditCommand"},
              {"QELFeaBCValuesFrame", "QELFeaBaseEditFrame"},
              {"QELFeaBaseEditFrame", "ZORVidLayGrid"}};
  for (const ClassRow& row : rows) {
    const ZORMetaObject* meta = ZORMetaObject::Find(row.name);
    // Stops the test at a class that was not entered, since the next two checks read through the
    // pointer.
    ASSERT_NE(nullptr, meta) << row.name;
    EXPECT_STREQ("QELFeaModelerUI", meta->GetModuleName()) << row.name;
    EXPECT_TRUE(meta->Inherits(row.base)) << row.name;
  }
  for (const char* frameClass : {"QELFeaBCValuesFrame", "QELFeaBaseEditFrame",
                                 "QELFeaBasicEntityFrame", "QELFeaBCDataSwitcherFrame"})
    EXPECT_EQ(&QELIFeaFeatureEditingFrame::ClassIID(),
              ZORDictionary::FindClassInterface(frameClass))
        << frameClass;
  EXPECT_EQ(&QELIFeaFeatureEditingCommand::ClassIID(),
            ZORDictionary::FindClassInterface("QELFeaBCDataSwitcherCmd"));
  EXPECT_EQ(&QELIFeaUIProvider::ClassIID(),
            ZORDictionary::FindClassInterface("QELEFeaBCDataSwitcherFrameOnlyUIAdp"));
  // Switchers answer the switcher provider; the frame-only adaptor extends no type here.
  const ZORMetaObject* switcherProvider =
      ZORExtensionRegistry::FindClass({"ZORSimBCDataSwitcher"}, QELIFeaUIProvider::ClassIID());
  ASSERT_NE(nullptr, switcherProvider);
  EXPECT_STREQ("QELEFeaBCDataSwitcherUI", switcherProvider->GetName());
  EXPECT_TRUE(ZORDictionary::HasBuilder("QELFeaLengthEditorSYPMetaClassBuilder"));
}

TEST_F(ProviderTest, GetFrameBuildsAValuesFrameUnderTheFather) {
  ZORMsgCatalog::DefineMessage("ProviderNLS", "Pressure.Label", "Pressure label");
  ASSERT_EQ(S_OK, provider->SetResourceFile("ProviderNLS"));
  ZORVidLayGrid* frame = nullptr;
  // The first list names the attributes to show. Pressure is in it and Sub is not, which is why
  // the frame has a label for one and no inner frame for the other.
  ASSERT_EQ(S_OK, provider->GetFrame(root, "ValsFrame", {"Pressure"}, {}, frame));
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(root, frame->GetFather());
  EXPECT_STREQ("QELFeaBCValuesFrame", frame->IsA());
  auto* label = dynamic_cast<ZORVidCtl*>(frame->FindCommand("PressureLabel"));
  ASSERT_NE(nullptr, label);
  EXPECT_EQ("Pressure label", label->GetTitle());
  EXPECT_EQ(nullptr, frame->FindCommand("SubFrame"));  // not in the visible list

  // The adaptor's defaults.
  ZORStateCommand* command = nullptr;
  EXPECT_EQ(E_NOTIMPL, provider->GetCommand("Cmd", 0, ZORCommandModeShared, command));
  EXPECT_EQ(nullptr, command);
  // Filled with a real frame first: had it been null, a call that cleared its output could not be
  // told from one that left it alone.
  ZORVidLayGrid* untouched = frame;
  EXPECT_EQ(E_NOTIMPL, provider->GetFrame(root, "F", {}, {}, ZORPathElement(), untouched));
  EXPECT_EQ(frame, untouched);
}

namespace {
// A basic component that offers no attribute access: its frame cannot be built.
class OpaqueComponent : public virtual ZORISamBasicComponent {
  ZOR_DECLARE_CLASS(OpaqueComponent)
 public:
  // Succeeds with a null entity, so a caller has to test the object as well as the return code.
  HRESULT GetDefinedEntity(ZORISpecObject_var& oEntity) const override {
    oEntity = NULL_var;
    return S_OK;
  }
  HRESULT GetBaseUnknownValue(ZORBaseUnknown_var&, const ZORString&, int, int, int) const override {
    return E_FAIL;
  }
  HRESULT GetIntegerValue(int&, const ZORString&) const override { return E_FAIL; }
  HRESULT SetIntegerValue(int, const ZORString&) override { return E_FAIL; }
  // This type is what makes the registration answer the values provider for the object, so the
  // failure comes later, inside the provider's own calls.
  std::vector<std::string> GetExtensionTypes() const override { return {"ZORSimBCValues"}; }
};
}  // namespace
ZOR_IMPLEMENT_CLASS(OpaqueComponent, ZORISamBasicComponent)

TEST_F(ProviderTest, AFailedBuildLeavesNoFrameBehind) {
  auto opaque = ZORVar<OpaqueComponent>::Adopt(new OpaqueComponent);
  QELIFeaUIProvider_var opaqueProvider(opaque.get());
  ASSERT_NE(NULL_var, opaqueProvider);
  ZORVidLayGrid* frame = nullptr;
  EXPECT_EQ(E_FAIL, opaqueProvider->GetFrame(root, "Frame", {}, {}, frame));
  EXPECT_EQ(nullptr, frame);
  // The father is checked as well as the output: a half-built frame still hanging under root would
  // pass the null check alone.
  EXPECT_TRUE(root->GetChildren().empty());

  // An object that is not a basic component.
  QELEFeaBCValuesUI bare;
  // The registration gives a Part no provider, so one is made by hand and bound to it to reach
  // this branch.
  bare.BindExtendedObject(model->FindFeature("Vals\\Son").get());
  EXPECT_EQ(E_FAIL, bare.GetFrame(root, "Frame", {}, {}, frame));
  EXPECT_EQ("NULL_var != spBasicComp", QELFeaErrorManager::GetRecords().back().text);
  EXPECT_EQ(nullptr, frame);
}

// Every provider hands out its frame configured and built, or nothing: a frame that cannot be
// built leaves its father as it was, and one without a father is released (the leak check of
// the sanitizer build sees one that is not).
TEST_F(ProviderTest, EveryProviderDiscardsAFrameItCouldNotBuild) {
  auto opaque = ZORVar<OpaqueComponent>::Adopt(new OpaqueComponent);
  QELEFeaBCValuesUI values;
  QELEFeaBCDataTableUI table;
  QELEFeaBCDataSwitcherUI switcher;
  QELEFeaBCDataSwitcherFrameOnlyUIAdp frameOnly;
  const struct {
    const char* name;
    QELEFeaUIProviderAdaptor* provider;
  } providers[] = {
      {"values", &values}, {"table", &table}, {"switcher", &switcher}, {"frame only", &frameOnly}};
  for (const auto& entry : providers) {
    entry.provider->BindExtendedObject(opaque.get());
    // The cast gives both list entries the type ZORCommand*, without which the loop's list type
    // could not be deduced.
    for (ZORCommand* father : {root, static_cast<ZORCommand*>(nullptr)}) {
      ZORVidLayGrid* frame = nullptr;
      EXPECT_TRUE(FAILED(entry.provider->GetFrame(father, "Frame", {}, {}, frame))) << entry.name;
      EXPECT_EQ(nullptr, frame) << entry.name;
      EXPECT_TRUE(root->GetChildren().empty()) << entry.name;
    }
  }
}

TEST_F(ProviderTest, WalksFailAtOnceOnAnObjectWithoutAttributeAccess) {
  auto opaque = ZORVar<OpaqueComponent>::Adopt(new OpaqueComponent);
  QELIFeaUIProvider_var opaqueProvider(opaque.get());
  ASSERT_NE(NULL_var, opaqueProvider);
  // Starts out holding Vals, so the null found after the call shows that a failing GetComponent
  // clears its output.
  ZORBaseUnknown_var object(values);
  EXPECT_EQ(E_FAIL, opaqueProvider->GetComponent("Anything", object));
  EXPECT_EQ(NULL_var, object);
  ScopedEnv formulas("QEL_KW_FORMULAS");
  ZORINveParm_var parm;
  EXPECT_EQ(E_FAIL, opaqueProvider->GetAttribute("Anything", parm));
  EXPECT_EQ("NULL_var != spAttrAccess", QELFeaErrorManager::GetRecords().back().text);
  EXPECT_EQ(NULL_var, parm);
}

// Needs QEL_KW_FORMULAS to be unset when it starts; the guards in the other tests remove it when
// they end.
TEST_F(ProviderTest, GetAttributeWithoutFormulasDelegatesToTheParameterLookup) {
  EXPECT_DOUBLE_EQ(1.0e5, Parm("Pressure", S_OK));
  EXPECT_DOUBLE_EQ(-1.0, Parm("Missing", S_FALSE));
  EXPECT_DOUBLE_EQ(-1.0, Parm("Sub\\Inner", S_FALSE));  // no walk without formulas
}

TEST_F(ProviderTest, GetAttributeWithFormulasWalksThePath) {
  ScopedEnv formulas("QEL_KW_FORMULAS");
  // For Sub\Inner the walk enters Sub and reads 0.5 there. Sub alone ends on an object, not a
  // parameter, and so gives S_FALSE and -1.
  struct Case {
    const char* path;
    HRESULT rc;
    double value;
  } cases[] = {
      {"Pressure", S_OK, 1.0e5},
      {"Sub\\Inner", S_OK, 0.5},
      {"Pressure\\Anything", S_OK, 1.0e5},  // a parameter ends the walk
      {"Son\\SonValue", S_OK, 3.0},         // found by name through "SonsList"
      {"Compound\\CompoundValue", S_OK, 4.0},
      {"Missing\\Inner", S_FALSE, -1.0},  // a name that leads nowhere ends the walk
      {"Sub", S_FALSE, -1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.value, Parm(c.path, c.rc)) << c.path;
}

TEST_F(ProviderTest, GetComponentSkipsNamesThatLeadNowhere) {
  EXPECT_EQ("Sub", Component("Sub"));
  EXPECT_EQ("Son", Component("Son"));
  // Missing matches nothing and is passed over, the walk stays at Vals, and Sub is then found from
  // there. GetAttribute with formulas stops at such a name instead.
  EXPECT_EQ("Sub", Component("Missing\\Sub"));
  EXPECT_EQ("Vals", Component("Nothing\\Matches"));  // the extended object itself
  EXPECT_EQ("Sub", Component("Sub\\Inner"));         // a parameter is no object
}

namespace {
class TestImportedProvider : public QELEFeaImportedFeatureFrameProviderAdp {
  ZOR_DECLARE_CLASS(TestImportedProvider)
 public:
  // Not called by the test, which uses the feature list alone.
  HRESULT GetImportedFeatureFrame(ZORCommand*, const ZORString&, ZORVidLayGrid*&) override {
    return E_NOTIMPL;
  }
  using QELEFeaImportedFeatureFrameProviderAdp::GetAdditionalFeatures;
};
}  // namespace
ZOR_IMPLEMENT_CLASS(TestImportedProvider, QELEFeaImportedFeatureFrameProviderAdp)

TEST_F(ProviderTest, AdditionalFeaturesAreReplacedNotAppended) {
  TestImportedProvider imported;
  // Two objects here and a different one in the second list: appending would leave three,
  // replacing leaves exactly the second list.
  ZORListValZORBaseUnknown_var first{values, model->FindFeature("Vals\\Son")};
  ZORListValZORBaseUnknown_var second{model->FindFeature("Vals\\Compound")};
  ASSERT_EQ(S_OK, imported.AddAdditionalFeatures(first));
  ASSERT_EQ(S_OK, imported.AddAdditionalFeatures(second));
  EXPECT_EQ(second, imported.GetAdditionalFeatures());
}
