// Writing JSON model files: the text of a model and the safe save.
//
// The text of a model, and the safe save (temporary file, flush to disk, rename) after checking
// that the text loads back to the same model.
#include <cmath>
#include <unordered_map>

#include "ZORModel.h"
#include "ZORModelJson_p.h"

namespace {

const char* KindName(const ZORISpecAttrKey& iKey) {
  switch (iKey.GetType()) {
    case tk_double:
      return "double";
    case tk_integer:
      return "integer";
    case tk_string:
      return "string";
    case tk_boolean:
      return "boolean";
    case tk_component:
      return "component";
    case tk_specobject:
      return "specobject";
    case tk_list:
      return iKey.GetElementType() == tk_string       ? "strings"
             : iKey.GetElementType() == tk_specobject ? "specobjects"
                                                      : "components";
    default:
      return nullptr;
  }
}

class Writer {
 public:
  explicit Writer(const ZORModel& iModel) : _model(iModel) {}

  std::string Text() {
    _out = "{\n";
    if (!_model.GetName().empty()) _out += "  \"model\": " + Str(_model.GetName()) + ",\n";
    if (!_model.GetUnitSystem().empty())
      _out += "  \"units\": " + Str(_model.GetUnitSystem()) + ",\n";
    if (_model.GetScale() != ZORNveScaleNormal)
      _out += "  \"scale\": " + std::to_string(_model.GetScale()) + ",\n";
    Types();
    Enumerations();
    Catalogs();
    _out += "  \"startups\": [";
    Features(_model.GetCatalog()->GetStartups(), "    ");
    _out += "],\n  \"features\": [";
    Features(_model.GetRootFeatures(), "    ");
    _out += "]\n}\n";
    return std::move(_out);
  }

 private:
  // A JSON string; a text that is not UTF-8 cannot be written faithfully.
  std::string Str(std::string_view iText) const {
    size_t bad = 0;
    if (!zormodel::IsValidUtf8(iText, bad))
      throw ZORModelError("the text " + ZORQuote(iText) + " is not valid UTF-8" + Where());
    std::string json = "\"";
    for (char c : iText) {
      switch (c) {
        case '"':
          json += "\\\"";
          break;
        case '\\':
          json += "\\\\";
          break;
        case '\n':
          json += "\\n";
          break;
        case '\t':
          json += "\\t";
          break;
        case '\r':
          json += "\\r";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            json += "\\u00";
            json += kHex[(c >> 4) & 15];
            json += kHex[c & 15];
          } else {
            json += c;
          }
      }
    }
    return json + "\"";
  }
  std::string Num(double iValue) const {
    if (!std::isfinite(iValue)) throw ZORModelError("a value is not a finite number" + Where());
    return ZORNveNumbersDisplay::RoundTrip(iValue);
  }
  // A double as the user wrote it (iText, while it reads back to iValue), else in the unit
  // the model's unit system gives its magnitude ("12 mm"), else in SI as a number.
  std::string Quantity(double iValue, const ZORString& iMagnitude, const std::string& iText) const {
    const std::string number = Num(iValue);
    ZORINveMagnitude_var magnitude =
        iMagnitude == "Real" ? nullptr : ZORParmDictionary::FindMagnitude(iMagnitude);
    double back = 0.0;
    if (!iText.empty() && ZORParmDictionary::ParseQuantity(iText, magnitude.get(), back) &&
        back == iValue)
      return Str(iText);
    if (_model.GetUnitSystem().empty() || !magnitude) return number;
    ZORINveUnit_var unit =
        ZORNveUnitSystems::GetUnit(ZORString(_model.GetUnitSystem()), magnitude->GetName());
    if (!unit || unit->GetSymbol().IsEmpty()) return number;
    return Str(ZORNveNumbersDisplay::SaveInUnit(iValue, unit.get()));
  }
  std::string Where() const {
    return _feature ? " (feature " + ZORQuote(_model.GetPath(_feature).str()) + ")" : std::string();
  }
  std::string PathTo(const ZORSpecObject* iTarget) const {
    ZORString path = _model.GetPath(iTarget);
    if (path.IsEmpty())
      throw ZORModelError("a reference to " +
                          ZORQuote(iTarget ? iTarget->GetName().str() : std::string()) +
                          ", which is not in the model" + Where());
    return Str(path.str());
  }

