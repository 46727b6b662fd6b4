// Features and their attributes, on small builder fixtures.
//
// Attribute keys, basic components, the data switcher, typed attribute access and the resource-text
// services.
#include <gtest/gtest.h>

#include <cmath>

#include "ZORCatalog.h"
#include "ZORFeature.h"
#include "ZORModel.h"

namespace {

// Builds a small model in memory and checks what its features answer through their interfaces:
// attribute keys, type tests, extensions, names and paths, typed reads and writes, switchers and
// resource texts. The fixture makes the model afresh for each test and finds three of its features
// by path, so the numbers and names given to the builder are the ones the assertions expect. A
// second group of tests works on a bare catalog without the builder, comparing the one-call
// declaration of a value with the declare-then-write route. The last test frees and remakes
// thousands of features to show that their values stay apart.
class ITestProvider : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ITestProvider)
 public:
  virtual ZORBaseUnknown* Bound() const = 0;
};
ZOR_DECLARE_VAR(ITestProvider)
class TestProvider : public ZORExtension, public ITestProvider {
  ZOR_DECLARE_CLASS(TestProvider)
 public:
  // Goes through GetImpl() so that the result is the implementation object itself, which a test
  // can compare by address whatever interface it started from.
  ZORBaseUnknown* Bound() const override { return GetExtendedObject()->GetImpl(); }
};

// A load entity with a values component, a switcher choosing none / a constant / a table,
// and two parts in a list.
std::unique_ptr<ZORModel> MakeModel() {
  // Types and enumerations are declared first, then the startups, then the features that use them,
  // and last the messages.
  ZORModelBuilder b;
  b.Type("Analysis").Type("Load").Type("Part").Type("LoadValues", "ZORSimBCValues");
  b.Type("Switcher", "ZORSimBCDataSwitcher").Type("Constant", "ZORSimBCValues");
  b.Type("Curve", "ZORSimBCDataTable");
  // Positions in an enumeration count from 1, so "Normal" is 1 and "GlobalZ" is 2, the integer
  // that the access test reads back.
  b.Enumeration("Dir", {{"Normal", "Normal to face"}, {"GlobalZ", "Along Z"}});
  // The positions line up with the switcher's "Startups" list below: 1 is "Free" with the empty
  // name, 2 is "Constant" with "ConstantValue", 3 is "Table" with "CurveTable".
  b.Enumeration("Choice", {{"Free", ""}, {"Constant", "Constant value"}, {"Table", "Time table"}});
  // The value 0.001 is read again at the end of the switcher test, after an instance was changed
  // to 0.5, so the two numbers must stay different.
  b.Startup("Constant", "ConstantValue")
      .Integer("UpgradeVersion", 1)
      .Double("Value", "LENGTH", 0.001);
  // Two numbers in the column give the two values that the switcher test counts in the copied
  // table.
  b.Startup("Curve", "CurveTable").Column("Time", "TIME", "s", {0.0, 1.0});
  // Only the root names a resource file; the features below it get "TestFeatureNLS" by
  // inheritance, which the resource test relies on.
  auto analysis = b.Feature("Analysis", "Case").ResourceFile("TestFeatureNLS");
  // Child moves on to the feature it adds, so the chained call puts "Bolt" under "Lid" and not
  // under "Case". The lookup tests need that extra level.
  analysis.Child("SonsList", "Part", "Lid").Child("SonsList", "Part", "Bolt");
  // Starts again from the root, which makes "Base" the second son of "Case" and a sibling of
  // "Lid".
  analysis.Child("SonsList", "Part", "Base");
  auto load = analysis.Child("SonsList", "Load", "Pressure").Entity();
  // Points at "Lid" by path without moving it: its father is still "Case".
  load.Reference("Support", "Case\\Lid");
  // One attribute of each scalar kind plus a list, in the order that the key test expects. The
  // final true on "Magnitude" marks it as driven by a formula, which is why a later write to it is
  // refused.
  load.Component("Values", "LoadValues", "PressureValues")
      .Integer("UpgradeVersion", 1)
      .Double("Depth", "LENGTH", 0.012)
      .Double("Magnitude", "PRESSURE", 1.0e5, true)
      .Enum("Direction", "Dir", "GlobalZ")
      .Boolean("Ramp", true)
      .String("Comment", "lid")
      .Strings("Tags", {"a", "b"});
  // "Values" chooses position 2, "Startups" holds "ConstantValue" there, and "Data" is left empty
  // here. The built model already has an instance of that startup in "Data".
  load.Component("Restraint", "Switcher", "Displacement")
      .Enum("Values", "Choice", "Constant")
      .Strings("Startups", {"", "ConstantValue", "CurveTable"})
      .Empty("Data");
  // The three messages use three forms of key: component name first, bare attribute, and load type
  // before the component name. The resource test asks for each form in turn.
  b.Message("TestFeatureNLS", "PressureValues.Depth.Label", "Depth");
  b.Message("TestFeatureNLS", "Depth.Help", "How deep");
  b.Message("TestFeatureNLS", "Load.PressureValues.Magnitude.Label", "Pressure magnitude");
  return b.Build();
}
}  // namespace

