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
// Files are read in one streaming pass (no document tree); saving writes a temporary file
// beside the target, checks that it loads back to the same model and renames it over the
// target, so a failed save leaves the old file as it was.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ZORFeature.h"

// An error of a model being built or read; the position is the byte offset in the file text
// the error is about (kNoOffset when it is about no place in a file).
class ZORModelError : public std::runtime_error {
 public:
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);
  explicit ZORModelError(const std::string& iWhat, size_t iOffset = kNoOffset)
      : std::runtime_error(iWhat), _offset(iOffset) {}
  size_t GetOffset() const { return _offset; }

 private:
  size_t _offset;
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
  // The model's name (the "model" field of its file; may be empty).
  const std::string& GetName() const { return _name; }
  // The unit system the file names ("units": "mm-N-MPa"; empty when it names none), and the
  // one the model is shown in: the user's choice (ZORNveUnitSystems::SetChosen), else the
  // file's, else SI.
  const std::string& GetUnitSystem() const { return _units; }
  ZORString GetShownUnitSystem() const;
  // Sets the current units of the model's scale to the system it is shown in.
  void ApplyUnitSystem() const;

  // Reading: null with the message in oError: "file:line: what is wrong", or "file: reason"
  // when the file cannot be read (the system's reason). iDefineMessages false leaves the
  // catalog texts undefined (a model read only to be compared).
  static std::unique_ptr<ZORModel> Load(const std::string& iPath, std::string& oError);
  static std::unique_ptr<ZORModel> LoadFromText(const std::string& iText,
                                                const std::string& iFileName, std::string& oError,
                                                bool iDefineMessages = true);
  // Writing: the JSON text of the model. SaveToText throws ZORModelError when the model
  // cannot be written faithfully (a reference leading out of the model, a text that is not
  // UTF-8, a number that is not finite).
  std::string SaveToText() const;
  // Writes the file through a temporary file beside it (flushed to disk, then renamed over
  // it) after checking that the text loads back to this model; false with "file: reason".
  bool Save(const std::string& iPath, std::string& oError) const;

  // What differs between two models ("StaticCase\\Load: attribute 'Pressure': 1 / 2"), at
  // most iLimit lines; empty when they are the same model.
  static std::vector<std::string> Compare(const ZORModel& iA, const ZORModel& iB,
                                          size_t iLimit = 20);

 private:
  friend class ZORModelBuilder;
  std::shared_ptr<ZORFeatureCatalog> _catalog;
  std::vector<ZORVar<ZORSpecObject>> _roots;
  std::vector<ZORModelMessage> _messages;
  std::string _name;
  std::string _units;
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
  // The same, read from iText ("12mm"), which a saved model writes back while the value is
  // unchanged.
  ZORFeatureBuilder& DoubleText(const ZORString& iName, const ZORString& iMagnitude, double iValue,
                                const std::string& iText, bool iFormula = false);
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
  // A scalar attribute (tk_double with "Real" or a magnitude, tk_integer with an optional
  // enumeration, tk_boolean, tk_string) declared through views, with its first value: iNumber
  // for the numbers (a boolean's 0 or 1), iText for a string, or the text a double was read
  // from. What the kinds' methods above do; a declaration the model has already copies no
  // text (the JSON reader declares its attributes so).
  ZORFeatureBuilder& Scalar(const ZORSpecObject::AttrDeclView& iDecl, double iNumber,
                            std::string_view iText = {}, bool iFormula = false);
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
  void Declare(ZORSpecObject::AttrDecl iDecl);
  ZORFeatureBuilder NewSub(const ZORString& iType, const ZORUnicodeString& iName);
  // A new feature held by the attribute iAttr of kind iKind (component or spec object).
  ZORFeatureBuilder HeldSub(const ZORString& iAttr, ZORTypeKind iKind, const ZORString& iType,
                            const ZORUnicodeString& iName);
  // iWhat makes the message only on a failure.
  void Check(HRESULT iRc, const std::function<std::string()>& iWhat);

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
  ZORModelBuilder& Name(const std::string& iName);
  // The model's unit system; fails on a name ZORNveUnitSystems does not know.
  ZORModelBuilder& Units(const std::string& iName);
  // A top feature of the model, and a startup (a template instances are made from).
  ZORFeatureBuilder Feature(const ZORString& iType, const ZORUnicodeString& iName);
  ZORFeatureBuilder Startup(const ZORString& iType, const ZORUnicodeString& iName);

  // The byte offset in the file text that errors of the next calls report (the JSON reader
  // sets it).
  void SetSourceOffset(size_t iOffset) { _offset = iOffset; }
  size_t GetSourceOffset() const { return _offset; }

  // Resolves references and startups, checks the data switchers (creating the "Data" of
  // those without one), defines the catalog texts (unless told not to) and answers the
  // model. Throws ZORModelError; the builder is spent either way.
  std::unique_ptr<ZORModel> Build(bool iDefineMessages = true);

 private:
  friend class ZORFeatureBuilder;
  struct Pending {
    enum What { Reference, Startup, ResourceOwner } what;
    ZORVar<ZORSpecObject> feature;
    ZORString attr, target;
    size_t offset;
  };
  [[noreturn]] void Fail(const std::string& iWhat) const;
  [[noreturn]] void FailAt(const std::string& iWhat, size_t iOffset) const;
  ZORVar<ZORSpecObject> Create(const ZORString& iType, const ZORUnicodeString& iName);
  // Fails when iName is taken among the sub-features of iFather (null: the top features);
  // answers the name's hash in the index.
  size_t CheckNameFree(const ZORSpecObject* iFather, const ZORUnicodeString& iName) const;
  ZORSpecObject* FindByPath(const std::string& iPath) const;
  void Resolve();
  void CheckSwitcher(ZORSpecObject* iFeature, size_t iOffset);
  void Forget();

  std::unique_ptr<ZORModel> _model;
  std::vector<Pending> _pending;
  // The data switchers declared, with where, in declaration order.
  std::vector<std::pair<ZORVar<ZORSpecObject>, size_t>> _switchers;
  // The sub-features of each feature by name (father null: the top features), kept unique;
  // the index references are resolved through. One flat table (open addressing, linear
  // probing) for the whole model: a file of many features makes no allocation per name.
  class ChildIndex {
   public:
    ZORSpecObject* Find(const ZORSpecObject* iFather, std::string_view iName) const;
    // iChild's name must not be taken among iFather's sub-features.
    void Add(const ZORSpecObject* iFather, ZORSpecObject* iChild);
    // The same, iHash being Hash(iFather, the child's name) (the look-up that checked the name).
    void Add(const ZORSpecObject* iFather, ZORSpecObject* iChild, size_t iHash);
    static size_t Hash(const ZORSpecObject* iFather, std::string_view iName);
    ZORSpecObject* Find(const ZORSpecObject* iFather, std::string_view iName, size_t iHash) const;
    void Clear();

   private:
    struct Slot {
      size_t hash = 0;
      const ZORSpecObject* father = nullptr;
      ZORSpecObject* child = nullptr;  // null: a free slot
    };
    void Grow();
    std::vector<Slot> _slots;  // a power of two, at most half used
    size_t _used = 0;
  };
  ChildIndex _children;
  std::unordered_set<std::string> _messageKeys;  // catalog + '\n' + key
  size_t _offset = ZORModelError::kNoOffset;
};
