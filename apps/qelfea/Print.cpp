// Printing for qelfea: feature trees, notifications reaching the top command, windows shown.
#include "Print.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "QELFeaUINotification.h"
#include "ZORBase.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORVid.h"

namespace {

// Writes plain-text reports for qelfea: the model's feature tree, notifications and recorded
// windows. A feature prints its header line, then its attributes through a switch on the
// attribute's type, and objects below it come back to the same feature printer one level deeper,
// which indents two more spaces. Sub-objects the feature does not own are printed as a path
// instead of being entered. Tables add their cells column by column after the attributes. The
// window printer keeps its place in a counter held by the caller, so repeated calls print only
// what is new.
std::string Quantity(const ZORINveParm& iParm, ZORNveScale iScale) {
  ZORINveMagnitude_var magnitude = iParm.GetType()->GetMagnitude();
  // A parameter type without a magnitude, or a magnitude without a current unit at this scale,
  // falls back to the parameter's own text.
  ZORINveUnit_var unit = magnitude ? magnitude->GetCurrentUnit(iScale) : nullptr;
  if (!unit) return iParm.Show().str();
  return ZORNveNumbersDisplay::ShowInUnit(iParm.GetValue(), unit.get()).str();
}

void PrintFeature(const ZORModel& iModel, const ZORSpecObject& iFeature, int iDepth,
                  std::ostream& oOut);

// Tells an owned child from a reference by its father: a child of iFeature is printed in full one
// level deeper, anything else only as its path. Following references as well could print an object
// repeatedly or recurse without end when one points back up the tree.
void PrintSubObject(const ZORModel& iModel, const ZORSpecObject& iFeature, const ZORString& iName,
                    int iDepth, std::ostream& oOut) {
  const std::string indent(2 * iDepth, ' ');
  ZORISpecObject_var object;
  iFeature.GetSpecObject(iName, object);
  auto* sub = object ? dynamic_cast<ZORSpecObject*>(object->GetImpl()) : nullptr;
  // An unset attribute and an object whose implementation is not a ZORSpecObject both end here.
  if (!sub) {
    oOut << indent << iName << " = (none)\n";
  } else if (sub->GetFatherObject() == &iFeature) {
    oOut << indent << iName << ":\n";
    PrintFeature(iModel, *sub, iDepth + 1, oOut);
  } else {
    oOut << indent << iName << " -> " << iModel.GetPath(sub) << "\n";
  }
}

// Strings go on one line, quoted and separated by commas, so an empty list prints as []. Other
// lists are taken as objects, and each element is printed in full one level deeper whoever its
// father is.
void PrintList(const ZORModel& iModel, const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey,
               int iDepth, std::ostream& oOut) {
  const std::string indent(2 * iDepth, ' ');
  const ZORString name = iKey.GetName().ConvertToString();
  if (iKey.GetElementType() == tk_string) {
    ZORListValZORString texts;
    iFeature.GetListString(name, texts);
    oOut << indent << name << " = [";
    for (int i = 1; i <= texts.Size(); ++i) oOut << (i > 1 ? ", " : "") << '"' << texts[i] << '"';
    oOut << "]\n";
    return;
  }
  oOut << indent << name << ":\n";
  ZORListValZORISpecObject_var list;
  iFeature.GetListObjects(name, list);
  for (const auto& o : list)
    if (auto* sub = dynamic_cast<ZORSpecObject*>(o->GetImpl()))
      PrintFeature(iModel, *sub, iDepth + 1, oOut);
}

void PrintAttribute(const ZORModel& iModel, const ZORSpecObject& iFeature,
                    const ZORISpecAttrKey& iKey, int iDepth, std::ostream& oOut) {
  const std::string indent(2 * iDepth, ' ');
  const ZORString name = iKey.GetName().ConvertToString();
  ZORINveParm_var parm;
  iFeature.GetScalarParm(name, parm);
  const char* formula = parm && parm->IsDrivenByFormula() ? " (formula)" : "";
  switch (iKey.GetType()) {
    case tk_double:
      oOut << indent << name << " = " << Quantity(*parm, iModel.GetScale()) << " ["
           << iKey.GetParmTypeName() << "]" << formula << "\n";
      return;
    case tk_integer:
      // With three names A, B, C the value 2 prints as "B [name 2/3]", where name is the
      // enumeration's. A value outside 1 to the size, say 7, prints as the number itself, because
      // the name list must not be indexed with it.
      if (ZORIEnumere_var e = iKey.GetEnumeration()) {
        int v = 0;
        iFeature.GetInteger(name, v);
        oOut << indent << name << " = "
             << (v >= 1 && v <= e->GetSize() ? e->GetValueNames()[v].str() : std::to_string(v))
             << " [" << e->GetName() << " " << v << "/" << e->GetSize() << "]\n";
        return;
      }
      // An integer without an enumeration prints like a boolean, as the parameter shows itself.
      [[fallthrough]];
    case tk_boolean:
      oOut << indent << name << " = " << parm->Show() << formula << "\n";
      return;
    case tk_string:
      oOut << indent << name << " = \"" << parm->Show() << "\"" << formula << "\n";
      return;
    case tk_component:
    case tk_specobject:
      PrintSubObject(iModel, iFeature, name, iDepth, oOut);
      return;
    case tk_list:
      PrintList(iModel, iFeature, iKey, iDepth, oOut);
      return;
    // Attribute types not named above print nothing, not even their name.
    default:
      return;
  }
}

void PrintTableColumns(const ZORBCTableComponent& iTable, const std::string& iIndent,
                       std::ostream& oOut) {
  for (int c = 1; c <= iTable.GetNumberOfColumns(); ++c) {
    ZORListValZORString names;
    ZORString magnitude;
    ZORUnicodeString unit;
    ZORListValZORUnicodeString texts;
    iTable.GetColumnAttributeNames(names);
    iTable.GetColumnMagnitudeName(c, magnitude);
    iTable.GetColumnUnit(c, unit);
    iTable.GetColumnValues(c, texts);
    // A column without a magnitude is labelled integer, and the unit is added only when there is
    // one.
    oOut << iIndent << "  column " << names[c] << " ["
         << (magnitude.IsEmpty() ? std::string("integer") : magnitude.str())
         << (unit.IsEmpty() ? "" : ", " + unit.str()) << "]:";
    // An empty cell prints as a dash, so the position of a value in the line still gives its row.
    for (const auto& t : texts) oOut << " " << (t.IsEmpty() ? std::string("-") : t.str());
    oOut << "\n";
  }
}

void PrintFeature(const ZORModel& iModel, const ZORSpecObject& iFeature, int iDepth,
                  std::ostream& oOut) {
  const std::string indent(2 * iDepth, ' ');
  oOut << indent << iFeature.GetName() << " <" << iFeature.GetTypeName() << ">";
  if (ZORISpecObject_var startup = iFeature.GetReferenceObject())
    oOut << " from startup " << startup->GetName();
  if (iFeature.IsEntity()) oOut << " entity";
  oOut << "\n";
  const auto* table = dynamic_cast<const ZORBCTableComponent*>(&iFeature);
  ZORListValZORISpecAttrKey_var keys;
  iFeature.ListAttrKeys(keys);
  // A table's "Values" attribute is skipped here, since the cells are printed by column below.
  for (const auto& key : keys)
    if (!table || key->GetName() != "Values")
      PrintAttribute(iModel, iFeature, *key, iDepth + 1, oOut);
  if (table) PrintTableColumns(*table, indent, oOut);
}

// Notifications may lack a command, frame or widget; a dash keeps each field in its place.
std::string NameOf(const ZORCommand* iCommand) {
  return iCommand ? iCommand->GetName().str() : std::string("-");
}

// "QELFeaUIValueChangedNotification" -> "ValueChanged".
std::string KindOf(const ZORNotification* iNotification) {
  std::string kind = iNotification->IsA();
  const std::string prefix = "QELFeaUI", suffix = "Notification";
  if (kind.rfind(prefix, 0) == 0) kind = kind.substr(prefix.size());
  // The comparison is strict, so a name made up of the suffix alone is kept rather than cut to
  // nothing.
  if (kind.size() > suffix.size() &&
      kind.compare(kind.size() - suffix.size(), suffix.size(), suffix) == 0)
    kind.resize(kind.size() - suffix.size());
  return kind;
}

}  // namespace