  void Types() {
    _out += "  \"types\": [";
    const char* separator = "\n";
    for (const std::string& t : _model.GetCatalog()->GetDeclaredTypes()) {
      _out += separator + std::string("    { \"name\": ") + Str(t) +
              ", \"parent\": " + Str(_model.GetCatalog()->GetParentType(t).str()) + " }";
      separator = ",\n";
    }
    _out += "],\n";
  }

  void Enumerations() {
    _out += "  \"enumerations\": [";
    const char* separator = "\n";
    for (const std::string& name : _model.GetCatalog()->GetEnumerationNames()) {
      ZORIEnumere_var e = _model.GetCatalog()->FindEnumeration(name);
      _out += separator + std::string("    { \"name\": ") + Str(name) + ", \"values\": [";
      for (int i = 1; i <= e->GetSize(); ++i)
        _out += std::string(i > 1 ? ",\n" : "\n") +
                "        { \"name\": " + Str(e->GetValueNames()[i].str()) +
                ", \"text\": " + Str(e->GetValueTexts()[i].str()) + " }";
      _out += " ] }";
      separator = ",\n";
    }
    _out += "],\n";
  }

  void Catalogs() {
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<const ZORModelMessage*>> byCatalog;
    for (const ZORModelMessage& m : _model.GetMessages()) {
      auto& messages = byCatalog[m.catalog];
      if (messages.empty()) order.push_back(m.catalog);
      messages.push_back(&m);
    }
    _out += "  \"catalogs\": [";
    for (size_t c = 0; c < order.size(); ++c) {
      _out += (c ? ",\n" : "\n") + std::string("    { \"name\": ") + Str(order[c]) +
              ", \"messages\": {";
      const auto& messages = byCatalog[order[c]];
      for (size_t i = 0; i < messages.size(); ++i)
        _out += (i ? ",\n" : "\n") + std::string("        ") + Str(messages[i]->key) + ": " +
                Str(messages[i]->text);
      _out += " } }";
    }
    _out += "],\n";
  }

  void Features(const std::vector<ZORVar<ZORSpecObject>>& iFeatures, const std::string& iIndent) {
    for (size_t i = 0; i < iFeatures.size(); ++i) {
      _out += (i ? ",\n" : "\n") + iIndent;
      Feature(*iFeatures[i], iIndent);
    }
    if (!iFeatures.empty()) _out += "\n  ";
  }

  void Feature(const ZORSpecObject& iFeature, const std::string& iIndent) {
    const ZORSpecObject* outer = _feature;
    _feature = &iFeature;
    _out += "{ \"type\": " + Str(iFeature.GetTypeName().str()) +
            ", \"name\": " + Str(iFeature.GetName().str());
    Identity(iFeature);
    const auto* table = dynamic_cast<const ZORBCTableComponent*>(&iFeature);
    ZORListValZORISpecAttrKey_var keys;
    iFeature.ListAttrKeys(keys);
    bool first = true;
    for (const auto& key : keys) {
      const ZORString name = key->GetName().ConvertToString();
      if (table && name == "Values") continue;  // the column objects come with the columns
      _out += first ? ",\n" + iIndent + "  \"attributes\": [\n" : std::string(",\n");
      _out += iIndent + "    ";
      Attribute(iFeature, *key, name, iIndent + "    ");
      first = false;
    }
    if (!first) _out += " ]";
    if (table) Columns(*table, iIndent);
    _out += " }";
    _feature = outer;
  }

