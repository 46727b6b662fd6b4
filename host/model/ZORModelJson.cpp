// JSON model files: reading through the builder, writing back.
//
// Every parsed JSON value knows its byte offset in the text, which gives the line of each
// semantic error.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <json/json.h>

#include "ZORModel.h"

namespace {

// Turns JSON text into a model and a model back into JSON text. On loading, jsoncpp parses the
// text, then Reader walks the values, checks their shape and passes them to a ZORModelBuilder,
// whose Build yields the model. Reader tells the builder the current line before the calls that
// may fail, so errors from either side reach LoadFromText as a ZORModelError with a line. On
// saving, Writer walks the features recursively and leaves out fields whose absence Reader treats
// as the default. The two halves must therefore change together: a field or kind added to one
// needs its counterpart in the other.
const std::pair<const char*, ZORTypeKind> kKinds[] = {
    {"double", tk_double},   {"integer", tk_integer},     {"string", tk_string},
    {"boolean", tk_boolean}, {"component", tk_component}, {"specobject", tk_specobject},
};

std::string Quote(const std::string& iText) {
  return "'" + iText + "'";
}

// Checks the parsed values and feeds them to the builder. Both the builder and the text's line
// table are tied to one load, so a new Reader is made for each text.
class Reader {
 public:
  Reader(const std::string& iText, ZORModelBuilder& iBuilder) : _builder(iBuilder) {
    _lineStarts.push_back(0);
    for (size_t i = 0; i < iText.size(); ++i)
      if (iText[i] == '\n') _lineStarts.push_back(i + 1);
  }

  // Sections are handed to the builder in this fixed order, wherever they stand in the text, so
  // types and enumerations are declared before the features that name them.
  void Model(const Json::Value& iRoot) {
    Fields(iRoot, {"model", "scale", "types", "enumerations", "catalogs", "startups", "features"},
           "the model");
    if (iRoot.isMember("scale")) {
      const Json::Value& scale = iRoot["scale"];
      At(scale);
      // In jsoncpp isInt also accepts a real without a fraction, such as 2.0, and refuses integers
      // outside the range of int, so asInt cannot fail after this test.
      if (!scale.isInt()) Fail(scale, "'scale' must be an integer");
      _builder.Scale(scale.asInt());
    }
    for (const Json::Value& t : Array(iRoot, "types")) {
      Fields(t, {"name", "parent"}, "a type");
      ZORString parent =
          t.isMember("parent") ? ZORString(Text(t, "parent")) : ZORString("ZORFeature");
      At(t);
      _builder.Type(Text(t, "name"), parent);
    }
    for (const Json::Value& e : Array(iRoot, "enumerations")) {
      Fields(e, {"name", "values"}, "an enumeration");
      std::vector<std::pair<std::string, std::string>> values;
      for (const Json::Value& v : Array(e, "values")) {
        // A value may be a bare string or an object with a name and an optional text. A bare "A"
        // and {"name": "A"} both give the pair of A and an empty text.
        if (v.isString()) {
          values.emplace_back(v.asString(), std::string());
          continue;
        }
        Fields(v, {"name", "text"}, "an enumeration value");
        values.emplace_back(Text(v, "name"), v.isMember("text") ? Text(v, "text") : std::string());
      }
      At(e);
      _builder.Enumeration(Text(e, "name"), values);
    }
    for (const Json::Value& c : Array(iRoot, "catalogs")) {
      Fields(c, {"name", "messages"}, "a catalog");
      std::string name = Text(c, "name");
      // Indexing a const value with a missing name yields null, so an absent 'messages' fails the
      // next test and is reported at the catalog's line.
      const Json::Value& messages = c["messages"];
      if (!messages.isObject()) Fail(c, "catalog " + Quote(name) + " needs an object 'messages'");
      for (const std::string& key : messages.getMemberNames()) {
        const Json::Value& text = messages[key];
        if (!text.isString()) Fail(text, "the text of " + Quote(key) + " must be a string");
        // The line is set per message rather than per catalog, so an error from the builder points
        // at the text concerned.
        At(text);
        _builder.Message(name, key, ZORUnicodeString(text.asString()));
      }
    }
    for (const Json::Value& s : Array(iRoot, "startups")) {
      Fields(s, kFeatureFields, "a startup");
      At(s);
      Feature(_builder.Startup(Text(s, "type"), ZORUnicodeString(Text(s, "name"))), s);
    }
    for (const Json::Value& f : Array(iRoot, "features")) {
      Fields(f, kFeatureFields, "a feature");
      At(f);
      Feature(_builder.Feature(Text(f, "type"), ZORUnicodeString(Text(f, "name"))), f);
    }
  }

