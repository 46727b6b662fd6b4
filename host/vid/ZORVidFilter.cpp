// Row filter: the rows of a panel's grids hidden or shown by a search text.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "ZORVid.h"

namespace {

std::string Lower(const std::string& iText) {
  std::string lower = iText;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool Holds(const std::string& iText, const std::string& iNeedle) {
  if (iText.size() < iNeedle.size()) return false;
  return std::search(iText.begin(), iText.end(), iNeedle.begin(), iNeedle.end(),
                     [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) == b;
                     }) != iText.end();
}

// A widget whose children are laid out as rows of their own (grids, layers, expanders), as
// opposed to a composite shown as one field (a literal) or a control without children.
bool IsContainer(const ZORVidWidget& iWidget) {
  return iWidget.DumpChildren() && iWidget.GetChildWidgetCount() > 0;
}

// The title a container shows (an expander's, a headered content's).
bool TitleHolds(const ZORVidWidget& iWidget, const std::string& iNeedle) {
  auto* control = dynamic_cast<const ZORVidCtl*>(&iWidget);
  return control && Holds(control->GetTitle().str(), iNeedle);
}

// What a field shows or is named, and the same of the widgets inside it.
bool FieldHolds(const ZORVidWidget& iWidget, const std::string& iNeedle) {
  if (Holds(iWidget.GetName().str(), iNeedle) || TitleHolds(iWidget, iNeedle)) return true;
  if (auto* editor = dynamic_cast<const ZORVidCtlEditor*>(&iWidget);
      editor && Holds(editor->GetText().str(), iNeedle))
    return true;
  if (auto* combo = dynamic_cast<const ZORVidCtlComboBox*>(&iWidget);
      combo && combo->GetSelect() >= 0 &&
      Holds(combo->GetLineText(combo->GetSelect()).str(), iNeedle))
    return true;
  for (const ZORVidWidget* child : iWidget.GetChildWidgets())
    if (FieldHolds(*child, iNeedle)) return true;
  return false;
}

void ShowAll(ZORVidWidget& iWidget) {
  if (auto* grid = dynamic_cast<ZORVidLayGrid*>(&iWidget)) grid->SetFilteredRows({});
  if (!iWidget.DumpChildren()) return;
  for (ZORVidWidget* child : iWidget.GetChildWidgets())
    if (IsContainer(*child)) ShowAll(*child);
}

int Filter(ZORVidWidget& iWidget, const std::string& iNeedle);

// Rows matched under a container child, or -1 for a field that matches (0 when it does not).
int Matches(ZORVidWidget& iChild, const std::string& iNeedle) {
  if (!IsContainer(iChild)) return FieldHolds(iChild, iNeedle) ? -1 : 0;
  if (TitleHolds(iChild, iNeedle)) {
    ShowAll(iChild);
    return 1;
  }
  return Filter(iChild, iNeedle);
}

// The rows matched under iWidget: rows of fields, nested rows counted where they are.
int Filter(ZORVidWidget& iWidget, const std::string& iNeedle) {
  auto* grid = dynamic_cast<ZORVidLayGrid*>(&iWidget);
  int total = 0;
  if (!grid) {
    for (ZORVidWidget* child : iWidget.GetChildWidgets())
      total += std::abs(Matches(*child, iNeedle));
    return total;
  }
  std::vector<bool> kept, fields;  // per row: shown; a field of its own matched
  for (ZORVidWidget* child : grid->GetChildWidgets()) {
    ZORVidLayGridConstraints cell;
    if (!grid->GetConstraints(child, cell)) continue;
    const int found = Matches(*child, iNeedle);
    const size_t end = static_cast<size_t>(cell.row + cell.rowSpan);
    if (kept.size() < end) kept.resize(end, false), fields.resize(end, false);
    if (found > 0) total += found;
    if (found < 0) fields[static_cast<size_t>(cell.row)] = true;
    if (found)
      for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) kept[static_cast<size_t>(r)] = true;
  }
  std::vector<bool> hidden(kept.size());
  for (size_t r = 0; r < kept.size(); ++r) {
    hidden[r] = !kept[r];
    if (fields[r]) ++total;
  }
  grid->SetFilteredRows(std::move(hidden));
  return total;
}

}  // namespace

int ZORVidFilterRows(ZORVidWidget* iRoot, const ZORUnicodeString& iText) {
  if (!iRoot) return 0;
  const std::string needle = Lower(iText.str());
  if (needle.empty()) {
    ShowAll(*iRoot);
    return 0;
  }
  return std::abs(Matches(*iRoot, needle));
}