  void Identity(const ZORSpecObject& iFeature) {
    if (ZORISpecObject_var reference = iFeature.GetReferenceObject()) {
      const ZORString name = reference->GetName().ConvertToString();
      ZORVar<ZORSpecObject> startup = _model.GetCatalog()->FindStartup(name);
      if (!startup || static_cast<ZORISpecObject*>(startup.get()) != reference.get())
        throw ZORModelError("the startup " + ZORQuote(name.str()) + " is not in the model" +
                            Where());
      _out += ", \"startup\": " + Str(name.str());
    }
    if (iFeature.IsEntity()) _out += ", \"entity\": true";
    if (!iFeature.GetResourceFile().IsEmpty())
      _out += ", \"resourceFile\": " + Str(iFeature.GetResourceFile().str());
    if (!iFeature.GetOwnResourceName().IsEmpty())
      _out += ", \"resourceName\": " + Str(iFeature.GetOwnResourceName().str());
    if (ZORISpecObject_var owner = iFeature.GetResourceOwnerObject())
      _out += ", \"resourceOwner\": " + PathTo(dynamic_cast<ZORSpecObject*>(owner->GetImpl()));
  }

  void Attribute(const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey, const ZORString& iName,
                 const std::string& iIndent) {
    const char* kind = KindName(iKey);
    if (!kind) throw ZORModelError("attribute " + ZORQuote(iName.str()) + " has no kind" + Where());
    _out += "{ \"name\": " + Str(iName.str()) + ", \"kind\": \"" + kind + "\"";
    ZORINveParm_var parm;
    const bool scalar = SUCCEEDED(iFeature.GetScalarParm(iName, parm)) && parm;
    if (iKey.GetType() == tk_double && iKey.GetParmTypeName() != "Real")
      _out += ", \"magnitude\": " + Str(iKey.GetParmTypeName().str());
    ZORIEnumere_var enumeration = iKey.GetType() == tk_integer ? iKey.GetEnumeration() : nullptr;
    if (enumeration) _out += ", \"enumeration\": " + Str(enumeration->GetName().str());
    if (scalar && parm->IsDrivenByFormula()) _out += ", \"formula\": true";
    _out += ", \"value\": ";
    Value(iFeature, iKey, iName, enumeration.get(), iIndent);
    _out += " }";
  }

  void Value(const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey, const ZORString& iName,
             const ZORIEnumere* iEnumeration, const std::string& iIndent) {
    switch (iKey.GetType()) {
      case tk_double: {
        double v = 0.0;
        iFeature.GetDouble(iName, v);
        _out += Quantity(v, iKey.GetParmTypeName(), iFeature.GetDoubleText(iName));
        return;
      }
      case tk_integer: {
        int v = 0;
        iFeature.GetInteger(iName, v);
        _out += iEnumeration && v >= 1 && v <= iEnumeration->GetSize()
                    ? Str(iEnumeration->GetValueNames()[v].str())
                    : std::to_string(v);
        return;
      }
      case tk_boolean: {
        bool v = false;
        iFeature.GetBoolean(iName, v);
        _out += v ? "true" : "false";
        return;
      }
      case tk_string: {
        ZORUnicodeString v;
        iFeature.GetString(iName, v);
        _out += Str(v.str());
        return;
      }
      case tk_component:
      case tk_specobject:
        return Object(iFeature, iName, iIndent);
      case tk_list:
        return List(iFeature, iKey, iName, iIndent);
      default:
        return;
    }
  }

  // A held feature is written in place, a reference as the path of the feature it refers to.
  void Object(const ZORSpecObject& iFeature, const ZORString& iName, const std::string& iIndent) {
    if (const ZORSpecObject* held = iFeature.GetHeldObject(iName)) {
      _out.pop_back();  // the blank after "value":
      _out += "\n" + iIndent + "  ";
      Feature(*held, iIndent + "  ");
      return;
    }
    ZORISpecObject_var object;
    iFeature.GetSpecObject(iName, object);
    _out += object ? PathTo(dynamic_cast<ZORSpecObject*>(object->GetImpl())) : "null";
  }