  int LineOf(const Json::Value& iValue) const {
    // A negative offset is raised to 0 before the cast, as it would otherwise become a huge
    // unsigned number and be taken for the last line.
    auto offset = static_cast<size_t>(std::max<ptrdiff_t>(iValue.getOffsetStart(), 0));
    return static_cast<int>(std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset) -
                            _lineStarts.begin());
  }

 private:
  // Startups, root features, nested features and list elements share this one list, since all of
  // them end up in the same Feature method.
  static constexpr std::initializer_list<const char*> kFeatureFields = {
      "type",         "name",          "startup",    "entity", "resourceFile",
      "resourceName", "resourceOwner", "attributes", "columns"};

  void At(const Json::Value& iValue) { _builder.SetLine(LineOf(iValue)); }
  // As this never returns, callers may go on as if the tested condition holds, and Quantity can
  // end with a call to it instead of a return.
  [[noreturn]] void Fail(const Json::Value& iValue, const std::string& iWhat) const {
    throw ZORModelError(iWhat, LineOf(iValue));
  }

  // Callers run this before reading fields, because the lookups in Text, Array and Flag need an
  // object. An unknown name is an error rather than ignored, so a misspelt optional field does not
  // silently fall back to its default.
  void Fields(const Json::Value& iObject, std::initializer_list<const char*> iAllowed,
              const std::string& iWhat) {
    if (!iObject.isObject()) Fail(iObject, iWhat + " must be a JSON object");
    for (const std::string& name : iObject.getMemberNames())
      if (std::none_of(iAllowed.begin(), iAllowed.end(), [&](const char* a) { return name == a; }))
        Fail(iObject[name], "unknown field " + Quote(name) + " in " + iWhat);
  }

  std::string Text(const Json::Value& iObject, const char* iField) {
    const Json::Value& v = iObject[iField];
    // A missing field reads as null, which has no position in the text, so the error is placed at
    // the enclosing object instead.
    if (!v.isString())
      Fail(v.isNull() ? iObject : v, std::string("'") + iField + "' must be a string");
    return v.asString();
  }

  const Json::Value& Array(const Json::Value& iObject, const char* iField) {
    // The result is a reference, so the empty array must outlive the call. It lets callers loop
    // over a missing field zero times, while a field that is present but null is still refused.
    static const Json::Value empty(Json::arrayValue);
    if (!iObject.isMember(iField)) return empty;
    const Json::Value& v = iObject[iField];
    if (!v.isArray()) Fail(v, std::string("'") + iField + "' must be an array");
    return v;
  }

  bool Flag(const Json::Value& iObject, const char* iField) {
    if (!iObject.isMember(iField)) return false;
    const Json::Value& v = iObject[iField];
    if (!v.isBool()) Fail(v, std::string("'") + iField + "' must be true or false");
    return v.asBool();
  }

  double Quantity(const Json::Value& iValue, const ZORString& iMagnitude,
                  const std::string& iWhat) {
    // A bare number is taken as the stored value with no conversion. Only a string goes through
    // ParseQuantity, which gets the magnitude to read it by.
    if (iValue.isNumeric()) return iValue.asDouble();
    if (iValue.isString()) {
      double stored = 0.0;
      ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(iMagnitude);
      if (ZORParmDictionary::ParseQuantity(iValue.asString(), magnitude.get(), stored))
        return stored;
      // For the text abc in an attribute Depth without a magnitude this reads "cannot read 'abc'
      // as a number (attribute 'Depth')".
      Fail(iValue, "cannot read " + Quote(iValue.asString()) + " as a " +
                       (iMagnitude.IsEmpty() ? std::string("number") : iMagnitude.str()) + " (" +
                       iWhat + ")");
    }
    Fail(iValue, iWhat + " needs a number");
  }

