// Comparing two models, with the path of each difference.
//
// Declarations, catalog texts, startups and features, attribute by attribute, with the path of each
// difference.
#include <map>

#include "ZORModel.h"
#include "ZORModelJson_p.h"

namespace {

// Walks two models in parallel and collects a line of text for each mismatch, up to a limit. Run()
// compares the model's own settings, declarations and catalog texts first, then descends through
// startups and features: Feature() goes to Attribute(), which comes back to Feature() for held
// objects and list elements, while mere references are compared by path. Mismatches end up in
// Differ(), which appends to the shared _differences, and the loops over features, attributes and
// columns stop once that list is full. Features, attributes and columns are paired by position,
// and paths are built from the names in the first model.
class Comparer {
 public:
  Comparer(const ZORModel& iA, const ZORModel& iB, size_t iLimit,
           const zormodel::ColumnSet* iApart = nullptr)
      : _a(iA), _b(iB), _limit(iLimit), _apart(iApart) {}

  // Good for one call: the result is moved out of the member, which a plain return would copy.
  std::vector<std::string> Run() {
    Same("the model", "name", _a.GetName(), _b.GetName());
    Same("the model", "scale", std::to_string(_a.GetScale()), std::to_string(_b.GetScale()));
    Same("the model", "unit system", _a.GetUnitSystem(), _b.GetUnitSystem());
    Declarations();
    Messages();
    Features("startup", _a.GetCatalog()->GetStartups(), _b.GetCatalog()->GetStartups(), "");
    Features("feature", _a.GetRootFeatures(), _b.GetRootFeatures(), "");
    return std::move(_differences);
  }

 private:
  // With a limit of 0 this is true from the start, so the result is empty even for models that
  // differ. A result as long as the limit may have been cut short.
  bool Full() const { return _differences.size() >= _limit; }
  // Entries read "where: what: first / second", for example "the model: number of features: 2 /
  // 3".
  void Differ(const std::string& iWhere, const std::string& iWhat, const std::string& iA,
              const std::string& iB) {
    if (!Full()) _differences.push_back(iWhere + ": " + iWhat + ": " + iA + " / " + iB);
  }
  void Same(const std::string& iWhere, const std::string& iWhat, const std::string& iA,
            const std::string& iB) {
    if (iA != iB) Differ(iWhere, iWhat, ZORQuote(iA), ZORQuote(iB));
  }

  void Declarations() {
    const auto& ca = *_a.GetCatalog();
    const auto& cb = *_b.GetCatalog();
    std::string ta, tb;
    // All types and parents are joined into one string, such as "A<ZORFeature> B<A> ", so another
    // order of declaration counts as a difference too, and however many types differ there is one
    // entry showing both lists.
    for (const auto& t : ca.GetDeclaredTypes()) ta += t + "<" + ca.GetParentType(t).str() + "> ";
    for (const auto& t : cb.GetDeclaredTypes()) tb += t + "<" + cb.GetParentType(t).str() + "> ";
    Same("the model", "types", ta, tb);
    std::string ea, eb;
    for (const auto& n : ca.GetEnumerationNames()) ea += Enumeration(*ca.FindEnumeration(n));
    for (const auto& n : cb.GetEnumerationNames()) eb += Enumeration(*cb.FindEnumeration(n));
    Same("the model", "enumerations", ea, eb);
  }
  // The value arrays are indexed from 1 to GetSize() inclusive. An enumeration Color with the
  // values Red (text r) and Blue (text b) gives "Color(Red=r;Blue=b;) ".
  static std::string Enumeration(const ZORIEnumere& iEnum) {
    std::string text = iEnum.GetName().str() + "(";
    for (int i = 1; i <= iEnum.GetSize(); ++i)
      text += iEnum.GetValueNames()[i].str() + "=" + iEnum.GetValueTexts()[i].str() + ";";
    return text + ") ";
  }

  void Messages() {
    // Keying by catalog and key makes the order of the messages irrelevant; when a pair occurs
    // twice, the later text replaces the earlier one.
    std::map<std::pair<std::string, std::string>, std::string> ma, mb;
    for (const auto& m : _a.GetMessages()) ma[{m.catalog, m.key}] = m.text;
    for (const auto& m : _b.GetMessages()) mb[{m.catalog, m.key}] = m.text;
    for (const auto& [key, text] : ma) {
      auto it = mb.find(key);
      Same("catalog " + ZORQuote(key.first), "text of " + ZORQuote(key.second), text,
           it == mb.end() ? "(none)" : it->second);
    }
    // The first loop has dealt with every key of the first model, so only keys found in the second
    // alone remain; without the count() test shared keys would be reported twice.
    for (const auto& [key, text] : mb)
      if (!ma.count(key))
        Same("catalog " + ZORQuote(key.first), "text of " + ZORQuote(key.second), "(none)", text);
  }

