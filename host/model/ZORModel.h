// Models: features declared in C++ (ZORModelBuilder) or read from JSON files, saved to JSON.
//
//   ZORModelBuilder b;
//   b.Type("StaticCase").Type("PressureLoad");
//   b.Enumeration("Direction", {{"Normal", "Normal to face"}, {"Global", "Global axis"}});
//   auto load = b.Feature("StaticCase", "StaticCase").Child("SonsList", "PressureLoad", "Load");
//   load.Component("Values", "ZORSimBCValues", "PressureValues")
//       .Integer("UpgradeVersion", 1)
//       .Double("Pressure", "PRESSURE", 1.0e5)
//       .Enum("Direction", "Direction", "Normal");
//   std::unique_ptr<ZORModel> model = b.Build();  // throws ZORModelError
//
// A model file is refused whole, with "file:line: what is wrong", when it is malformed or
// inconsistent; nothing of it remains loaded (catalog texts are defined only on success).
// Values in files are SI numbers; a text such as "12mm" or "20degC" is read with its unit.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ZORFeature.h"

class ZORModelError : public std::runtime_error {
 public:
  explicit ZORModelError(const std::string& iWhat, int iLine = 0)
      : std::runtime_error(iWhat), _line(iLine) {}
  int GetLine() const { return _line; }

 private:
  int _line;
};

struct ZORModelMessage {
  std::string catalog, key, text;
};

class ZORModel {
 public:
  ZORModel();
  ZORModel(const ZORModel&) = delete;
  ZORModel& operator=(const ZORModel&) = delete;
  ~ZORModel();

  const std::shared_ptr<ZORFeatureCatalog>& GetCatalog() const { return _catalog; }
  const std::vector<ZORVar<ZORSpecObject>>& GetRootFeatures() const { return _roots; }
  // A feature by a backslash path of names from a top feature ("StaticCase\\PressureLoad"),
  // or null.
  ZORISpecObject_var FindFeature(const ZORString& iPath) const;
  ZORSpecObject* FindFeatureObject(const ZORString& iPath) const;
  // The path FindFeature answers the feature for (empty when it is not in this model).
  ZORString GetPath(const ZORSpecObject* iFeature) const;
  ZORNveScale GetScale() const { return _catalog->GetScale(); }
  // Catalog texts the model declares.
  const std::vector<ZORModelMessage>& GetMessages() const { return _messages; }

  // Reading: null with the message ("file:line: what is wrong") in oError.
  static std::unique_ptr<ZORModel> Load(const std::string& iPath, std::string& oError);
  static std::unique_ptr<ZORModel> LoadFromText(const std::string& iText,
                                                const std::string& iFileName, std::string& oError);
  // Writing: the JSON text of the model; SaveToText throws ZORModelError when a reference
  // cannot be written (it leads out of the model).
  std::string SaveToText() const;
  bool Save(const std::string& iPath, std::string& oError) const;

 private:
  friend class ZORModelBuilder;
  std::shared_ptr<ZORFeatureCatalog> _catalog;
  std::vector<ZORVar<ZORSpecObject>> _roots;
  std::vector<ZORModelMessage> _messages;
};

class ZORModelBuilder;

// A feature being declared. Calls chain; the ones that declare a sub-feature answer a builder
// for it. Errors throw ZORModelError.
class ZORFeatureBuilder {
 public:
  ZORFeatureBuilder(ZORModelBuilder* iModel, ZORSpecObject* iFeature)
      : _model(iModel), _feature(iFeature) {}
  ZORSpecObject* Get() const { return _feature; }