  void Feature(ZORFeatureBuilder iFeature, const Json::Value& iJson) {
    if (iJson.isMember("startup")) {
      // The line moves to the field itself before the builder sees the name, so a startup refused
      // there is reported where it is written and not at the start of the feature.
      At(iJson["startup"]);
      iFeature.Startup(Text(iJson, "startup"));
    }
    iFeature.Entity(Flag(iJson, "entity"));
    if (iJson.isMember("resourceFile")) iFeature.ResourceFile(Text(iJson, "resourceFile"));
    if (iJson.isMember("resourceName")) iFeature.ResourceName(Text(iJson, "resourceName"));
    if (iJson.isMember("resourceOwner")) {
      At(iJson["resourceOwner"]);
      iFeature.ResourceOwner(Text(iJson, "resourceOwner"));
    }
    // An attribute that holds a feature leads back into this method, so nesting in the JSON
    // becomes recursion of the same depth.
    for (const Json::Value& a : Array(iJson, "attributes")) Attribute(iFeature, a);
    for (const Json::Value& c : Array(iJson, "columns")) Column(iFeature, c);
  }

  void Attribute(ZORFeatureBuilder& iFeature, const Json::Value& iJson) {
    Fields(iJson, {"name", "kind", "magnitude", "enumeration", "formula", "value"}, "an attribute");
    const std::string name = Text(iJson, "name");
    const std::string kind = Text(iJson, "kind");
    const std::string what = "attribute " + Quote(name);
    // A missing value reads as null here. The component and specobject kinds take that as an empty
    // attribute, while the other kinds refuse it.
    const Json::Value& value = iJson["value"];
    const bool formula = Flag(iJson, "formula");
    // Options that do not fit the kind are refused before anything reaches the builder, and the
    // error is placed at the option.
    if (iJson.isMember("magnitude") && kind != "double")
      Fail(iJson["magnitude"], "only a double has a magnitude");
    if (iJson.isMember("enumeration") && kind != "integer")
      Fail(iJson["enumeration"], "only an integer has an enumeration");
    if (formula && kind != "double" && kind != "integer" && kind != "boolean" && kind != "string")
      Fail(iJson["formula"], "only a double, integer, boolean or string has a formula");
    At(iJson);
    if (kind == "double") {
      ZORString magnitude =
          iJson.isMember("magnitude") ? ZORString(Text(iJson, "magnitude")) : ZORString("Real");
      if (!ZORParmDictionary::FindType(magnitude))
        Fail(iJson["magnitude"], "unknown magnitude " + Quote(magnitude.str()));
      // Real is passed on as an empty magnitude, which makes Quantity speak of a "number" in its
      // error. The builder still receives the name Real.
      double stored = Quantity(value, magnitude == "Real" ? ZORString() : magnitude, what);
      iFeature.Double(name, magnitude, stored, formula);
    } else if (kind == "integer") {
      if (iJson.isMember("enumeration")) {
        const std::string enumeration = Text(iJson, "enumeration");
        // An enumerated value may be given by name or by number. Writer uses the name when the
        // number lies in the enumeration's range and the number otherwise, so both forms must stay
        // readable.
        if (value.isString())
          iFeature.Enum(name, enumeration, ZORString(value.asString()), formula);
        else if (value.isInt())
          iFeature.Enum(name, enumeration, value.asInt(), formula);
        else
          Fail(value, what + " needs a value name or a position");
      } else {
        if (!value.isInt()) Fail(value, what + " needs an integer");
        iFeature.Integer(name, value.asInt(), formula);
      }
    } else if (kind == "boolean") {
      if (!value.isBool()) Fail(value, what + " needs true or false");
      iFeature.Boolean(name, value.asBool(), formula);
    } else if (kind == "string") {
      if (!value.isString()) Fail(value, what + " needs a string");
      iFeature.String(name, ZORUnicodeString(value.asString()), formula);
    } else if (kind == "strings") {
      if (!value.isArray()) Fail(value, what + " needs an array of strings");
      std::vector<std::string> texts;
      for (const Json::Value& t : value) {
        if (!t.isString()) Fail(t, what + " needs an array of strings");
        texts.push_back(t.asString());
      }
      iFeature.Strings(name, texts);
    } else if (kind == "component" || kind == "specobject") {
      if (value.isNull()) {
        iFeature.Empty(name, kind == "component" ? tk_component : tk_specobject);
      } else if (value.isString() && kind == "specobject") {
        // Only a specobject may be given as a path. A string under the component kind passes this
        // test and the next one by and ends in the error below.
        iFeature.Reference(name, value.asString());
      } else if (value.isObject()) {
        Fields(value, kFeatureFields, "a feature");
        At(value);
        // Type and name are read before the child is created, so a missing one stops the load
        // before the builder is called for the child.
        const std::string type = Text(value, "type"), sub = Text(value, "name");
        ZORFeatureBuilder child = kind == "component"
                                      ? iFeature.Component(name, type, ZORUnicodeString(sub))
                                      : iFeature.SpecObject(name, type, ZORUnicodeString(sub));
        Feature(child, value);
      } else {
        Fail(value, what + (kind == "component" ? " needs a feature or null"
                                                : " needs a feature, a path or null"));
      }
    } else if (kind == "components" || kind == "specobjects") {
      if (!value.isArray()) Fail(value, what + " needs an array of features");
      // The list is announced before its elements, so an empty array still reaches the builder as
      // an attribute.
      iFeature.List(name);
      for (const Json::Value& element : value) {
        Fields(element, kFeatureFields, "a feature");
        At(element);
        Feature(
            iFeature.Child(name, Text(element, "type"), ZORUnicodeString(Text(element, "name"))),
            element);
      }
    } else {
      Fail(iJson["kind"], "unknown kind " + Quote(kind) + " of " + what);
    }
  }