  // An inserted feature shifts all that follow: for P, Q against X, P, Q this reports the sizes 2
  // / 3, then compares P with X and Q with P.
  void Features(const std::string& iWhat, const std::vector<ZORVar<ZORSpecObject>>& iA,
                const std::vector<ZORVar<ZORSpecObject>>& iB, const std::string& iWhere) {
    if (iA.size() != iB.size())
      Differ(iWhere.empty() ? "the model" : iWhere, "number of " + iWhat + "s",
             std::to_string(iA.size()), std::to_string(iB.size()));
    for (size_t i = 0; i < iA.size() && i < iB.size() && !Full(); ++i)
      Feature(*iA[i], *iB[i], iWhere.empty() ? iA[i]->GetName().str() : iWhere);
  }

  void Feature(const ZORSpecObject& iA, const ZORSpecObject& iB, const std::string& iWhere) {
    Same(iWhere, "type", iA.GetTypeName().str(), iB.GetTypeName().str());
    Same(iWhere, "name", iA.GetName().str(), iB.GetName().str());
    Same(iWhere, "entity", iA.IsEntity() ? "true" : "false", iB.IsEntity() ? "true" : "false");
    Same(iWhere, "resource file", iA.GetResourceFile().str(), iB.GetResourceFile().str());
    Same(iWhere, "resource name", iA.GetOwnResourceName().str(), iB.GetOwnResourceName().str());
    Same(iWhere, "startup", NameOf(iA.GetReferenceObject()), NameOf(iB.GetReferenceObject()));
    // Objects of two models are never the same pointers, so each owner is turned into a path
    // within its own model.
    Same(iWhere, "resource owner", PathOf(_a, iA.GetResourceOwnerObject()),
         PathOf(_b, iB.GetResourceOwnerObject()));
    ZORListValZORISpecAttrKey_var ka, kb;
    iA.ListAttrKeys(ka);
    iB.ListAttrKeys(kb);
    if (ka.Size() != kb.Size())
      Differ(iWhere, "number of attributes", std::to_string(ka.Size()), std::to_string(kb.Size()));
    // Key lists count from 1. When their sizes differ, the common leading part is still compared.
    for (int i = 1; i <= ka.Size() && i <= kb.Size() && !Full(); ++i)
      Attribute(iA, iB, *ka[i], *kb[i], iWhere);
    // The cast gives null for a feature that is not a table, so columns are compared only when
    // both sides are tables.
    const auto* ta = dynamic_cast<const ZORBCTableComponent*>(&iA);
    const auto* tb = dynamic_cast<const ZORBCTableComponent*>(&iB);
    if (ta && tb) Table(*ta, *tb, iWhere);
  }

  static std::string NameOf(const ZORISpecObject_var& iObject) {
    return iObject ? iObject->GetName().str() : std::string("(none)");
  }
  static std::string PathOf(const ZORModel& iModel, const ZORISpecObject_var& iObject) {
    if (!iObject) return "(none)";
    return iModel.GetPath(dynamic_cast<ZORSpecObject*>(iObject->GetImpl())).str();
  }
  static std::string Declaration(const ZORISpecAttrKey& iKey) {
    ZORIEnumere_var e = iKey.GetEnumeration();
    return iKey.GetName().str() + " " + std::to_string(iKey.GetType()) + "/" +
           std::to_string(iKey.GetElementType()) + " " + iKey.GetParmTypeName().str() + " " +
           (e ? e->GetName().str() : std::string());
  }

  void Attribute(const ZORSpecObject& iA, const ZORSpecObject& iB, const ZORISpecAttrKey& iKa,
                 const ZORISpecAttrKey& iKb, const std::string& iWhere) {
    const std::string a = Declaration(iKa), b = Declaration(iKb);
    // Values are compared only under equal declarations. From here on the name, type and element
    // type of iKa therefore hold for iKb as well, and the branches below test iKa alone.
    if (a != b) return Same(iWhere, "attribute declaration", a, b);
    const ZORString name = iKa.GetName().ConvertToString();
    const std::string what = "attribute " + ZORQuote(name.str());
    ZORINveParm_var pa, pb;
    if (SUCCEEDED(iA.GetScalarParm(name, pa)) && SUCCEEDED(iB.GetScalarParm(name, pb)) && pa &&
        pb) {
      Same(iWhere, what, Scalar(*pa), Scalar(*pb));
      // Equal values still differ when only one of them is driven by a formula.
      Same(iWhere, what + " formula", pa->IsDrivenByFormula() ? "true" : "false",
           pb->IsDrivenByFormula() ? "true" : "false");
      return;
    }
    if (iKa.GetType() == tk_component || iKa.GetType() == tk_specobject)
      return Object(iA, iB, name, iWhere);
    if (iKa.GetType() != tk_list) return;
    if (iKa.GetElementType() == tk_string) {
      ZORListValZORString la, lb;
      iA.GetListString(name, la);
      iB.GetListString(name, lb);
      std::string ta, tb;
      for (const auto& t : la) ta += ZORQuote(t.str()) + " ";
      for (const auto& t : lb) tb += ZORQuote(t.str()) + " ";
      return Same(iWhere, what, ta, tb);
    }
    ZORListValZORISpecObject_var la, lb;
    iA.GetListObjects(name, la);
    iB.GetListObjects(name, lb);
    std::vector<ZORVar<ZORSpecObject>> fa, fb;
    for (const auto& o : la) fa.emplace_back(dynamic_cast<ZORSpecObject*>(o->GetImpl()));
    for (const auto& o : lb) fb.emplace_back(dynamic_cast<ZORSpecObject*>(o->GetImpl()));
    // Unlike Features(), this stops at a length mismatch; the loop below relies on that, since it
    // is bounded by fa.size() alone.
    if (fa.size() != fb.size())
      return Differ(iWhere, what + " length", std::to_string(fa.size()), std::to_string(fb.size()));
    for (size_t i = 0; i < fa.size() && !Full(); ++i)
      Feature(*fa[i], *fb[i], iWhere + "\\" + fa[i]->GetName().str());
  }