ZOR_IMPLEMENT_INTERFACE(ITestProvider, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(TestProvider, ZORExtension)

namespace {

// Gives each test its own model, so that renames, new choices and added attributes in one test
// cannot reach the next.
class Features : public ::testing::Test {
 protected:
  // The paths use the names set by the builder; renaming a feature there means changing them here
  // as well.
  void SetUp() override {
    model = MakeModel();
    load = model->FindFeature("Case\\Pressure");
    values = model->FindFeature("Case\\Pressure\\PressureValues");
    switcher = model->FindFeature("Case\\Pressure\\Displacement");
    // A fatal failure in SetUp keeps the test body from running, so the bodies use the three
    // handles without testing them again.
    ASSERT_TRUE(load && values && switcher);
  }
  // Declared before the handles and so destroyed after them: the features are let go while the
  // model still exists.
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var load, values, switcher;
};

// An enumerated attribute such as "Direction" reports tk_integer, since its value is a position;
// the enumeration itself is reached through the value object.
TEST_F(Features, KeysComeInDeclarationOrderWithTheirKinds) {
  // Building a handle from another object's pointer asks that object for the interface, and the
  // handle is empty when the object does not offer it. The tests here use this both to reach an
  // interface and to check that one is absent.
  ZORISpecAttrAccess_var access(values.get());
  ASSERT_TRUE(access);
  ZORListValZORISpecAttrKey_var keys;
  ASSERT_EQ(access->ListAttrKeys(keys), S_OK);
  std::vector<std::pair<std::string, ZORTypeKind>> seen;
  for (const auto& k : keys) seen.emplace_back(k->GetName().str(), k->GetType());
  // Comparing whole vectors catches a missing key, an extra key and a wrong order alike.
  std::vector<std::pair<std::string, ZORTypeKind>> expected = {{"UpgradeVersion", tk_integer},
                                                               {"Depth", tk_double},
                                                               {"Magnitude", tk_double},
                                                               {"Direction", tk_integer},
                                                               {"Ramp", tk_boolean},
                                                               {"Comment", tk_string},
                                                               {"Tags", tk_list}};
  EXPECT_EQ(seen, expected);
  // tk_list says nothing about what the list holds, so the element kind is asked for separately.
  EXPECT_EQ(access->GetAttrKey("Tags")->GetElementType(), tk_string);
  EXPECT_EQ(access->GetAttrKey("Depth")->GetParmTypeName(), "LENGTH");
  EXPECT_FALSE(access->GetAttrKey("Nope"));

  ZORBaseUnknown_var value;
  // The object behind an enumerated value offers ZORIEnumere, while the one behind a double offers
  // ZORINveParm.
  ASSERT_EQ(access->GetValueAsObject("Direction", value), S_OK);
  EXPECT_TRUE(ZORIEnumere_var(value.get()));
  ASSERT_EQ(access->GetValueAsObject("Magnitude", value), S_OK);
  ZORINveParm_var parm(value.get());
  ASSERT_TRUE(parm);
  EXPECT_TRUE(parm->IsDrivenByFormula());
  // A list has no single value object, and it is refused with the same code as an attribute that
  // does not exist.
  EXPECT_EQ(access->GetValueAsObject("Tags", value), E_INVALIDARG);
  EXPECT_EQ(access->GetValueAsObject("Nope", value), E_INVALIDARG);
}

TEST_F(Features, KeyRevisionChangesWithTheKeysOnly) {
  // The revision and DeclareAttribute are called on the implementation class, so the interface
  // handle is cast down to it first.
  auto* object = dynamic_cast<ZORSpecObject*>(values.get());
  ASSERT_TRUE(object);
  const unsigned long before = object->GetAttrKeysRevision();
  ZORINveParm_var depth;
  ASSERT_EQ(object->GetScalarParm("Depth", depth), S_OK);
  ASSERT_EQ(depth->Valuate(2.5), S_OK);
  EXPECT_EQ(object->GetAttrKeysRevision(), before);  // a value is no key

  // Only the name and kind are set; a plain integer needs neither a magnitude nor an enumeration.
  ZORSpecObject::AttrDecl decl;
  decl.name = "Later";
  decl.kind = tk_integer;
  std::string error;
  ASSERT_TRUE(object->DeclareAttribute(decl, error)) << error;
  // Asks only for a different number, not for a larger one or a step of one.
  EXPECT_NE(object->GetAttrKeysRevision(), before);
  const unsigned long after = object->GetAttrKeysRevision();
  EXPECT_FALSE(object->DeclareAttribute(decl, error));  // a duplicate changes nothing
  EXPECT_EQ(object->GetAttrKeysRevision(), after);
}

TEST_F(Features, TypeTestAndExtensionsFollowTypeInheritance) {
  EXPECT_TRUE(values->IsSubTypeOf("LoadValues"));
  EXPECT_TRUE(values->IsSubTypeOf("ZORSimBCValues"));
  EXPECT_TRUE(values->IsSubTypeOf("ZORFeature"));
  EXPECT_FALSE(values->IsSubTypeOf("ZORSimBCDataSwitcher"));
  // The list runs from the feature's own type up to the root type, with ZORSimBasicComponent
  // between ZORSimBCValues and ZORFeature.
  EXPECT_EQ(values->GetExtensionTypes(),
            (std::vector<std::string>{"LoadValues", "ZORSimBCValues", "ZORSimBasicComponent",
                                      "ZORFeature"}));

  // Registered for the parent type only, with a factory that makes the extension, so finding it on
  // a "LoadValues" feature shows that the lookup climbs the type chain.
  ZORExtensionRegistry::Register("ZORSimBCValues", ITestProvider::ClassIID(),
                                 TestProvider::MetaObject(), [] { return new TestProvider; });
  ITestProvider_var provider(values.get());
  ASSERT_TRUE(provider) << "found through the ancestor type of LoadValues";
  // Both sides are reduced to the implementation pointer; comparing addresses of different
  // interfaces of one object could fail although the object is the same.
  EXPECT_EQ(provider->Bound(), static_cast<ZORBaseUnknown*>(values.get())->GetImpl());
  // "Load" does not descend from ZORSimBCValues, so the same question gives an empty handle.
  EXPECT_FALSE(ITestProvider_var(load.get()));
  // The registration is made through a static call and does not belong to the fixture's model, so
  // it is taken back here to keep it out of other tests.
  ZORExtensionRegistry::Unregister("ZORSimBCValues", ITestProvider::ClassIID());
}

TEST_F(Features, InterfacesAreOfferedByTheRightObjectsOnly) {
  EXPECT_TRUE(ZORISamBasicComponent_var(values.get()));
  EXPECT_FALSE(ZORISamBasicComponent_var(load.get()));
  EXPECT_FALSE(ZORISimBCTable_var(values.get()));
  // Takes the startup itself from the catalog, so the table interface is shown to come with the
  // type and not with being placed in a model.
  ZORISpecObject_var table = model->GetCatalog()->FindStartup("CurveTable").get();
  EXPECT_TRUE(ZORISimBCTable_var(table.get()));
  EXPECT_TRUE(ZORISamBasicComponent_var(table.get()));
}

TEST_F(Features, FatherEntityAndReferences) {
  EXPECT_EQ(values->GetFather().get(), load.get());
  // The root has no father, and the call answers with an empty handle.
  EXPECT_FALSE(model->FindFeature("Case")->GetFather());
  ZORISpecObject_var entity;
  // The entity that a component defines is the feature holding it, here the load.
  ASSERT_EQ(ZORISamBasicComponent_var(values.get())->GetDefinedEntity(entity), S_OK);
  EXPECT_EQ(entity.get(), load.get());

  ZORISpecObject_var support;
  ASSERT_EQ(QELFeaObjectAccess(load).GetSpecObject("Support", support), S_OK);
  EXPECT_EQ(support->GetName(), "Lid");
  EXPECT_EQ(support->GetFather()->GetName(), "Case") << "a reference does not take ownership";
  EXPECT_EQ(model->FindFeature("Case\\Lid\\Bolt")->GetName(), "Bolt");
  // A path is followed level by level: "Bolt" lies under "Lid", so leaving "Lid" out finds
  // nothing.
  EXPECT_FALSE(model->FindFeature("Case\\Bolt"));
}

TEST_F(Features, AliasRenamesAndRefusesAnEmptyName) {
  ZORIAlias_var alias(load.get());
  EXPECT_EQ(alias->SetAlias("Pressure.2"), S_OK);
  EXPECT_EQ(load->GetName(), "Pressure.2");
  // The refused call must leave the previous name in place, which the next line checks.
  EXPECT_EQ(alias->SetAlias(""), E_INVALIDARG);
  EXPECT_EQ(alias->GetAlias(), "Pressure.2");
}

// A path names a feature by its names separated by backslashes: a name holding one, or a
// sibling's name, would make the feature unreachable and the model unsavable.
TEST_F(Features, AliasRefusesNamesNoPathCouldFindAndSaysWhy) {
  // Each row names the feature to rename, the name to refuse and the exact reason expected. Since
  // no row succeeds, the paths stay valid for the whole loop.
  struct Case {
    const char* path;
    const char* name;
    const char* reason;
  } cases[] = {
      {"Case\\Pressure", "", "A feature needs a name"},
      {"Case\\Pressure", "Lid\\Bolt",
       "A name cannot hold a backslash, which separates the names of a path"},
      {"Case\\Pressure", "Base", "'Case' already holds a feature named 'Base'"},
      // Siblings held by two different attributes of their father.
      {"Case\\Pressure\\Displacement", "PressureValues",
       "'Pressure' already holds a feature named 'PressureValues'"},
  };
  for (const Case& c : cases) {
    ZORIAlias_var alias(model->FindFeature(c.path).get());
    ASSERT_TRUE(alias) << c.path;
    // Kept to show, after both forms of SetAlias have refused, that neither changed the name.
    const ZORUnicodeString before = alias->GetAlias();
    ZORUnicodeString reason;
    // The form with a reason and the form without must refuse the same names with the same code.
    EXPECT_EQ(alias->SetAlias(c.name, reason), E_INVALIDARG) << c.name;
    EXPECT_EQ(reason.str(), c.reason);
    EXPECT_EQ(alias->SetAlias(c.name), E_INVALIDARG) << c.name;
    EXPECT_EQ(alias->GetAlias(), before);
  }
  // Its own name, and a name held elsewhere in the model, are taken.
  ZORIAlias_var alias(load.get());
  // The search for a sibling of the same name must not count the feature itself.
  EXPECT_EQ(alias->SetAlias("Pressure"), S_OK);
  // The existing "Bolt" is a son of "Lid", so among the sons of "Case" the name is free. The path
  // "Case\Bolt", which finds nothing in the fresh model, then leads to the load.
  EXPECT_EQ(alias->SetAlias("Bolt"), S_OK);
  EXPECT_EQ(model->FindFeature("Case\\Bolt").get(), load.get());
}

TEST_F(Features, ObjectAccessReadsAndWritesByKindAndLeavesOutputsOnFailure) {
  QELFeaObjectAccess access(values);
  // The starting values differ from the ones to be read, and 7 is neither TRUE nor FALSE, so an
  // output that was never written shows up.
  double d = -1.0;
  int i = -1;
  unsigned char b = 7;
  ZORUnicodeString s("untouched");
  EXPECT_EQ(access.GetDouble("Depth", d, 0), S_OK);
  EXPECT_EQ(d, 0.012);
  EXPECT_EQ(access.GetInteger("Direction", i, 0), S_OK);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(access.GetBoolean("Ramp", b, 0), S_OK);
  EXPECT_EQ(b, TRUE);
  EXPECT_EQ(access.GetString("Comment", s, 0), S_OK);
  EXPECT_EQ(s, "lid");

  // Puts the starting values back before the failing reads, because the successful ones above have
  // overwritten them.
  d = -1.0, i = -1, b = 7, s = "untouched";
  // Failure codes are negative, so these lines accept whichever one is returned. They cover a
  // wrong kind as well as an unknown name.
  EXPECT_LT(access.GetDouble("Comment", d), 0);
  EXPECT_LT(access.GetInteger("Depth", i), 0);
  EXPECT_LT(access.GetBoolean("Nope", b), 0);
  EXPECT_LT(access.GetString("Depth", s), 0);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(s, "untouched");

  EXPECT_EQ(access.SetInteger("Direction", 1), S_OK);
  // "Dir" has two positions, so 3 is out of range; the read that follows must still give 1.
  EXPECT_EQ(access.SetInteger("Direction", 3), E_INVALIDARG) << "not a position of the enumeration";
  EXPECT_EQ(access.GetSimpleInteger("Direction", i), S_OK);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(access.SetDouble("Magnitude", 2.0), E_FAIL) << "driven by a formula";
  EXPECT_EQ(access.SetString("Comment", "edited"), S_OK);

  ZORINveParm_var parm;
  EXPECT_EQ(access.GetParameter("Depth", parm), S_OK);
  // The parameter reached through the access object and the one reached through its key must be
  // one object, hence the comparison of addresses.
  EXPECT_EQ(parm.get(), ZORNve_GetParm(ZORISpecAttrAccess_var(values.get()),
                                       ZORISpecAttrAccess_var(values.get())->GetAttrKey("Depth"), 1)
                            .get());
  // Without a key the result is an empty handle.
  EXPECT_FALSE(ZORNve_GetParm(ZORISpecAttrAccess_var(values.get()), nullptr, 1));

  ZORListValZORString tags;
  EXPECT_EQ(access.GetListString("Tags", tags), S_OK);
  EXPECT_EQ(tags, (ZORListValZORString{"a", "b"}));
  // An access object made on nothing can still be called: its reads fail with a negative code.
  EXPECT_LT(QELFeaObjectAccess(ZORBaseUnknown_var()).GetDouble("Depth", d), 0);
}

TEST_F(Features, ListLookupByName) {
  QELFeaObjectAccess access(model->FindFeature("Case"));
  ZORISpecObject_var found;
  ZORListValZORISpecObject_var sons;
  ASSERT_EQ(access.GetListSpecObjects("SonsList", sons), S_OK);
  // The list holds direct sons only: "Lid", "Base" and "Pressure". "Bolt" belongs to "Lid" and is
  // not counted.
  ASSERT_EQ(sons.Size(), 3);
  // Indices in these lists start at 1, so the last of three sons is at 3.
  EXPECT_EQ(sons[3]->GetName(), "Pressure");
  // Of the two flags, the first extends the search below the listed objects and the second makes
  // upper and lower case count. The calls that follow change one at a time.
  EXPECT_EQ(access.GetObjectFromListByName("SonsList", "Base", found, FALSE, TRUE), S_OK);
  EXPECT_EQ(found->GetName(), "Base");
  // Emptied first, so that the check after the failed search cannot be met or broken by the
  // earlier result.
  found = nullptr;
  EXPECT_LT(access.GetObjectFromListByName("SonsList", "base", found, FALSE, TRUE), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(access.GetObjectFromListByName("SonsList", "base", found, FALSE, FALSE), S_OK);
  // Without the deeper search only the three sons are compared, and "Bolt" is not one of them.
  EXPECT_LT(access.GetObjectFromListByName("SonsList", "Bolt", found, FALSE, TRUE), 0);
  EXPECT_EQ(access.GetObjectFromListByName("SonsList", "Bolt", found, TRUE, TRUE), S_OK);
  EXPECT_EQ(found->GetName(), "Bolt");
  // With an unknown list there is nothing to start from, so the search fails even though a "Bolt"
  // exists in the model.
  EXPECT_LT(access.GetObjectFromListByName("NoList", "Bolt", found, TRUE, TRUE), 0);
}

TEST_F(Features, SwitcherReplacesItsDataWithANewInstanceOfTheChosenStartup) {
  ZORISamBasicComponent_var bc(switcher.get());
  QELFeaObjectAccess access(switcher);
  ZORISpecObject_var data;
  ASSERT_EQ(access.GetSpecObject("Data", data), S_OK);
  ASSERT_TRUE(data) << "the model built the data of the current choice";
  EXPECT_EQ(data->GetName(), "ConstantValue");
  // The instance carries the name of its startup and also keeps a link to it as its reference
  // object.
  EXPECT_EQ(data->GetReferenceObject()->GetName(), "ConstantValue");
  EXPECT_EQ(data->GetFather().get(), switcher.get());

  // Position 3 selects the third entry of "Startups", "CurveTable", so the component in "Data" is
  // replaced by a table.
  ASSERT_EQ(bc->SetIntegerValue(3), S_OK);  // an empty name designates "Values"
  int choice = 0;
  EXPECT_EQ(bc->GetIntegerValue(choice, "Values"), S_OK);
  EXPECT_EQ(choice, 3);
  ZORISpecObject_var table;
  access.GetSpecObject("Data", table);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetName(), "CurveTable");
  EXPECT_TRUE(ZORISimBCTable_var(table.get()));
  EXPECT_EQ(ZORISimBCTable_var(table.get())->GetNumberOfValues(1), 2)
      << "values come with the copy";
  EXPECT_FALSE(data->GetFather()) << "the old data left the switcher";

  // Written as a plain attribute this time, not through the component interface: both ways must
  // renew "Data". Position 1 selects the empty entry.
  ASSERT_EQ(access.SetInteger("Values", 1), S_OK);
  access.GetSpecObject("Data", data);
  EXPECT_FALSE(data) << "an empty startup gives no data";

  ASSERT_EQ(bc->SetIntegerValue(2, "Values"), S_OK);
  ZORISpecObject_var again;
  access.GetSpecObject("Data", again);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetName(), "ConstantValue");

  // "Choice" has three positions, so 4 is refused before "Data" is touched; the same instance, not
  // an equal copy, must still be there.
  EXPECT_EQ(bc->SetIntegerValue(4), E_INVALIDARG);
  access.GetSpecObject("Data", data);
  EXPECT_EQ(data.get(), again.get()) << "a refused choice keeps the data";

  // The startup itself is untouched by edits of an instance.
  ASSERT_EQ(QELFeaObjectAccess(again).SetDouble("Value", 0.5), S_OK);
  // Starts at a value that the startup does not hold, so a read that failed would not pass for
  // 0.001.
  double startupValue = 0.0;
  QELFeaObjectAccess(model->GetCatalog()->FindStartup("ConstantValue"))
      .GetDouble("Value", startupValue);
  EXPECT_EQ(startupValue, 0.001);
}

TEST_F(Features, ResourceServices) {
  ZORString catalog;
  // The component has no resource file of its own; the three calls below each have to climb to
  // "Case" to find it.
  EXPECT_TRUE(ZORSimNlsServices::GetResourceFileUI(values.get(), catalog))
      << "inherited from the case";
  EXPECT_EQ(catalog, "TestFeatureNLS");
  ZORString file;
  EXPECT_EQ(ZORSpecResourceFile(values.get(), file), S_OK);
  EXPECT_EQ(file, "TestFeatureNLS");
  EXPECT_EQ(values->GetResourceName(), "TestFeatureNLS");

  ZORString reference;
  // The reference name is the startup's name for an instance and the feature type otherwise, hence
  // "Load" here and "ConstantValue" for the switcher's data.
  EXPECT_EQ(ZORSimBasicCompServices::GetReferenceName(load.get(), reference), S_OK);
  EXPECT_EQ(reference, "Load") << "no startup: the feature type";
  ZORISpecObject_var data;
  QELFeaObjectAccess(switcher).GetSpecObject("Data", data);
  EXPECT_EQ(ZORSimBasicCompServices::GetReferenceName(data.get(), reference), S_OK);
  EXPECT_EQ(reference, "ConstantValue");
  EXPECT_LT(ZORSimBasicCompServices::GetReferenceName(nullptr, reference), 0);

  // The prefix is the component's own name, which is put before the attribute in a key such as
  // "PressureValues.Depth.Label".
  EXPECT_EQ(ZORSimBCNlsServices::GetResourceNamePrefix(values.get()), "PressureValues");
  ZORUnicodeString text;
  EXPECT_EQ(ZORSimBCNlsServices::GetResourceValue(values.get(), ZORString("TestFeatureNLS"),
                                                  "Depth.Label", "dflt", text),
            S_OK);
  EXPECT_EQ(text, "Depth");
  // No message is stored as "PressureValues.Depth.Help", so the bare key "Depth.Help" supplies the
  // text.
  EXPECT_EQ(ZORSimBCNlsServices::GetResourceValue(values.get(), ZORString("TestFeatureNLS"),
                                                  "Depth.Help", "dflt", text),
            S_OK);
  EXPECT_EQ(text, "How deep");
  // When no form of the key is found the call reports E_FAIL, yet still fills the text with the
  // default given.
  EXPECT_EQ(ZORSimBCNlsServices::GetResourceValue(values.get(), ZORString("TestFeatureNLS"),
                                                  "Missing", "dflt", text),
            E_FAIL);
  EXPECT_EQ(text, "dflt");
  // Given the load in place of a catalog name, the search reaches the message stored under
  // "Load.PressureValues.Magnitude.Label".
  EXPECT_EQ(
      ZORSimBCNlsServices::GetResourceValue(values.get(), load.get(), "Magnitude.Label", "", text),
      S_OK);
  EXPECT_EQ(text, "Pressure magnitude");
  EXPECT_EQ(
      ZORSimBCNlsServices::GetResourceValue(values.get(), load.get(), "Depth.Label", "", text),
      S_OK)
      << "falls back to the object's own catalog";
}

TEST(FeatureCatalogMessages, NamesFromFilesStayOnOneLine) {
  // A declared name comes from a model file: a line feed or a stray byte in it is shown, not
  // written into the message.
  auto catalog = ZORFeatureCatalog::Create();
  std::string error;
  // The odd bytes are accepted in the name itself; only the message about it is escaped.
  ASSERT_TRUE(catalog->DeclareType("Lo\nad\xFF", "ZORFeature", error)) << error;
  EXPECT_FALSE(catalog->DeclareType("Lo\nad\xFF", "ZORFeature", error));
  // Each such byte becomes a backslash, an x and two lower-case hexadecimal digits: the line feed
  // gives \x0a and the last byte \xff. The "ad" after \x0a is part of the name.
  EXPECT_EQ("duplicate feature type 'Lo\\x0aad\\xff'", error);
}

}  // namespace