  void Column(ZORFeatureBuilder& iFeature, const Json::Value& iJson) {
    Fields(iJson, {"name", "magnitude", "unit", "values"}, "a column");
    const std::string name = Text(iJson, "name");
    const ZORString magnitude =
        iJson.isMember("magnitude") ? ZORString(Text(iJson, "magnitude")) : ZORString();
    const std::string unit = iJson.isMember("unit") ? Text(iJson, "unit") : std::string();
    std::vector<double> values;
    for (const Json::Value& v : Array(iJson, "values")) {
      if (v.isNull()) {
        // A null keeps its row as an empty cell, so the values 1, null, 3 give three rows and the
        // later ones do not move up.
        values.push_back(ZOREmptyCellValue);
      } else if (magnitude.IsEmpty()) {
        // A column without a magnitude is an integer column: its cells are stored as doubles, but
        // fractions and quantity strings are refused.
        if (!v.isInt()) Fail(v, "integer column " + Quote(name) + " holds integers or null");
        values.push_back(v.asInt());
      } else {
        values.push_back(Quantity(v, magnitude, "column " + Quote(name)));
      }
    }
    // Until here the builder's line still belongs to whatever was passed to it before this column.
    At(iJson);
    iFeature.Column(name, magnitude, ZORUnicodeString(unit), std::move(values));
  }

  // Held by reference, so the builder must outlive the reader. LoadFromText declares it first and
  // calls Build on it after the walk.
  ZORModelBuilder& _builder;
  std::vector<size_t> _lineStarts;
};