  static std::string Scalar(const ZORINveParm& iParm) {
    // Show() writes reals in their shortest exact form, so equal texts are equal values.
    return iParm.Show().str();
  }

  // Two held objects are compared in depth. Otherwise each side becomes a text: "(held)", the path
  // of the object referred to, or "(none)", so a held object against a reference shows as one
  // difference.
  void Object(const ZORSpecObject& iA, const ZORSpecObject& iB, const ZORString& iName,
              const std::string& iWhere) {
    const ZORSpecObject* ha = iA.GetHeldObject(iName);
    const ZORSpecObject* hb = iB.GetHeldObject(iName);
    const std::string what = "attribute " + ZORQuote(iName.str());
    if (ha && hb) return Feature(*ha, *hb, iWhere + "\\" + ha->GetName().str());
    ZORISpecObject_var oa, ob;
    iA.GetSpecObject(iName, oa);
    iB.GetSpecObject(iName, ob);
    const std::string ra = ha ? "(held)" : PathOf(_a, oa), rb = hb ? "(held)" : PathOf(_b, ob);
    Same(iWhere, what + " refers to", ra, rb);
  }

  void Table(const ZORBCTableComponent& iA, const ZORBCTableComponent& iB,
             const std::string& iWhere) {
    // With differing column counts no column is compared at all.
    if (iA.GetNumberOfColumns() != iB.GetNumberOfColumns())
      return Differ(iWhere, "number of columns", std::to_string(iA.GetNumberOfColumns()),
                    std::to_string(iB.GetNumberOfColumns()));
    for (int c = 1; c <= iA.GetNumberOfColumns() && !Full(); ++c) {
      ZORString ma, mb;
      ZORUnicodeString ua, ub;
      iA.GetColumnMagnitudeName(c, ma);
      iB.GetColumnMagnitudeName(c, mb);
      iA.GetDeclaredColumnUnit(c, ua);
      iB.GetDeclaredColumnUnit(c, ub);
      const std::string what = "column " + std::to_string(c);
      Same(iWhere, what + " magnitude", ma.str(), mb.str());
      Same(iWhere, what + " unit", ua.str(), ub.str());
      // The set is keyed by the address of the first model's table and the column number from 1.
      // Magnitude and unit have been compared by now; the length and the values are left out.
      if (_apart && _apart->count({&iA, c})) continue;
      const std::vector<double>& va = *iA.GetStoredColumn(c);
      const std::vector<double>& vb = *iB.GetStoredColumn(c);
      if (va.size() != vb.size())
        Differ(iWhere, what + " length", std::to_string(va.size()), std::to_string(vb.size()));
      // Values are compared exactly, without tolerance, over the rows both columns have. Rows are
      // reported from 1, so r = 0 appears as "row 1".
      for (size_t r = 0; r < va.size() && r < vb.size() && !Full(); ++r)
        if (va[r] != vb[r])
          Differ(iWhere, what + " row " + std::to_string(r + 1),
                 ZORNveNumbersDisplay::RoundTrip(va[r]), ZORNveNumbersDisplay::RoundTrip(vb[r]));
    }
  }

  // Both models are held by reference and must outlive the comparer.
  const ZORModel& _a;
  const ZORModel& _b;
  size_t _limit;
  const zormodel::ColumnSet* _apart;  // columns of _a whose values are not compared here
  std::vector<std::string> _differences;
};

}  // namespace

std::vector<std::string> ZORModel::Compare(const ZORModel& iA, const ZORModel& iB, size_t iLimit) {
  return Comparer(iA, iB, iLimit).Run();
}

// The tables in iApart must belong to iA itself; entries pointing into iB or a copy of iA match
// nothing.
std::vector<std::string> zormodel::CompareExceptColumns(const ZORModel& iA, const ZORModel& iB,
                                                        size_t iLimit, const ColumnSet& iApart) {
  return Comparer(iA, iB, iLimit, &iApart).Run();
}