namespace {
// Builds the view with its rarely used fields last and defaulted. The view holds no copies, so the
// texts and the enumeration passed in must outlive it.
ZORSpecObject::AttrDeclView Decl(std::string_view iName, ZORTypeKind iKind,
                                 std::string_view iParmType = {},
                                 ZORIEnumere* iEnumeration = nullptr,
                                 ZORTypeKind iElementKind = tk_unknown) {
  return {iName, iKind, iElementKind, iParmType, iEnumeration};
}

// The first write of an attribute declared the long way: DeclareAttribute, the kind's setter,
// the formula mark, then the source text of a double.
HRESULT DeclareThenWrite(ZORSpecObject& ioFeature, const ZORSpecObject::AttrDeclView& iDecl,
                         double iNumber, std::string_view iText, bool iFormula,
                         std::string& oError) {
  // The view's texts are copied into an owning declaration. A refused declaration ends here with
  // E_FAIL, since there is no attribute to write.
  if (!ioFeature.DeclareAttribute(
          ZORSpecObject::AttrDecl{ZORString(iDecl.name), iDecl.kind, iDecl.elementKind,
                                  ZORString(iDecl.parmType), iDecl.enumeration},
          oError))
    return E_FAIL;
  const ZORString name(iDecl.name);
  HRESULT rc = S_OK;
  // One number serves three kinds: it is cast to int for an integer or a position and compared
  // with zero for a boolean. The default branch writes the text instead.
  switch (iDecl.kind) {
    case tk_double:
      rc = ioFeature.SetDouble(name, iNumber);
      break;
    case tk_integer:
      rc = ioFeature.SetInteger(name, static_cast<int>(iNumber));
      break;
    case tk_boolean:
      rc = ioFeature.SetBoolean(name, iNumber != 0.0);
      break;
    default:
      rc = ioFeature.SetString(name, ZORUnicodeString(std::string(iText)));
      break;
  }
  ZORINveParm_var parm;
  ioFeature.GetScalarParm(name, parm);
  // Marked after the write, because a parameter driven by a formula refuses SetDouble.
  if (iFormula) parm->SetDrivenByFormula(true);
  // Source text is offered only after a successful write of a double. The result of this call is
  // not kept, so a formula that drops the text still leaves S_OK from the first write.
  if (SUCCEEDED(rc) && iDecl.kind == tk_double && !iText.empty())
    ioFeature.SetDoubleFromText(name, iNumber, std::string(iText));
  return rc;
}
}  // namespace