// jsoncpp's messages read "* Line 3, Column 5\n  Missing ',' ...": line and first text.
std::string JsonError(const std::string& iFile, const std::string& iErrors) {
  int line = 0;
  std::string message = iErrors;
  size_t at = iErrors.find("Line ");
  if (at != std::string::npos) line = std::atoi(iErrors.c_str() + at + 5);
  size_t nl = iErrors.find('\n');
  if (nl != std::string::npos) {
    size_t end = iErrors.find('\n', nl + 1);
    // Only the second line of the message is kept, so when jsoncpp reports several errors the
    // first one is shown.
    message = iErrors.substr(nl + 1, end == std::string::npos ? std::string::npos : end - nl - 1);
  }
  size_t b = message.find_first_not_of(" \t");
  message = b == std::string::npos ? std::string("malformed JSON") : message.substr(b);
  return iFile + ":" + std::to_string(line) + ": bad JSON: " + message;
}

// --- writing --------------------------------------------------------------------------------
const char* KindName(const ZORSpecObject::AttrDecl& d) {
  // Lists are settled first because their name depends on the element kind and the table has no
  // entry for them. An element kind other than string or specobject is written as "components".
  if (d.kind == tk_list)
    return d.elementKind == tk_string       ? "strings"
           : d.elementKind == tk_specobject ? "specobjects"
                                            : "components";
  for (const auto& [name, kind] : kKinds)
    if (kind == d.kind) return name;
  // Reader does not accept this word as a kind, so a file that contains it is refused on loading.
  return "unknown";
}

// Builds the JSON of features without changing the model, which it needs only to turn object
// references into paths. The model must outlive it.
class Writer {
 public:
  explicit Writer(const ZORModel& iModel) : _model(iModel) {}

  Json::Value Feature(const ZORSpecObject& iFeature) const {
    Json::Value json(Json::objectValue);
    json["type"] = iFeature.GetTypeName().str();
    json["name"] = iFeature.GetName().str();
    // Fields from here on are written only when they hold something. Their order here has no
    // effect on the text, because jsoncpp keeps object members sorted by name.
    if (ZORISpecObject_var reference = iFeature.GetReferenceObject())
      json["startup"] = reference->GetName().str();
    if (iFeature.IsEntity()) json["entity"] = true;
    if (!iFeature.GetResourceFile().IsEmpty())
      json["resourceFile"] = iFeature.GetResourceFile().str();
    if (!iFeature.GetOwnResourceName().IsEmpty())
      json["resourceName"] = iFeature.GetOwnResourceName().str();
    if (ZORISpecObject_var owner = iFeature.GetResourceOwnerObject())
      json["resourceOwner"] = Path(dynamic_cast<ZORSpecObject*>(owner->GetImpl()), iFeature);
    const auto* table = dynamic_cast<const ZORBCTableComponent*>(&iFeature);
    ZORListValZORISpecAttrKey_var keys;
    iFeature.ListAttrKeys(keys);
    Json::Value attributes(Json::arrayValue);
    for (const auto& key : keys) {
      const ZORString name = key->GetName().ConvertToString();
      if (table && name == "Values") continue;  // the column objects come with the columns
      attributes.append(Attribute(iFeature, *key, name));
    }
    if (!attributes.empty()) json["attributes"] = attributes;
    if (table) {
      Json::Value columns(Json::arrayValue);
      ZORListValZORString names;
      table->GetColumnAttributeNames(names);
      for (int c = 1; c <= names.Size(); ++c) {
        Json::Value column(Json::objectValue);
        column["name"] = names[c].str();
        ZORString magnitude;
        ZORUnicodeString unit;
        table->GetColumnMagnitudeName(c, magnitude);
        table->GetColumnUnit(c, unit);
        if (!magnitude.IsEmpty()) column["magnitude"] = magnitude.str();
        if (!unit.IsEmpty()) column["unit"] = unit.str();
        Json::Value values(Json::arrayValue);
        for (double v : *table->GetStoredColumn(c)) {
          // The empty marker must be tested first, or it would be written as an ordinary number.
          // Reader turns the null back into the same marker.
          if (v == ZOREmptyCellValue)
            values.append(Json::Value());
          else if (magnitude.IsEmpty())
            values.append(static_cast<Json::Int64>(v));
          else
            values.append(v);
        }
        column["values"] = values;
        columns.append(column);
      }
      json["columns"] = columns;
    }
    return json;
  }

