// The model and its builder.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "ZORCatalog.h"
#include "ZORModel.h"

namespace {

// Answers at least one name, so callers may take front() without a test: "A\B" gives A and B, "A\"
// gives A and an empty name, and an empty path gives one empty name.
std::vector<std::string> SplitPath(const std::string& iPath) {
  std::vector<std::string> names;
  size_t start = 0;
  while (true) {
    size_t sep = iPath.find('\\', start);
    // At the last name there is no separator left, and npos as the length takes the rest of the
    // text.
    names.push_back(
        iPath.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return names;
}
}  // namespace

// =============================================================================================
ZORModel::ZORModel() : _catalog(ZORFeatureCatalog::Create()) {}

// Only the file's own choice is passed in; Resolve weighs it against the user's, so the answer can
// change while the model does not.
ZORString ZORModel::GetShownUnitSystem() const {
  return ZORNveUnitSystems::Resolve(ZORString(_units));
}

void ZORModel::ApplyUnitSystem() const {
  ZORNveUnitSystems::Apply(GetShownUnitSystem(), GetScale());
}

// The features go before the startups they may have been instantiated from. The catalog is shared
// and can outlive the model, so its startups are released explicitly here instead of being left to
// its destructor.
ZORModel::~ZORModel() {
  _roots.clear();
  _catalog->ReleaseStartups();
}

// The first name is looked up among the top features and each further one among the features owned
// by the one just found. A name that is not found makes current null, which ends the walk and is
// the answer. Startups are not in _roots, so no path leads to them.
ZORSpecObject* ZORModel::FindFeatureObject(const ZORString& iPath) const {
  if (iPath.IsEmpty()) return nullptr;
  std::vector<std::string> names = SplitPath(iPath.str());
  ZORSpecObject* current = nullptr;
  for (const auto& root : _roots)
    if (root->GetName().str() == names.front()) current = root.get();
  for (size_t i = 1; current && i < names.size(); ++i)
    current = current->FindOwnedFeature(ZORUnicodeString(names[i]));
  return current;
}

ZORISpecObject_var ZORModel::FindFeature(const ZORString& iPath) const {
  return ZORISpecObject_var(static_cast<ZORISpecObject*>(FindFeatureObject(iPath)));
}

// Climbs from the feature to its topmost father, collecting names from the leaf upwards, then
// writes them in reverse: Load under StaticCase collects "Load" and gives "StaticCase\Load".
ZORString ZORModel::GetPath(const ZORSpecObject* iFeature) const {
  std::vector<std::string> names;
  const ZORSpecObject* f = iFeature;
  for (; f && f->GetFatherObject(); f = f->GetFatherObject()) names.push_back(f->GetName().str());
  // The loop ends with f null only when iFeature itself was null.
  if (!f) return ZORString();
  bool isRoot = false;
  for (const auto& root : _roots) isRoot = isRoot || root.get() == f;
  // A chain can also end at a startup or in another model; FindFeature could not follow such a
  // path here, so none is given.
  if (!isRoot) return ZORString();
  std::string path = f->GetName().str();
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "\\" + *it;
  return ZORString(path);
}

// =============================================================================================
ZORModelBuilder::ZORModelBuilder() : _model(std::make_unique<ZORModel>()) {}
ZORModelBuilder::~ZORModelBuilder() = default;

// Reports the current source offset, which suits errors found while a declaration is being made.
// Checks that run in Build need the offset stored with the declaration, because _offset has moved
// on by then.
void ZORModelBuilder::Fail(const std::string& iWhat) const {
  throw ZORModelError(iWhat, _offset);
}

void ZORModelBuilder::FailAt(const std::string& iWhat, size_t iOffset) const {
  throw ZORModelError(iWhat, iOffset);
}

ZORModelBuilder& ZORModelBuilder::Type(const ZORString& iName, const ZORString& iParent) {
  std::string error;
  if (!_model->_catalog->DeclareType(iName, iParent, error)) Fail(error);
  return *this;
}

ZORModelBuilder& ZORModelBuilder::Enumeration(
    const ZORString& iName, const std::vector<std::pair<std::string, std::string>>& iValues) {
  ZORListValZORString names;
  ZORListValZORUnicodeString texts;
  for (const auto& [name, text] : iValues) {
    names.Append(ZORString(name));
    // An empty text falls back to the name here, so the catalog receives one text for each name,
    // in the same order.
    texts.Append(ZORUnicodeString(text.empty() ? name : text));
  }
  std::string error;
  if (!_model->_catalog->DeclareEnumeration(iName, names, texts, error)) Fail(error);
  return *this;
}

// The text is only collected here. Build defines it once the whole model has been resolved, so a
// refused model leaves no text behind in the message catalog.
ZORModelBuilder& ZORModelBuilder::Message(const ZORString& iCatalog, const ZORString& iKey,
                                          const ZORUnicodeString& iText) {
  if (iCatalog.IsEmpty() || iKey.IsEmpty()) Fail("a catalog text needs a catalog and a key");
  // The line break keeps the two parts apart: catalog "ab" with key "c" and catalog "a" with key
  // "bc" would otherwise join to the same text.
  if (!_messageKeys.insert(iCatalog.str() + '\n' + iKey.str()).second)
    Fail("duplicate key " + ZORQuote(iKey) + " in catalog " + ZORQuote(iCatalog));
  _model->_messages.push_back({iCatalog.str(), iKey.str(), iText.str()});
  return *this;
}

ZORModelBuilder& ZORModelBuilder::Name(const std::string& iName) {
  _model->_name = iName;
  return *this;
}

ZORModelBuilder& ZORModelBuilder::Units(const std::string& iName) {
  if (!ZORNveUnitSystems::IsKnown(ZORString(iName)))
    Fail("unknown unit system " + ZORQuote(iName) + " (" + ZORNveUnitSystems::DescribeNames() +
         ")");
  // Only the name is kept; the units of the scale change when ApplyUnitSystem is called on the
  // model.
  _model->_units = iName;
  return *this;
}

ZORModelBuilder& ZORModelBuilder::Scale(ZORNveScale iScale) {
  if (iScale < 0) Fail("a scale is 0 or more");
  _model->_catalog->SetScale(iScale);
  return *this;
}

// Every feature of the builder is made here, top features, sub-features and startups alike, so a
// data switcher cannot miss its check in Build. The feature is not indexed yet: the caller does
// that, as it knows the father.
ZORVar<ZORSpecObject> ZORModelBuilder::Create(const ZORString& iType,
                                              const ZORUnicodeString& iName) {
  if (iName.IsEmpty()) Fail("a feature needs a name");
  ZORVar<ZORSpecObject> feature = _model->_catalog->CreateFeature(iType, iName);
  if (!feature) Fail("unknown feature type " + ZORQuote(iType) + " of feature " + ZORQuote(iName));
  // A switcher's attributes are declared after it is created, so it can only be noted at this
  // point, with the offset its errors will report.
  if (auto* component = dynamic_cast<ZORBasicComponent*>(feature.get());
      component && component->IsDataSwitcher())
    _switchers.push_back({feature, _offset});  // checked by Build, reported here
  return feature;
}

// Returns the hash it computed so that the caller can pass it to ChildIndex::Add and the name is
// hashed once. The father and the name must be the same in both calls.
size_t ZORModelBuilder::CheckNameFree(const ZORSpecObject* iFather,
                                      const ZORUnicodeString& iName) const {
  const size_t hash = ChildIndex::Hash(iFather, iName.str());
  if (_children.Find(iFather, iName.str(), hash))
    Fail("duplicate feature name " + ZORQuote(iName) +
         (iFather ? " in " + ZORQuote(iFather->GetName()) : std::string()));
  return hash;
}

// Starts with a null father, the key of the top features, and uses each feature found as the
// father of the next name. It sees what was declared through the builder and indexed, whatever the
// order of declaration.
ZORSpecObject* ZORModelBuilder::FindByPath(const std::string& iPath) const {
  ZORSpecObject* found = nullptr;
  for (const std::string& name : SplitPath(iPath)) {
    found = _children.Find(found, name);
    if (!found) return nullptr;
  }
  return found;
}

// The father's address is mixed in so that equal names under different fathers, common in a model,
// do not all start probing at the same slot.
size_t ZORModelBuilder::ChildIndex::Hash(const ZORSpecObject* iFather, std::string_view iName) {
  const size_t father = reinterpret_cast<uintptr_t>(iFather);
  return std::hash<std::string_view>()(iName) ^ (father * 0x9E3779B97F4A7C15ull);
}

ZORSpecObject* ZORModelBuilder::ChildIndex::Find(const ZORSpecObject* iFather,
                                                 std::string_view iName) const {
  return Find(iFather, iName, Hash(iFather, iName));
}

// The probe ends at the first free slot. There is always one, because Add keeps at least half of
// the table free; a full table would make this loop endless for a missing name.
ZORSpecObject* ZORModelBuilder::ChildIndex::Find(const ZORSpecObject* iFather,
                                                 std::string_view iName, size_t iHash) const {
  if (_slots.empty()) return nullptr;
  // The size is a power of two, so masking with size - 1 replaces a division: with 64 slots, hash
  // 130 starts at slot 2, and slot 63 is followed by slot 0.
  const size_t hash = iHash, mask = _slots.size() - 1;
  for (size_t i = hash & mask; _slots[i].child; i = (i + 1) & mask) {
    const Slot& s = _slots[i];
    // The stored hash is compared first and spares most of the text comparisons; the father and
    // name still decide, as different keys can share a hash.
    if (s.hash == hash && s.father == iFather && s.child->GetNameRef().str() == iName)
      return s.child;
  }
  return nullptr;
}

void ZORModelBuilder::ChildIndex::Add(const ZORSpecObject* iFather, ZORSpecObject* iChild) {
  Add(iFather, iChild, Hash(iFather, iChild->GetNameRef().str()));
}

void ZORModelBuilder::ChildIndex::Add(const ZORSpecObject* iFather, ZORSpecObject* iChild,
                                      size_t iHash) {
  // Grows before the table would be more than half used: the first entry allocates 64 slots, and
  // the 33rd, needing 66, doubles them to 128. The mask must be taken after this, since it depends
  // on the size.
  if (2 * (_used + 1) > _slots.size()) Grow();
  const size_t hash = iHash, mask = _slots.size() - 1;
  size_t i = hash & mask;
  while (_slots[i].child) i = (i + 1) & mask;
  _slots[i] = {hash, iFather, iChild};
  ++_used;
}

// After the swap, _slots is the new empty table and old holds the entries. They are placed again
// because the mask has changed; the stored hashes make this possible without reading the names.
// _used stays the same.
void ZORModelBuilder::ChildIndex::Grow() {
  std::vector<Slot> old(std::max<size_t>(64, 2 * _slots.size()));
  old.swap(_slots);
  const size_t mask = _slots.size() - 1;
  for (const Slot& s : old) {
    if (!s.child) continue;
    size_t i = s.hash & mask;
    while (_slots[i].child) i = (i + 1) & mask;
    _slots[i] = s;
  }
}

void ZORModelBuilder::ChildIndex::Clear() {
  _slots = {};
  _used = 0;
}

// The name is checked before the feature is created, so a duplicate creates nothing and notes no
// switcher.
ZORFeatureBuilder ZORModelBuilder::Feature(const ZORString& iType, const ZORUnicodeString& iName) {
  const size_t hash = CheckNameFree(nullptr, iName);
  ZORVar<ZORSpecObject> feature = Create(iType, iName);
  // The index keeps a bare pointer; the reference that keeps the feature alive is the one in
  // _roots.
  _children.Add(nullptr, feature.get(), hash);
  _model->_roots.push_back(feature);
  return ZORFeatureBuilder(this, feature.get());
}

// A startup goes to the catalog and not into the index of top features, so its name may equal that
// of a top feature, and references cannot reach it by path.
ZORFeatureBuilder ZORModelBuilder::Startup(const ZORString& iType, const ZORUnicodeString& iName) {
  ZORVar<ZORSpecObject> feature = Create(iType, iName);
  std::string error;
  if (!_model->_catalog->AddStartup(feature.get(), error)) Fail(error);
  return ZORFeatureBuilder(this, feature.get());
}

// Checks that a switcher has its three attributes, that they agree with each other, and that
// 'Data' fits the current choice. It has to run after the pending startups are resolved, because
// the last test reads the reference object they set.
void ZORModelBuilder::CheckSwitcher(ZORSpecObject* iFeature, size_t iOffset) {
  auto* component = dynamic_cast<ZORBasicComponent*>(iFeature);
  if (!component || !component->IsDataSwitcher()) return;
  const size_t line = iOffset;
  const std::string what = "data switcher " + ZORQuote(iFeature->GetName());
  ZORISpecAttrKey_var values = iFeature->GetAttrKey("Values");
  if (!values || values->GetType() != tk_integer || !values->GetEnumeration())
    FailAt(what + " needs an enumerated integer 'Values'", line);
  ZORListValZORString startups;
  if (FAILED(iFeature->GetListString("Startups", startups)))
    FailAt(what + " needs a list of strings 'Startups'", line);
  ZORISpecAttrKey_var data = iFeature->GetAttrKey("Data");
  if (!data || (data->GetType() != tk_specobject && data->GetType() != tk_component))
    FailAt(what + " needs a spec object 'Data'", line);
  // The enumeration and the list are parallel: the startup at a position belongs to the choice at
  // that position. An empty entry marks a choice without a startup.
  const int n = values->GetEnumeration()->GetSize();
  if (startups.Size() != n)
    FailAt(what + " has " + std::to_string(startups.Size()) + " startups for " + std::to_string(n) +
               " choices",
           line);
  for (const auto& s : startups)
    if (!s.IsEmpty() && !_model->_catalog->FindStartup(s))
      FailAt("unknown startup " + ZORQuote(s) + " in 'Startups' of " + what, line);
  int choice = 0;
  iFeature->GetInteger("Values", choice);
  // Positions count from 1, so choice 2 takes the second startup. Below 1 there is no choice, and
  // no startup is expected.
  const ZORString expected = choice >= 1 ? startups[choice] : ZORString();
  ZORISpecObject_var current;
  iFeature->GetSpecObject("Data", current);
  // With no 'Data' given, the instance is made from the startup of the current choice; if that
  // choice has none, 'Data' stays empty.
  if (!current) {
    if (!expected.IsEmpty() && FAILED(component->ReplaceSwitcherData()))
      FailAt("cannot instantiate startup " + ZORQuote(expected) + " for " + what, line);
    return;
  }
  ZORISpecObject_var reference = current->GetReferenceObject();
  // A given 'Data' must come from the startup of that very choice, compared by name. It is refused
  // too when the choice has no startup.
  if (expected.IsEmpty() || !reference || reference->GetName().str() != expected.str())
    FailAt("the 'Data' of " + what + " is not an instance of the startup " +
               ZORQuote(expected.IsEmpty() ? std::string("(none)") : expected.str()) +
               " of its current choice",
           line);
}

// Lets go of the references held for Build and of the index, whose bare pointers must not be used
// once the model has left the builder.
void ZORModelBuilder::Forget() {
  _pending.clear();
  _switchers.clear();
  _children.Clear();
  _messageKeys.clear();
}

std::unique_ptr<ZORModel> ZORModelBuilder::Build(bool iDefineMessages) {
  // The model is gone after an earlier Build, whether that one succeeded or threw.
  if (!_model) throw ZORModelError("the model was built already");
  try {
    // Everything that can refuse the model's content comes before the messages are defined.
    Resolve();
  } catch (...) {
    Forget();
    _model.reset();  // nothing of a refused model remains
    throw;
  }
  if (iDefineMessages)
    for (const auto& m : _model->_messages)
      ZORMsgCatalog::DefineMessage(m.catalog, m.key, ZORUnicodeString(m.text));
  Forget();
  // Edits from here on are the user's: the history starts with the model as built.
  _model->_catalog->EnableEditHistory();
  // Moving leaves _model null, which is what the test at the top relies on.
  return std::move(_model);
}

// Handles the postponed links in the order they were declared, so the first bad one is the one
// reported. Waiting until now lets a declaration name a feature or a startup that is declared
// further on.
void ZORModelBuilder::Resolve() {
  ZORModel* model = _model.get();
  for (const Pending& p : _pending) {
    switch (p.what) {
      case Pending::Startup: {
        ZORVar<ZORSpecObject> startup = model->_catalog->FindStartup(p.target);
        if (!startup)
          throw ZORModelError("unknown startup " + ZORQuote(p.target) + " of feature " +
                                  ZORQuote(p.feature->GetName()),
                              p.offset);
        p.feature->SetReferenceObject(startup.get());
        break;
      }
      case Pending::Reference:
      case Pending::ResourceOwner: {
        // References and resource owners both name a feature by path from the top features; they
        // differ only in how the target is stored.
        ZORSpecObject* target = FindByPath(p.target.str());
        if (!target)
          throw ZORModelError("no feature at " + ZORQuote(p.target) + " (referred to by " +
                                  ZORQuote(p.feature->GetName()) + ")",
                              p.offset);
        if (p.what == Pending::ResourceOwner)
          p.feature->SetResourceOwnerObject(target);
        else if (FAILED(p.feature->SetSpecObject(p.attr, target)))
          throw ZORModelError("attribute " + ZORQuote(p.attr) + " of " +
                                  ZORQuote(p.feature->GetName()) + " cannot refer to " +
                                  ZORQuote(p.target),
                              p.offset);
        break;
      }
    }
  }
  _pending.clear();
  // The 'Data' instances created here come after the references were resolved, so a path in a
  // reference cannot lead into them.
  for (const auto& [switcher, offset] : _switchers) CheckSwitcher(switcher.get(), offset);
}

// =============================================================================================
void ZORFeatureBuilder::Check(HRESULT iRc, const std::function<std::string()>& iWhat) {
  if (FAILED(iRc)) _model->Fail(iWhat());
}

void ZORFeatureBuilder::Declare(ZORSpecObject::AttrDecl iDecl) {
  std::string error;
  if (!_feature->DeclareAttribute(std::move(iDecl), error)) _model->Fail(error);
}

// The value methods for doubles, integers, enumerations, booleans and strings all end here, which
// gives their failures the same messages.
ZORFeatureBuilder& ZORFeatureBuilder::Scalar(const ZORSpecObject::AttrDeclView& iDecl,
                                             double iNumber, std::string_view iText,
                                             bool iFormula) {
  std::string error;
  const HRESULT rc = _feature->DeclareValue(iDecl, iNumber, iText, iFormula, error);
  // E_FAIL comes with its message in error, so it is tested first; the other failures are about
  // the value and get their text below.
  if (rc == E_FAIL) _model->Fail(error);
  if (FAILED(rc) && iDecl.enumeration)
    _model->Fail("value " + std::to_string(static_cast<int>(iNumber)) + " of attribute " +
                 ZORQuote(std::string(iDecl.name)) + " is not a position of enumeration " +
                 ZORQuote(iDecl.enumeration->GetName()));
  if (FAILED(rc)) _model->Fail("bad value of attribute " + ZORQuote(std::string(iDecl.name)));
  return *this;
}

// An empty magnitude stands for "Real". The declaration holds views of the arguments, which live
// until the call returns.
ZORFeatureBuilder& ZORFeatureBuilder::Double(const ZORString& iName, const ZORString& iMagnitude,
                                             double iValue, bool iFormula) {
  return Scalar({iName.str(), tk_double, tk_unknown,
                 iMagnitude.IsEmpty() ? std::string_view("Real") : iMagnitude.str(), nullptr},
                iValue, {}, iFormula);
}

ZORFeatureBuilder& ZORFeatureBuilder::DoubleText(const ZORString& iName,
                                                 const ZORString& iMagnitude, double iValue,
                                                 const std::string& iText, bool iFormula) {
  return Scalar({iName.str(), tk_double, tk_unknown,
                 iMagnitude.IsEmpty() ? std::string_view("Real") : iMagnitude.str(), nullptr},
                iValue, iText, iFormula);
}

ZORFeatureBuilder& ZORFeatureBuilder::Integer(const ZORString& iName, int iValue, bool iFormula) {
  // The number travels as a double, which holds every 32-bit integer exactly.
  return Scalar({iName.str(), tk_integer, tk_unknown, {}, nullptr}, iValue, {}, iFormula);
}

ZORFeatureBuilder& ZORFeatureBuilder::Enum(const ZORString& iName, const ZORString& iEnumeration,
                                           int iPosition, bool iFormula) {
  ZORIEnumere_var e = _feature->GetCatalog()->FindEnumeration(iEnumeration);
  if (!e)
    _model->Fail("unknown enumeration " + ZORQuote(iEnumeration) + " of attribute " +
                 ZORQuote(iName));
  // The position is not checked here; one outside the enumeration comes back from DeclareValue as
  // a failure that Scalar reports with the enumeration's name.
  return Scalar({iName.str(), tk_integer, tk_unknown, {}, e.get()}, iPosition, {}, iFormula);
}

ZORFeatureBuilder& ZORFeatureBuilder::Enum(const ZORString& iName, const ZORString& iEnumeration,
                                           const ZORString& iValueName, bool iFormula) {
  ZORIEnumere_var e = _feature->GetCatalog()->FindEnumeration(iEnumeration);
  if (!e)
    _model->Fail("unknown enumeration " + ZORQuote(iEnumeration) + " of attribute " +
                 ZORQuote(iName));
  // LocateName answers a position counted from 1; anything lower means the name is unknown.
  int position = e->LocateName(iValueName);
  if (position < 1)
    _model->Fail("enumeration " + ZORQuote(iEnumeration) + " has no value " + ZORQuote(iValueName) +
                 " (attribute " + ZORQuote(iName) + ")");
  return Enum(iName, iEnumeration, position, iFormula);
}

ZORFeatureBuilder& ZORFeatureBuilder::Boolean(const ZORString& iName, bool iValue, bool iFormula) {
  return Scalar({iName.str(), tk_boolean, tk_unknown, {}, nullptr}, iValue ? 1.0 : 0.0, {},
                iFormula);
}

ZORFeatureBuilder& ZORFeatureBuilder::String(const ZORString& iName, const ZORUnicodeString& iValue,
                                             bool iFormula) {
  return Scalar({iName.str(), tk_string, tk_unknown, {}, nullptr}, 0.0, iValue.str(), iFormula);
}

ZORFeatureBuilder& ZORFeatureBuilder::Strings(const ZORString& iName,
                                              const std::vector<std::string>& iValues) {
  Declare({iName, tk_list, tk_string, ZORString(), nullptr});
  ZORListValZORString values;
  for (const auto& v : iValues) values.Append(ZORString(v));
  _feature->SetListString(iName, values);
  return *this;
}

// Sub-feature names are unique per father, across all its attributes and lists together. The
// caller must adopt the reference that Detach gives up, as HeldSub and Child do.
ZORFeatureBuilder ZORFeatureBuilder::NewSub(const ZORString& iType, const ZORUnicodeString& iName) {
  const size_t hash = _model->CheckNameFree(_feature, iName);
  ZORVar<ZORSpecObject> sub = _model->Create(iType, iName);
  _model->_children.Add(_feature, sub.get(), hash);
  return ZORFeatureBuilder(_model, sub.Detach());
}

ZORFeatureBuilder ZORFeatureBuilder::Component(const ZORString& iAttr, const ZORString& iType,
                                               const ZORUnicodeString& iName) {
  return HeldSub(iAttr, tk_component, iType, iName);
}

ZORFeatureBuilder ZORFeatureBuilder::SpecObject(const ZORString& iAttr, const ZORString& iType,
                                                const ZORUnicodeString& iName) {
  return HeldSub(iAttr, tk_specobject, iType, iName);
}

ZORFeatureBuilder ZORFeatureBuilder::HeldSub(const ZORString& iAttr, ZORTypeKind iKind,
                                             const ZORString& iType,
                                             const ZORUnicodeString& iName) {
  ZORFeatureBuilder sub = NewSub(iType, iName);
  // Takes over the reference from NewSub, so it is released on return and also when a call below
  // throws. After that, the attribute of the father keeps the sub-feature alive.
  auto hold = ZORVar<ZORSpecObject>::Adopt(sub.Get());
  Declare({iAttr, iKind, tk_unknown, ZORString(), nullptr});
  Check(_feature->SetSpecObject(iAttr, sub.Get()),
        [&] { return "cannot hold " + ZORQuote(iName); });
  return sub;
}

ZORFeatureBuilder& ZORFeatureBuilder::Empty(const ZORString& iAttr, ZORTypeKind iKind) {
  if (iKind != tk_component && iKind != tk_specobject)
    _model->Fail("attribute " + ZORQuote(iAttr) + " is neither a component nor a spec object");
  Declare({iAttr, iKind, tk_unknown, ZORString(), nullptr});
  return *this;
}

ZORFeatureBuilder& ZORFeatureBuilder::Reference(const ZORString& iAttr, const ZORString& iPath) {
  Declare({iAttr, tk_specobject, tk_unknown, ZORString(), nullptr});
  // An empty path declares the attribute and leaves it without a target; nothing is postponed for
  // Build.
  if (!iPath.IsEmpty())
    _model->_pending.push_back({ZORModelBuilder::Pending::Reference,
                                ZORVar<ZORSpecObject>(_feature), iAttr, iPath, _model->_offset});
  return *this;
}

ZORFeatureBuilder& ZORFeatureBuilder::List(const ZORString& iName) {
  Declare({iName, tk_list, tk_component, ZORString(), nullptr});
  return *this;
}

ZORFeatureBuilder ZORFeatureBuilder::Child(const ZORString& iList, const ZORString& iType,
                                           const ZORUnicodeString& iName) {
  // An existing list is reused, so repeated calls append in call order. A list of strings is
  // refused, as it cannot hold features.
  if (ZORISpecAttrKey_var key = _feature->GetAttrKey(iList)) {
    if (key->GetType() != tk_list || key->GetElementType() == tk_string)
      _model->Fail("attribute " + ZORQuote(iList) + " is not a list of spec objects");
  } else {
    List(iList);
  }
  ZORFeatureBuilder sub = NewSub(iType, iName);
  auto hold = ZORVar<ZORSpecObject>::Adopt(sub.Get());
  Check(_feature->AppendListObject(iList, sub.Get()),
        [&] { return "cannot hold " + ZORQuote(iName); });
  return sub;
}

ZORFeatureBuilder& ZORFeatureBuilder::Column(const ZORString& iName, const ZORString& iMagnitude,
                                             const ZORUnicodeString& iUnit,
                                             std::vector<double> iValues) {
  auto* table = dynamic_cast<ZORBCTableComponent*>(_feature);
  if (!table) _model->Fail("feature " + ZORQuote(_feature->GetName()) + " is not a table");
  std::string error;
  // The new column is the last one, so the column count is its number: in a table with 2 columns
  // it becomes column 3. Storing is skipped when the declaration fails, which keeps the first
  // error.
  if (!table->DeclareColumn(iName, iMagnitude, iUnit, error) ||
      !table->SetStoredColumn(table->GetNumberOfColumns(), std::move(iValues), error))
    _model->Fail(error);
  return *this;
}

ZORFeatureBuilder& ZORFeatureBuilder::IntegerColumn(const ZORString& iName,
                                                    std::vector<double> iValues) {
  return Column(iName, ZORString(), ZORUnicodeString(), std::move(iValues));
}

ZORFeatureBuilder& ZORFeatureBuilder::Startup(const ZORString& iStartup) {
  // Postponed so that the startup may be declared after its instances; the current offset is
  // stored because Build reports an unknown name much later.
  _model->_pending.push_back({ZORModelBuilder::Pending::Startup, ZORVar<ZORSpecObject>(_feature),
                              ZORString(), iStartup, _model->_offset});
  return *this;
}

ZORFeatureBuilder& ZORFeatureBuilder::ResourceFile(const ZORString& iCatalog) {
  _feature->SetResourceFile(iCatalog);
  return *this;
}

ZORFeatureBuilder& ZORFeatureBuilder::ResourceName(const ZORString& iName) {
  _feature->SetResourceName(iName);
  return *this;
}

// Unlike in Reference, an empty path is queued too, and Build refuses it because no feature has an
// empty name.
ZORFeatureBuilder& ZORFeatureBuilder::ResourceOwner(const ZORString& iPath) {
  _model->_pending.push_back({ZORModelBuilder::Pending::ResourceOwner,
                              ZORVar<ZORSpecObject>(_feature), ZORString(), iPath,
                              _model->_offset});
  return *this;
}

ZORFeatureBuilder& ZORFeatureBuilder::Entity(bool iEntity) {
  _feature->SetEntity(iEntity);
  return *this;
}