// DeclareValue, the one call the model reader declares its scalars with, leaves what the
// declaration then the first write leave: value, source text, formula mark, refusal, and the
// change the feature is told of (a switcher's new "Data").
TEST(FeatureDeclarations, DeclaringWithAValueIsDeclaringThenWriting) {
  std::shared_ptr<ZORFeatureCatalog> catalog = ZORFeatureCatalog::Create();
  std::string error;
  ASSERT_TRUE(catalog->DeclareType("Sw", "ZORSimBCDataSwitcher", error)) << error;
  ASSERT_TRUE(catalog->DeclareType("Const", "ZORSimBCValues", error)) << error;
  ASSERT_TRUE(catalog->DeclareEnumeration("Choice", ZORListValZORString{"Free", "Constant"},
                                          ZORListValZORUnicodeString{"Free", "Constant"}, error));
  ZORIEnumere_var choice = catalog->FindEnumeration("Choice");
  // The switchers at the end of the test choose this feature by its name, "Startup1", so it must
  // be in the catalog before they are given a value.
  ZORVar<ZORSpecObject> startup = catalog->CreateFeature("Const", "Startup1");
  ASSERT_TRUE(catalog->AddStartup(startup.get(), error)) << error;

  // One expected code serves both routes. E_INVALIDARG stands for a value refused on a declared
  // attribute, such as position 3 of a two-entry enumeration, and E_FAIL for a declaration that
  // was itself refused.
  struct Case {
    const char* what;
    ZORSpecObject::AttrDeclView decl;
    double number;
    std::string_view text;
    bool formula;
    HRESULT expected;
  } cases[] = {
      {"double", Decl("L", tk_double, "LENGTH"), 0.012, {}, false, S_OK},
      {"double left at 0", Decl("Z", tk_double), 0.0, {}, false, S_OK},
      {"double with its text", Decl("T", tk_double, "LENGTH"), 0.012, "12mm", false, S_OK},
      {"formula drops the text", Decl("F", tk_double, "LENGTH"), 0.012, "12mm", true, S_OK},
      {"double not finite", Decl("N", tk_double, "Real"), HUGE_VAL, {}, false, E_INVALIDARG},
      {"integer", Decl("I", tk_integer), -3, {}, false, S_OK},
      {"position", Decl("P", tk_integer, {}, choice.get()), 2, {}, true, S_OK},
      {"position past the end",
       Decl("Q", tk_integer, {}, choice.get()),
       3,
       {},
       false,
       E_INVALIDARG},
      {"boolean", Decl("B", tk_boolean), 1, {}, false, S_OK},
      {"string", Decl("S", tk_string), 0, "text", true, S_OK},
      {"empty string", Decl("E", tk_string), 0, "", false, S_OK},
      {"unknown magnitude", Decl("U", tk_double, "NOPE"), 1, {}, false, E_FAIL},
  };
  for (const Case& c : cases) {
    // Two fresh features per row, so that no attribute is met twice and the routes cannot
    // influence each other.
    ZORVar<ZORSpecObject> once = catalog->CreateFeature("Const", "Once");
    ZORVar<ZORSpecObject> twice = catalog->CreateFeature("Const", "Twice");
    std::string onceError, twiceError;
    EXPECT_EQ(once->DeclareValue(c.decl, c.number, c.text, c.formula, onceError), c.expected)
        << c.what;
    EXPECT_EQ(DeclareThenWrite(*twice, c.decl, c.number, c.text, c.formula, twiceError), c.expected)
        << c.what;
    EXPECT_EQ(onceError, twiceError) << c.what;
    // Here the attribute was never declared and has no parameter to compare. The E_INVALIDARG rows
    // go on, as their attribute exists although its value was refused.
    if (c.expected == E_FAIL) continue;
    const ZORString name(c.decl.name);
    ZORINveParm_var a, b;
    ASSERT_EQ(once->GetScalarParm(name, a), S_OK) << c.what;
    ASSERT_EQ(twice->GetScalarParm(name, b), S_OK) << c.what;
    EXPECT_EQ(a->Show(), b->Show()) << c.what;
    EXPECT_EQ(a->IsDrivenByFormula(), b->IsDrivenByFormula()) << c.what;
    EXPECT_EQ(once->GetDoubleText(name), twice->GetDoubleText(name)) << c.what;
    // Two separate features with equal declarations must return the very same key object, not two
    // equal ones.
    EXPECT_EQ(once->GetAttrKey(name).get(), twice->GetAttrKey(name).get()) << "one shared key";
  }

  // A switcher's "Values" declared after its "Data" makes the instance of the chosen startup.
  ZORVar<ZORSpecObject> switchers[2] = {catalog->CreateFeature("Sw", "Once"),
                                        catalog->CreateFeature("Sw", "Twice")};
  // The list of startups and the empty "Data" have to be there before "Values" is written, as that
  // write looks up the one and fills the other.
  for (ZORVar<ZORSpecObject>& s : switchers) {
    ASSERT_TRUE(s->DeclareAttribute(Decl("Startups", tk_list, {}, nullptr, tk_string), error));
    ASSERT_EQ(s->SetListString("Startups", ZORListValZORString{"", "Startup1"}), S_OK);
    ASSERT_TRUE(s->DeclareAttribute(Decl("Data", tk_specobject), error));
  }
  // Position 2 is "Constant", and the second entry of "Startups" is "Startup1".
  const ZORSpecObject::AttrDeclView values = Decl("Values", tk_integer, {}, choice.get());
  EXPECT_EQ(switchers[0]->DeclareValue(values, 2, {}, false, error), S_OK);
  EXPECT_EQ(DeclareThenWrite(*switchers[1], values, 2, {}, false, error), S_OK);
  for (ZORVar<ZORSpecObject>& s : switchers) {
    ZORISpecObject_var data;
    s->GetSpecObject("Data", data);
    ASSERT_TRUE(data) << s->GetName();
    // The cast turns the startup into the interface type that GetReferenceObject returns, so that
    // the two addresses can be compared.
    EXPECT_EQ(data->GetReferenceObject().get(), static_cast<ZORISpecObject*>(startup.get()));
  }
  catalog->ReleaseStartups();  // they hold the catalog, as a model's do until it goes
}

