// Model files: the bundled example, refusal of bad files, save and reload.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ZORCatalog.h"
#include "ZORModel.h"

namespace {

// The path is built from QEL_SOURCE_DIR, which must be defined as a string when this is compiled,
// and not from the working directory.
std::string Example() {
  return std::string(QEL_SOURCE_DIR) + "/examples/static_case.json";
}

// EXPECT_TRUE is used because gtest's ASSERT macros return without a value and so cannot stand in
// a function that returns one. A failed load therefore comes back as a null pointer, and each
// caller must assert on the result before using it.
std::unique_ptr<ZORModel> LoadExample() {
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(Example(), error);
  EXPECT_TRUE(model) << error;
  return model;
}

TEST(Model, TheExampleLoadsWithItsFeaturesTableAndTexts) {
  std::unique_ptr<ZORModel> model = LoadExample();
  ASSERT_TRUE(model);
  // A path lists the names from the top-level feature down, joined by a backslash, which is
  // doubled here for the C++ literal.
  ZORISpecObject_var values = model->FindFeature("StaticCase\\PressureLoad\\PressureValues");
  ASSERT_TRUE(values);
  double depth = 0.0, pressure = 0.0;
  QELFeaObjectAccess access(values);
  EXPECT_EQ(access.GetDouble("Depth", depth), S_OK);
  EXPECT_EQ(access.GetDouble("Pressure", pressure), S_OK);
  EXPECT_DOUBLE_EQ(depth, 0.012) << "'12mm' is stored in metres";
  EXPECT_DOUBLE_EQ(pressure, 250000.0);

  // "Data" of the switcher holds the component that goes with its current choice, here the
  // constant one. The save and reload test below picks choice 3 and gets a table in its place.
  ZORISpecObject_var data;
  QELFeaObjectAccess(model->FindFeature("StaticCase\\FixedEdge\\Displacement"))
      .GetSpecObject("Data", data);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetName(), "ConstantDisplacement");

  // The handle is built from a plain feature pointer, so it is asserted before the table is read
  // through it.
  ZORISimBCTable_var table(model->FindFeature("StaticCase\\Steel\\ElasticProperties").get());
  ASSERT_TRUE(table);
  ZORUnicodeString text;
  // Cells are addressed by row, then column, both counted from 1: this is row 2 of the first
  // column. The value comes back as text even though the column holds numbers.
  table->GetValue(2, 1, text);
  EXPECT_EQ(text, "100");

  EXPECT_TRUE(model->FindFeature("StaticCase")->IsSubTypeOf("QELFeaSimulationTask"));
  // The texts are looked up by catalog name through a static call, without the model, so loading a
  // model has an effect outside the model object.
  EXPECT_EQ(ZORMsgCatalog::BuildMessage("QELFeaStaticCaseNLS",
                                        "PressureLoad.PressureValues.Pressure.Label"),
            "Pressure");
}