void PrintModelFeatures(const ZORModel& iModel, std::ostream& oOut) {
  for (const auto& root : iModel.GetRootFeatures()) PrintFeature(iModel, *root, 0, oOut);
}

void PrintNotification(const ZORNotification* iNotification, std::ostream& oOut) {
  oOut << "  notification " << KindOf(iNotification);
  // Only notifications of this class carry originators; others print their kind alone.
  if (auto* ui = dynamic_cast<const QELFeaUINotification*>(iNotification))
    oOut << " command=" << NameOf(ui->GetOriginatedCommand())
         << " frame=" << NameOf(ui->GetOriginatedFrame())
         << " widget=" << NameOf(ui->GetOriginatedWidget());
  oOut << "\n";
}

void PrintWindows(size_t& ioSeen, std::ostream& oOut) {
  const auto& records = ZORDlgDriver::GetRecords();
  // Advancing the caller's counter itself is what keeps a window from being printed again on the
  // next call.
  for (; ioSeen < records.size(); ++ioSeen) {
    const ZORDlgRecord& r = records[ioSeen];
    oOut << "  window " << r.kind << " \"" << r.title << "\": " << r.text << "\n";
    // A message box's details (an import's messages), one line each.
    std::string details = r.informativeText.str();
    for (size_t start = 0; start < details.size();) {
      // The last line has no newline after it, so the search result is cut to the text's size. For
      // "a\nb" the pieces are 0 to 1 and 2 to 3, then start is 4 and the loop ends; a final
      // newline adds no empty line.
      const size_t end = std::min(details.find('\n', start), details.size());
      oOut << "    " << details.substr(start, end - start) << "\n";
      start = end + 1;
    }
    if (r.kind == "FileDialog" && r.closed)
      oOut << "    " << (r.cancelled ? std::string("cancelled") : "chose " + r.path.str()) << "\n";
  }
}
