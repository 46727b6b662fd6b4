// Fuzz target: typed quantities ("12 mm", "20degC") of every magnitude, and table cell texts.
//
// The input is split at newlines into texts. Each is read as a quantity of every magnitude: a
// value read is finite, and written in each unit of its magnitude it reads back to the same
// value. Each is also typed into every column of a table (units with and without offsets, a
// dimensionless, an integer and a unit-less column): a refused text leaves the cell as it was, an
// accepted one reads back as a text that is accepted again for the same value, and the model
// still saves and loads back to the same model.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZORFeature.h"
#include "ZORModel.h"

namespace {

[[noreturn]] void Fail(const std::string& iWhat) {
  std::fprintf(stderr, "%s\n", iWhat.c_str());
  std::abort();
}

bool Near(double iA, double iB) {
  return iA == iB || std::abs(iA - iB) <= 1e-9 * std::max(std::abs(iA), std::abs(iB)) + 1e-300;
}

std::string Shortest(double iValue) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, iValue);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

void CheckQuantity(const std::string& iText, const ZORINveMagnitude_var& iMagnitude) {
  double value = 0.0;
  if (!ZORParmDictionary::ParseQuantity(iText, iMagnitude.get(), value)) return;
  if (!std::isfinite(value)) Fail("'" + iText + "' reads as a value that is not finite");
  ZORListValZORINveUnit_var units;
  iMagnitude->ListUnits(units);
  for (const ZORINveUnit_var& unit : units) {
    const double inUnit = unit->Convert(value);
    if (!std::isfinite(inUnit) || std::abs(inUnit) > 1e300) continue;
    const std::string written = Shortest(inUnit) + " " + unit->GetSymbol().str();
    double back = 0.0;
    if (!ZORParmDictionary::ParseQuantity(written, iMagnitude.get(), back))
      Fail("'" + iText + "' written as '" + written + "' does not read back");
    // Offsets (degC) cost the digits of the offset.
    if (!Near(back, value) && std::abs(back - value) > 1e-12 * (std::abs(value) + 1000))
      Fail("'" + iText + "' written as '" + written + "' reads back as " + Shortest(back) +
           ", not " + Shortest(value));
  }
}

const char kModel[] = R"({"types": [{"name": "T", "parent": "ZORSimBCDataTable"}],
 "features": [{"type": "T", "name": "Tab", "columns": [
  {"name": "Temperature", "magnitude": "TEMPERATURE", "unit": "degC", "values": [20, null, 30]},
  {"name": "Stress", "magnitude": "PRESSURE", "unit": "MPa", "values": [1, 2, 3]},
  {"name": "Length", "magnitude": "LENGTH", "unit": "mm", "values": [0.001]},
  {"name": "Ratio", "magnitude": "DIMENSIONLESS", "values": [0.3, 0.3]},
  {"name": "Time", "magnitude": "TIME", "values": [1, 2]},
  {"name": "Count", "values": [1, 2, 3]}]}]})";

void CheckCells(const std::vector<std::string>& iTexts) {
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(kModel, "cells.json", error, false);
  if (!model) Fail("the cell model does not load: " + error);
  ZORISimBCTable_var table = model->FindFeature("Tab");
  if (!table) Fail("no table");
  const int columns = table->GetNumberOfColumns();
  for (size_t i = 0; i < iTexts.size(); ++i) {
    const int column = 1 + static_cast<int>(i % static_cast<size_t>(columns));
    const int row = 1 + static_cast<int>((i / static_cast<size_t>(columns)) % 4);
    ZORUnicodeString before, after, again;
    double beforeValue = 0.0, afterValue = 0.0, againValue = 0.0;
    table->GetValue(row, column, before);
    table->GetDoubleValue(row, column, beforeValue);
    const bool accepted = SUCCEEDED(table->SetValue(row, column, ZORUnicodeString(iTexts[i])));
    table->GetValue(row, column, after);
    table->GetDoubleValue(row, column, afterValue);
    const std::string where =
        "cell " + std::to_string(row) + "," + std::to_string(column) + " typed '" + iTexts[i] + "'";
    if (!accepted) {
      if (after.str() != before.str() || afterValue != beforeValue)
        Fail(where + ": refused, yet the cell changed from '" + before.str() + "' to '" +
             after.str() + "'");
      continue;
    }
    if (afterValue != ZOREmptyCellValue && !std::isfinite(afterValue))
      Fail(where + ": holds a value that is not finite");
    if (FAILED(table->SetValue(row, column, after)))
      Fail(where + ": its text '" + after.str() + "' is refused when typed again");
    table->GetValue(row, column, again);
    table->GetDoubleValue(row, column, againValue);
    if (!Near(againValue, afterValue) && std::abs(againValue - afterValue) > 1e-9)
      Fail(where + ": its text '" + after.str() + "' typed again gives " + Shortest(againValue) +
           ", not " + Shortest(afterValue));
  }
  std::string saved;
  try {
    saved = model->SaveToText();
  } catch (const ZORModelError& e) {
    Fail(std::string("the table cannot be saved after typing: ") + e.what());
  }
  std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(saved, "saved.json", error, false);
  if (!reloaded) Fail("the saved table does not load: " + error);
  const std::vector<std::string> differences = ZORModel::Compare(*model, *reloaded, 5);
  if (!differences.empty()) Fail("the saved table loads differently: " + differences[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  static const std::vector<ZORINveMagnitude_var> magnitudes = [] {
    std::vector<ZORINveMagnitude_var> all;
    ZORListValZORString names;
    ZORParmDictionary::ListMagnitudeNames(names);
    for (const ZORString& name : names) all.push_back(ZORParmDictionary::FindMagnitude(name));
    return all;
  }();
  std::vector<std::string> texts;
  const std::string input(reinterpret_cast<const char*>(iData), iSize);
  for (size_t start = 0; start <= input.size() && texts.size() < 64;) {
    const size_t end = std::min(input.find('\n', start), input.size());
    texts.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& text : texts)
    for (const ZORINveMagnitude_var& magnitude : magnitudes)
      if (magnitude) CheckQuantity(text, magnitude);
  CheckCells(texts);
  return 0;
}