// Features of every class, with their parameters, freed and made again in any order: each
// goes back to the slots of its own size, so none overlaps another.
TEST(FeatureDeclarations, FeaturesFreedAndMadeAgainKeepTheirOwnValues) {
  std::shared_ptr<ZORFeatureCatalog> catalog = ZORFeatureCatalog::Create();
  const char* kTypes[] = {"ZORFeature", "ZORSimBCValues", "ZORSimBCDataTable"};
  std::vector<ZORVar<ZORSpecObject>> features;
  std::string error;
  // The number i decides everything about a feature: its type by i % 3, its name, its integer and
  // its string. The final check can therefore work it all out again from the name.
  auto make = [&](int i) {
    ZORVar<ZORSpecObject> f = catalog->CreateFeature(kTypes[i % 3], "F" + std::to_string(i));
    EXPECT_EQ(f->DeclareValue(Decl("N", tk_integer), i, {}, false, error), S_OK);
    EXPECT_EQ(f->DeclareValue(Decl("S", tk_string), 0, "text " + std::to_string(i), false, error),
              S_OK);
    return f;
  };
  for (int i = 0; i < 3000; ++i) features.push_back(make(i));
  // Every second feature goes, and since even numbers give all three remainders by 3, each type
  // leaves gaps.
  for (size_t i = 0; i < features.size(); i += 2) features[i] = nullptr;
  // Another 1500 are made while 1500 of the first 3000 are still alive, so old and new features
  // are checked side by side.
  for (int i = 3000; i < 4500; ++i) features.push_back(make(i));
  for (const ZORVar<ZORSpecObject>& f : features) {
    if (!f) continue;
    // "F4499" gives 4499, whose remainder by 3 is 2, so its type must be "ZORSimBCDataTable".
    const int i = std::stoi(f->GetName().str().substr(1));
    int n = -1;
    ZORUnicodeString s;
    EXPECT_EQ(f->GetTypeName(), kTypes[i % 3]);
    EXPECT_EQ(f->GetInteger("N", n), S_OK);
    EXPECT_EQ(n, i);
    EXPECT_EQ(f->GetString("S", s), S_OK);
    EXPECT_EQ(s, ZORUnicodeString("text " + std::to_string(i)));
  }
}