 private:
  std::string Path(const ZORSpecObject* iTarget, const ZORSpecObject& iFrom) const {
    ZORString path = _model.GetPath(iTarget);
    // An empty path means the target has no place in this model, so a reference to it could not be
    // written. The exception leaves SaveToText and is turned into an error text by Save.
    if (path.IsEmpty())
      throw ZORModelError("feature " + Quote(iFrom.GetName().str()) + " refers to " +
                          Quote(iTarget ? iTarget->GetName().str() : std::string()) +
                          ", which is not in the model");
    return path.str();
  }

  Json::Value Attribute(const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey,
                        const ZORString& iName) const {
    Json::Value json(Json::objectValue);
    json["name"] = iName.str();
    ZORSpecObject::AttrDecl d;
    d.kind = iKey.GetType();
    d.elementKind = iKey.GetElementType();
    json["kind"] = KindName(d);
    ZORINveParm_var parm;
    // Only the fact that a formula drives the value is stored, next to the current value.
    // Attributes without a scalar parameter get no such field.
    if (SUCCEEDED(iFeature.GetScalarParm(iName, parm)) && parm && parm->IsDrivenByFormula())
      json["formula"] = true;
    switch (iKey.GetType()) {
      case tk_double: {
        double v = 0.0;
        iFeature.GetDouble(iName, v);
        // Real is what Reader assumes when the field is absent, so it is left out.
        if (iKey.GetParmTypeName() != "Real") json["magnitude"] = iKey.GetParmTypeName().str();
        json["value"] = v;
        break;
      }
      case tk_integer: {
        int v = 0;
        iFeature.GetInteger(iName, v);
        if (ZORIEnumere_var e = iKey.GetEnumeration()) {
          json["enumeration"] = e->GetName().str();
          // Positions count from 1. With values A and B, 2 is written as "B", while 0 or 3 names
          // no value and is written as the number itself.
          if (v >= 1 && v <= e->GetSize())
            json["value"] = e->GetValueNames()[v].str();
          else
            json["value"] = v;
        } else {
          json["value"] = v;
        }
        break;
      }
      case tk_boolean: {
        bool v = false;
        iFeature.GetBoolean(iName, v);
        json["value"] = v;
        break;
      }
      case tk_string: {
        ZORUnicodeString v;
        iFeature.GetString(iName, v);
        json["value"] = v.str();
        break;
      }
      case tk_component:
      case tk_specobject: {
        ZORISpecObject_var object;
        iFeature.GetSpecObject(iName, object);
        auto* sub = object ? dynamic_cast<ZORSpecObject*>(object->GetImpl()) : nullptr;
        if (!sub)
          json["value"] = Json::Value();
        else if (sub->GetFatherObject() == &iFeature)
          json["value"] = Feature(*sub);
        else
          json["value"] = Path(sub, iFeature);
        break;
      }
      case tk_list: {
        Json::Value values(Json::arrayValue);
        if (iKey.GetElementType() == tk_string) {
          ZORListValZORString texts;
          iFeature.GetListString(iName, texts);
          for (const auto& t : texts) values.append(t.str());
        } else {
          ZORListValZORISpecObject_var objects;
          iFeature.GetListObjects(iName, objects);
          for (const auto& o : objects)
            values.append(Feature(*dynamic_cast<ZORSpecObject*>(o->GetImpl())));
        }
        json["value"] = values;
        break;
      }
      default:
        break;
    }
    return json;
  }

  const ZORModel& _model;
};

}  // namespace

// =============================================================================================
std::unique_ptr<ZORModel> ZORModel::LoadFromText(const std::string& iText,
                                                 const std::string& iFileName,
                                                 std::string& oError) {
  Json::CharReaderBuilder factory;
  // strictMode overwrites the settings, including the one for comments, so comments must be
  // allowed again after it. Strict mode also refuses duplicate keys and text after the root value.
  Json::CharReaderBuilder::strictMode(&factory.settings_);
  factory.settings_["allowComments"] = true;
  Json::Value root;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(factory.newCharReader());
  if (!reader->parse(iText.data(), iText.data() + iText.size(), &root, &errors)) {
    oError = JsonError(iFileName, errors);
    return nullptr;
  }
  ZORModelBuilder builder;
  Reader modelReader(iText, builder);
  try {
    modelReader.Model(root);
    // Build runs inside the try block, so a ZORModelError it throws is also reported with file and
    // line. Exceptions of other types pass through to the caller.
    return builder.Build();
  } catch (const ZORModelError& e) {
    oError = iFileName + ":" + std::to_string(e.GetLine()) + ": " + e.what();
  }
  return nullptr;
}