  void List(const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey, const ZORString& iName,
            const std::string& iIndent) {
    _out += "[";
    if (iKey.GetElementType() == tk_string) {
      ZORListValZORString texts;
      iFeature.GetListString(iName, texts);
      for (int i = 1; i <= texts.Size(); ++i) _out += (i > 1 ? ", " : "") + Str(texts[i].str());
      _out += "]";
      return;
    }
    ZORListValZORISpecObject_var objects;
    iFeature.GetListObjects(iName, objects);
    for (int i = 1; i <= objects.Size(); ++i) {
      _out += (i > 1 ? ",\n" : "\n") + iIndent + "  ";
      Feature(*dynamic_cast<ZORSpecObject*>(objects[i]->GetImpl()), iIndent + "  ");
    }
    _out += " ]";
  }

  void Columns(const ZORBCTableComponent& iTable, const std::string& iIndent) {
    ZORListValZORString names;
    iTable.GetColumnAttributeNames(names);
    _out += ",\n" + iIndent + "  \"columns\": [";
    for (int c = 1; c <= names.Size(); ++c) {
      ZORString magnitude;
      ZORUnicodeString unit;
      iTable.GetColumnMagnitudeName(c, magnitude);
      iTable.GetDeclaredColumnUnit(c, unit);
      _out += (c > 1 ? ",\n" : "\n") + iIndent + "    { \"name\": " + Str(names[c].str());
      if (!magnitude.IsEmpty()) _out += ", \"magnitude\": " + Str(magnitude.str());
      if (!unit.IsEmpty()) _out += ", \"unit\": " + Str(unit.str());
      _out += ", \"values\": [";
      // In a model that names its unit system, values are written in the unit the column
      // declares, else in the system's unit ("20 degC"); otherwise as SI numbers.
      ZORINveUnit_var shown;
      if (!_model.GetUnitSystem().empty() && !magnitude.IsEmpty()) {
        ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(magnitude);
        shown = unit.IsEmpty()
                    ? ZORNveUnitSystems::GetUnit(ZORString(_model.GetUnitSystem()), magnitude)
                    : ZORParmDictionary::FindUnitSpelled(m.get(), unit);
        if (shown && shown->GetSymbol().IsEmpty()) shown = nullptr;
      }
      bool first = true;
      for (double v : *iTable.GetStoredColumn(c)) {
        if (!first) _out += ", ";
        first = false;
        if (v == ZOREmptyCellValue)
          _out += "null";
        else if (magnitude.IsEmpty())
          _out += std::to_string(static_cast<long long>(v));
        else if (shown && std::isfinite(v))
          _out += Str(ZORNveNumbersDisplay::SaveInUnit(v, shown.get()));
        else
          _out += Num(v);
      }
      _out += "] }";
    }
    _out += " ]";
  }

  const ZORModel& _model;
  const ZORSpecObject* _feature = nullptr;  // the feature being written, for messages
  std::string _out;
};

}  // namespace

// =============================================================================================
std::string ZORModel::SaveToText() const {
  return Writer(*this).Text();
}

bool ZORModel::Save(const std::string& iPath, std::string& oError) const {
  std::string text;
  try {
    text = SaveToText();
    std::string error;
    std::unique_ptr<ZORModel> reloaded = LoadFromText(text, iPath, error, false);
    if (!reloaded) throw ZORModelError("its text would not load back: " + error);
    std::vector<std::string> differences = Compare(*this, *reloaded, 1);
    if (!differences.empty())
      throw ZORModelError("its text would load back a different model: " + differences.front());
  } catch (const ZORModelError& e) {
    oError = iPath + ": cannot save the model: " + e.what();
    return false;
  } catch (const std::bad_alloc&) {
    oError = iPath + ": not enough memory to save the model";
    return false;
  }
  return zormodel::WriteFileSafely(iPath, text, oError);
}