TEST(Model, BadFilesAreRefusedWholeWithFileLineAndReason) {
  struct Case {
    const char* what;
    const char* text;
    int line;
    const char* reason;
  } cases[] = {
      {"bad JSON", "{\n \"features\": [\n  {\"type\": \"ZORFeature\" \"name\": \"A\"}\n ]\n}", 3,
       "bad JSON"},
      {"unknown kind",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\",\n"
       " \"attributes\": [\n  {\"name\": \"X\", \"kind\": \"float\", \"value\": 1}]}]}",
       3, "unknown kind 'float'"},
      {"wrong value type",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\", \"attributes\": [\n"
       "  {\"name\": \"X\", \"kind\": \"boolean\",\n   \"value\": \"yes\"}]}]}",
       3, "needs true or false"},
      {"absent feature",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\", \"attributes\": [\n"
       "  {\"name\": \"Support\", \"kind\": \"specobject\", \"value\": \"A\\\\Nope\"}]}]}",
       2, "no feature at 'A\\Nope'"},
      {"absent startup",
       "{\"features\": [\n {\"type\": \"ZORFeature\", \"name\": \"A\",\n  \"startup\": "
       "\"Ghost\"}]}",
       3, "unknown startup 'Ghost'"},
      {"duplicate name",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\"},\n {\"type\": \"ZORFeature\", "
       "\"name\": \"A\"}]}",
       2, "duplicate feature name 'A'"},
      {"duplicate attribute",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\", \"attributes\": [\n"
       " {\"name\": \"X\", \"kind\": \"integer\", \"value\": 1},\n {\"name\": \"X\", \"kind\": "
       "\"integer\", \"value\": 2}]}]}",
       3, "duplicate attribute 'X'"},
      {"unknown type", "{\"features\": [\n{\"type\": \"Nope\", \"name\": \"A\"}]}", 2,
       "unknown feature type 'Nope'"},
      {"unknown field",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\",\n \"colour\": 1}]}", 2,
       "unknown field 'colour'"},
      {"bad unit",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\", \"attributes\": [\n"
       " {\"name\": \"L\", \"kind\": \"double\", \"magnitude\": \"LENGTH\", \"value\": \"3 "
       "MPa\"}]}]}",
       2, "cannot read '3 MPa' as a LENGTH"},
      {"switcher without enough startups",
       "{\"enumerations\": [{\"name\": \"E\", \"values\": [\"a\", \"b\"]}],\n"
       " \"features\": [\n {\"type\": \"ZORSimBCDataSwitcher\", \"name\": \"S\", \"attributes\": "
       "[\n"
       "  {\"name\": \"Values\", \"kind\": \"integer\", \"enumeration\": \"E\", \"value\": 1},\n"
       "  {\"name\": \"Startups\", \"kind\": \"strings\", \"value\": [\"\"]},\n"
       "  {\"name\": \"Data\", \"kind\": \"specobject\", \"value\": null}]}]}",
       3, "1 startups for 2 choices"},
      {"duplicate catalog key",
       "{\"catalogs\": [{\"name\": \"C\", \"messages\": {\"k\": \"a\",\n \"k\": \"b\"}}]}", 2,
       "duplicate key 'k' in catalog 'C'"},
  };
  // EXPECT rather than ASSERT inside the loop lets the remaining cases run after one fails; the
  // label tells which one it was.
  for (const Case& c : cases) {
    std::string error;
    // The name "m.json" is just a label for messages here, as the text comes from memory.
    std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(c.text, "m.json", error);
    EXPECT_FALSE(model) << c.what;
    EXPECT_EQ(error.rfind("m.json:" + std::to_string(c.line) + ": ", 0), 0u)
        << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// The catalog stands before the faulty feature, so its texts have been met by the time the file is
// refused. They must not reach the shared catalogs, where they would outlive the failed load.
TEST(Model, ARefusedModelDefinesNoCatalogTexts) {
  std::string error;
  const char* text =
      "{\"catalogs\": [{\"name\": \"RefusedNLS\", \"messages\": {\"Key\": \"text\"}}],\n"
      " \"features\": [{\"type\": \"Nope\", \"name\": \"A\"}]}";
  EXPECT_FALSE(ZORModel::LoadFromText(text, "m.json", error));
  EXPECT_FALSE(ZORMsgCatalog::HasMessage("RefusedNLS", "Key"));
  // A string of its own shows that the message comes from this call and not from the refusal
  // above. With no text to point into, the message has no line number and ends with the system's
  // reason.
  std::string missing;
  EXPECT_FALSE(ZORModel::Load("/no/such/model.json", missing));
  EXPECT_EQ(missing, "/no/such/model.json: cannot open the file: No such file or directory");
}

// Edits of several sorts are made first, then the saved text is loaded and saved again. Equal
// texts show that nothing is lost between the two saves; the single checks after that show that
// the edits were in the text at all, which equal texts alone would not prove.
TEST(Model, LoadEditSaveLoadGivesTheSameModel) {
  std::unique_ptr<ZORModel> model = LoadExample();
  ASSERT_TRUE(model);
  QELFeaObjectAccess values(model->FindFeature("StaticCase\\PressureLoad\\PressureValues"));
  ASSERT_EQ(values.SetDouble("Pressure", 3.5e5), S_OK);
  ASSERT_EQ(values.SetInteger("Direction", 2), S_OK);
  // Quotes and a non-ASCII letter make the writer escape or encode the text correctly.
  ASSERT_EQ(values.SetString("Comment", "edited \"quoted\" é"), S_OK);
  // The formula flag belongs to the parameter and not to the value, so it is set through
  // GetParameter. Direction also has an enumeration, which makes it a separate case from RampTime.
  for (const char* driven : {"RampTime", "Direction"}) {
    ZORINveParm_var parm;
    ASSERT_EQ(values.GetParameter(driven, parm), S_OK);
    parm->SetDrivenByFormula(true);
  }
  ZORISamBasicComponent_var switcher(
      model->FindFeature("StaticCase\\FixedEdge\\Displacement").get());
  // The choice must be set before "Data" is fetched: changing it replaces the component, and one
  // fetched earlier would be the constant displacement, not the table edited next.
  ASSERT_EQ(switcher->SetIntegerValue(3), S_OK);
  ZORISpecObject_var data;
  QELFeaObjectAccess(switcher).GetSpecObject("Data", data);
  ASSERT_EQ(ZORISimBCTable_var(data.get())->SetValue(4, 2, "0.75"), S_OK);
  ZORISimBCTable_var steel(model->FindFeature("StaticCase\\Steel\\ElasticProperties").get());
  // An empty text is accepted for a cell and has to survive the round trip as well.
  ASSERT_EQ(steel->SetValue(2, 1, ""), S_OK);
  // PressureLoad refers to this face as its support. References are written as paths, so the saved
  // path must use the new name or the reload would find nothing there.
  ASSERT_EQ(ZORIAlias_var(model->FindFeature("StaticCase\\LidFace").get())->SetAlias("Lid"), S_OK);

  const std::string saved = model->SaveToText();
  std::string error;
  std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(saved, "saved.json", error);
  ASSERT_TRUE(reloaded) << error << "\n" << saved;
  EXPECT_EQ(reloaded->SaveToText(), saved);

  double pressure = 0.0;
  QELFeaObjectAccess(reloaded->FindFeature("StaticCase\\PressureLoad\\PressureValues"))
      .GetDouble("Pressure", pressure);
  EXPECT_EQ(pressure, 3.5e5);
  ZORINveParm_var direction;
  QELFeaObjectAccess(reloaded->FindFeature("StaticCase\\PressureLoad\\PressureValues"))
      .GetParameter("Direction", direction);
  ASSERT_TRUE(direction);
  EXPECT_TRUE(direction->IsDrivenByFormula()) << "an enumerated integer keeps its formula flag";
  ZORISpecObject_var support;
  QELFeaObjectAccess(reloaded->FindFeature("StaticCase\\PressureLoad"))
      .GetSpecObject("Support", support);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->GetName(), "Lid") << "references follow a rename";
  QELFeaObjectAccess(reloaded->FindFeature("StaticCase\\FixedEdge\\Displacement"))
      .GetSpecObject("Data", data);
  ASSERT_TRUE(data);
  ZORUnicodeString text;
  ZORISimBCTable_var(data.get())->GetValue(4, 2, text);
  EXPECT_EQ(text, "0.75");
  // The table's link to its reference object must be found again by the reload, beyond the cell
  // values checked above.
  EXPECT_EQ(data->GetReferenceObject()->GetName(), "DisplacementTable");

  // Saving to a file and loading it back works the same way.
  const std::string path = ::testing::TempDir() + "/qel_saved_model.json";
  ASSERT_TRUE(reloaded->Save(path, error)) << error;
  std::unique_ptr<ZORModel> fromFile = ZORModel::Load(path, error);
  ASSERT_TRUE(fromFile) << error;
  // Comparing with the text saved from the first model covers the whole chain: memory, text,
  // memory, file, memory.
  EXPECT_EQ(fromFile->SaveToText(), saved);
}

TEST(Model, PathsAndScale) {
  ZORModelBuilder b;
  b.Type("Case").Scale(2);
  // Child and Component return the builder of the feature they add, so each call goes one level
  // deeper: C is held by B, not by A.
  b.Feature("Case", "A").Child("SonsList", "Case", "B").Component("Inner", "Case", "C");
  std::unique_ptr<ZORModel> model = b.Build();
  ZORSpecObject* c = model->FindFeatureObject("A\\B\\C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(model->GetPath(c), "A\\B\\C");
  EXPECT_EQ(model->GetScale(), 2);
  // The scale can be reached from a feature deep in the model as well as from the model itself.
  // Without an object there is no model to ask, and the normal scale is the answer.
  EXPECT_EQ(ZORParmDictionary::GetScaleOfObject(c), 2);
  ZORINveParm_var none;
  EXPECT_EQ(ZORParmDictionary::GetScaleOfObject(nullptr), ZORNveScaleNormal);
  EXPECT_FALSE(model->FindFeature(""));
  // After C++ unescaping this path has two backslashes in a row, which means an empty name between
  // A and C. It finds nothing rather than skipping the empty step.
  EXPECT_FALSE(model->FindFeature("A\\\\C"));
  EXPECT_THROW(b.Build(), ZORModelError) << "a builder builds once";
}

// Many features: a name is unique among its holder's sub-features only, and references find
// the feature at their path, however large the model has grown.
TEST(Model, NamesAndReferencesHoldAcrossManyFeatures) {
  ZORModelBuilder b;
  b.Type("Case");
  ZORFeatureBuilder root = b.Feature("Case", "Root");
  // Each of the 3000 sub-features holds its own X, and a top-level X follows. The shared name is
  // accepted because no two of them have the same holder.
  for (int i = 0; i < 3000; ++i)
    root.Child("SonsList", "Case", "F" + std::to_string(i)).Child("SonsList", "Case", "X");
  b.Feature("Case", "X").Reference("Last", "Root\\F2999\\X").Reference("First", "Root\\F0");
  // Returns the message of the refusal, or "accepted" when nothing is thrown, so that a missing
  // refusal shows up as a readable difference instead of a silent pass.
  const auto refusal = [](const std::function<void()>& iDeclare) -> std::string {
    try {
      iDeclare();
    } catch (const ZORModelError& e) {
      return e.what();
    }
    return "accepted";
  };
  // A duplicate is refused at the declaration, not at Build, and leaves the builder usable: the
  // model is built below from the same one. The message names the holder when there is one, and a
  // top-level duplicate has none to name.
  EXPECT_EQ(refusal([&] { root.Child("SonsList", "Case", "F1234"); }),
            "duplicate feature name 'F1234' in 'Root'");
  EXPECT_EQ(refusal([&] { b.Feature("Case", "X"); }), "duplicate feature name 'X'");

  std::unique_ptr<ZORModel> model = b.Build();
  ZORSpecObject* holder = model->FindFeatureObject("X");
  ASSERT_NE(holder, nullptr);
  for (const char* attr : {"Last", "First"}) {
    ZORISpecObject_var target;
    ASSERT_EQ(holder->GetSpecObject(attr, target), S_OK);
    ASSERT_TRUE(target) << attr;
    // Comparing full paths tells the many features named X apart, which their names could not. The
    // std::string makes the comparison one of characters, not of pointers.
    EXPECT_EQ(model->GetPath(dynamic_cast<ZORSpecObject*>(target.get())),
              attr == std::string("Last") ? "Root\\F2999\\X" : "Root\\F0");
  }
}

// Paths among many siblings (looked up through an index of the names once looked up a few
// times) find what a scan of the sub-features finds after each change: a rename, an appended
// feature, a replaced component.
TEST(Model, PathsAmongManySiblingsFollowRenamesAndNewFeatures) {
  ZORModelBuilder b;
  b.Type("Case");
  ZORFeatureBuilder root = b.Feature("Case", "Root");
  // A component and the children of a list share the same path level, so lookups below must cover
  // both.
  root.Component("Inner", "Case", "Held");
  for (int i = 0; i < 100; ++i) root.Child("SonsList", "Case", "F" + std::to_string(i));
  std::unique_ptr<ZORModel> model = b.Build();
  // Looked up several times, so that the index is made before the next change.
  const auto find = [&model](const char* iPath) {
    ZORSpecObject* found = model->FindFeatureObject(iPath);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model->FindFeatureObject(iPath), found) << iPath;
    return found;
  };
  ZORSpecObject* f7 = find("Root\\F7");
  ASSERT_NE(f7, nullptr);
  // The children run from F0 to F99, so this is the first name past the end.
  EXPECT_EQ(find("Root\\F100"), nullptr);

  ASSERT_EQ(f7->SetAlias("Seven"), S_OK);
  EXPECT_EQ(find("Root\\F7"), nullptr);
  EXPECT_EQ(find("Root\\Seven"), f7);
  ZORUnicodeString reason;
  // A refused rename must leave the feature under its present name, with the old path still
  // working.
  EXPECT_EQ(f7->SetAlias("F8", reason), E_INVALIDARG) << "the name of a sibling";
  EXPECT_EQ(find("Root\\Seven"), f7);

  ZORSpecObject* rootFeature = find("Root");
  // F7 is free again since the rename. The new feature is created outside any holder and can be
  // found by path once it is appended to the list.
  ZORVar<ZORSpecObject> added = rootFeature->GetCatalog()->CreateFeature("Case", "F7");
  ASSERT_EQ(rootFeature->AppendListObject("SonsList", added.get()), S_OK);
  EXPECT_EQ(find("Root\\F7"), added.get());

  ZORSpecObject* held = find("Root\\Held");
  ASSERT_NE(held, nullptr);
  ZORVar<ZORSpecObject> other = rootFeature->GetCatalog()->CreateFeature("Case", "Other");
  // Setting the attribute swaps the held component, so the old name must vanish from the lookup
  // and the new one appear. The plain pointer to the old component is not used after this, since
  // nothing here keeps that object alive.
  ASSERT_EQ(rootFeature->SetSpecObject("Inner", other.get()), S_OK);
  EXPECT_EQ(find("Root\\Held"), nullptr);
  EXPECT_EQ(find("Root\\Other"), other.get());
  // Null empties the attribute. The local handle still holds the feature, yet its path must find
  // nothing, because it no longer belongs to Root.
  ASSERT_EQ(rootFeature->SetSpecObject("Inner", nullptr), S_OK);
  EXPECT_EQ(find("Root\\Other"), nullptr);
}

}  // namespace