std::unique_ptr<ZORModel> ZORModel::Load(const std::string& iPath, std::string& oError) {
  // Binary mode keeps the bytes as they are in the file, without newline translation.
  std::ifstream in(iPath, std::ios::binary);
  if (!in) {
    oError = iPath + ":0: cannot open the file";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadFromText(text.str(), iPath, oError);
}

// Throws ZORModelError when a feature refers to an object outside the model. Callers that want an
// error text instead use Save.
std::string ZORModel::SaveToText() const {
  Writer writer(*this);
  Json::Value root(Json::objectValue);
  if (GetScale() != ZORNveScaleNormal) root["scale"] = GetScale();
  Json::Value types(Json::arrayValue);
  for (const std::string& t : _catalog->GetDeclaredTypes()) {
    Json::Value type(Json::objectValue);
    type["name"] = t;
    type["parent"] = _catalog->GetParentType(t).str();
    types.append(type);
  }
  if (!types.empty()) root["types"] = types;
  Json::Value enums(Json::arrayValue);
  for (const std::string& name : _catalog->GetEnumerationNames()) {
    ZORIEnumere_var e = _catalog->FindEnumeration(name);
    Json::Value json(Json::objectValue), values(Json::arrayValue);
    json["name"] = name;
    for (int i = 1; i <= e->GetSize(); ++i) {
      Json::Value v(Json::objectValue);
      // Values are written as objects with name and text, even if they were read from bare
      // strings, so a saved file can look different from its source.
      v["name"] = e->GetValueNames()[i].str();
      v["text"] = e->GetValueTexts()[i].str();
      values.append(v);
    }
    json["values"] = values;
    enums.append(json);
  }
  if (!enums.empty()) root["enumerations"] = enums;
  Json::Value catalogs(Json::arrayValue);
  // The map would sort catalogs by name, so this list keeps them in the order in which they first
  // appear among the messages.
  std::vector<std::string> order;
  std::map<std::string, Json::Value> messages;
  for (const auto& m : _messages) {
    if (!messages.count(m.catalog)) order.push_back(m.catalog);
    // If a catalog holds the same key twice, the later text replaces the earlier one.
    messages[m.catalog][m.key] = m.text;
  }
  for (const std::string& c : order) {
    Json::Value catalog(Json::objectValue);
    catalog["name"] = c;
    catalog["messages"] = messages[c];
    catalogs.append(catalog);
  }
  if (!catalogs.empty()) root["catalogs"] = catalogs;
  Json::Value startups(Json::arrayValue);
  for (const auto& s : _catalog->GetStartups()) startups.append(writer.Feature(*s));
  if (!startups.empty()) root["startups"] = startups;
  Json::Value features(Json::arrayValue);
  for (const auto& f : _roots) features.append(writer.Feature(*f));
  // Unlike the sections above, this one is written even when it is empty.
  root["features"] = features;

  Json::StreamWriterBuilder factory;
  factory["indentation"] = "  ";
  return Json::writeString(factory, root) + "\n";
}

bool ZORModel::Save(const std::string& iPath, std::string& oError) const {
  std::string text;
  try {
    // The text is complete before the file is opened, because opening truncates it. A model that
    // cannot be written thus leaves an existing file as it was.
    text = SaveToText();
  } catch (const ZORModelError& e) {
    oError = iPath + ": " + e.what();
    return false;
  }
  std::ofstream out(iPath, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffered text, so the test below also catches a write that fails only at
  // that point, as on a full disk.
  out.close();
  if (!out) {
    oError = iPath + ": cannot write the file";
    return false;
  }
  return true;
}