  // iMagnitude: "Real" or a magnitude name; iValue in SI.
  ZORFeatureBuilder& Double(const ZORString& iName, const ZORString& iMagnitude, double iValue,
                            bool iFormula = false);
  ZORFeatureBuilder& Integer(const ZORString& iName, int iValue, bool iFormula = false);
  // An enumerated integer valued by value name or by 1-based position.
  ZORFeatureBuilder& Enum(const ZORString& iName, const ZORString& iEnumeration,
                          const ZORString& iValueName, bool iFormula = false);
  ZORFeatureBuilder& Enum(const ZORString& iName, const ZORString& iEnumeration, int iPosition,
                          bool iFormula = false);
  ZORFeatureBuilder& Boolean(const ZORString& iName, bool iValue, bool iFormula = false);
  ZORFeatureBuilder& String(const ZORString& iName, const ZORUnicodeString& iValue,
                            bool iFormula = false);
  ZORFeatureBuilder& Strings(const ZORString& iName, const std::vector<std::string>& iValues);
  // A component attribute holding a new sub-feature.
  ZORFeatureBuilder Component(const ZORString& iAttr, const ZORString& iType,
                              const ZORUnicodeString& iName);
  // A spec-object attribute holding a new sub-feature.
  ZORFeatureBuilder SpecObject(const ZORString& iAttr, const ZORString& iType,
                               const ZORUnicodeString& iName);
  // An empty component or spec-object attribute.
  ZORFeatureBuilder& Empty(const ZORString& iAttr, ZORTypeKind iKind = tk_specobject);
  // A spec-object attribute referring to the feature at iPath (resolved by Build).
  ZORFeatureBuilder& Reference(const ZORString& iAttr, const ZORString& iPath);
  // A list of sub-features (declared empty), and a new sub-feature appended to it (the list
  // is declared on first use).
  ZORFeatureBuilder& List(const ZORString& iName);
  ZORFeatureBuilder Child(const ZORString& iList, const ZORString& iType,
                          const ZORUnicodeString& iName);
  // Table columns (the feature must be a table component); values in SI, ZOREmptyCellValue
  // for an empty cell. An empty magnitude makes an integer column.
  ZORFeatureBuilder& Column(const ZORString& iName, const ZORString& iMagnitude,
                            const ZORUnicodeString& iUnit, std::vector<double> iValues = {});
  ZORFeatureBuilder& IntegerColumn(const ZORString& iName, std::vector<double> iValues = {});

  // The startup the feature was instantiated from (resolved by Build).
  ZORFeatureBuilder& Startup(const ZORString& iStartup);
  ZORFeatureBuilder& ResourceFile(const ZORString& iCatalog);
  ZORFeatureBuilder& ResourceName(const ZORString& iName);
  ZORFeatureBuilder& ResourceOwner(const ZORString& iPath);
  ZORFeatureBuilder& Entity(bool iEntity = true);

 private:
  void Declare(const ZORSpecObject::AttrDecl& iDecl);
  ZORFeatureBuilder NewSub(const ZORString& iType, const ZORUnicodeString& iName);
  // A new feature held by the attribute iAttr of kind iKind (component or spec object).
  ZORFeatureBuilder HeldSub(const ZORString& iAttr, ZORTypeKind iKind, const ZORString& iType,
                            const ZORUnicodeString& iName);
  void Check(HRESULT iRc, const std::string& iWhat);

  ZORModelBuilder* _model;
  ZORSpecObject* _feature;
};

class ZORModelBuilder {
 public:
  ZORModelBuilder();
  ZORModelBuilder(const ZORModelBuilder&) = delete;
  ZORModelBuilder& operator=(const ZORModelBuilder&) = delete;
  ~ZORModelBuilder();

  ZORModelBuilder& Type(const ZORString& iName, const ZORString& iParent = "ZORFeature");
  // Values as (name, displayed text) pairs; an empty text stands for the name.
  ZORModelBuilder& Enumeration(const ZORString& iName,
                               const std::vector<std::pair<std::string, std::string>>& iValues);
  ZORModelBuilder& Message(const ZORString& iCatalog, const ZORString& iKey,
                           const ZORUnicodeString& iText);
  ZORModelBuilder& Scale(ZORNveScale iScale);
  // A top feature of the model, and a startup (a template instances are made from).
  ZORFeatureBuilder Feature(const ZORString& iType, const ZORUnicodeString& iName);
  ZORFeatureBuilder Startup(const ZORString& iType, const ZORUnicodeString& iName);

  // The source line that errors of the next calls report (the JSON reader sets it).
  void SetLine(int iLine) { _line = iLine; }
  int GetLine() const { return _line; }

  // Resolves references and startups, checks the data switchers (creating the "Data" of
  // those without one), defines the catalog texts and answers the model. Throws
  // ZORModelError; the builder is spent either way.
  std::unique_ptr<ZORModel> Build();

 private:
  friend class ZORFeatureBuilder;
  struct Pending {
    enum What { Reference, Startup, ResourceOwner } what;
    ZORVar<ZORSpecObject> feature;
    ZORString attr, target;
    int line;
  };
  [[noreturn]] void Fail(const std::string& iWhat, int iLine = -1) const;
  ZORVar<ZORSpecObject> Create(const ZORString& iType, const ZORUnicodeString& iName);
  void Resolve();
  void CheckSwitchers(ZORSpecObject* iFeature);

  std::unique_ptr<ZORModel> _model;
  std::vector<Pending> _pending;
  std::unordered_map<const ZORSpecObject*, int> _lines;  // feature -> line declared
  // Names of the sub-features of each feature (null: the top features), kept unique.
  std::unordered_map<const ZORSpecObject*, std::unordered_set<std::string>> _childNames;
  int _line = 0;
};
