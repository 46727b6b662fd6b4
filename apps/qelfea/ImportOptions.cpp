// qelfea import's options, read from the command line.
#include "ImportOptions.h"

#include <charconv>

namespace {

// A whole decimal number in 0..iMax.
bool ReadCount(const std::string& iText, int iMax, int& oValue) {
  // from_chars takes no leading blank or plus sign and stops at the first character it cannot use,
  // so p == end is what refuses "3x" and the range check is what refuses "-1". A number too big
  // for int gives an error code instead of wrapping.
  const char* end = iText.data() + iText.size();
  const auto [p, ec] = std::from_chars(iText.data(), end, oValue);
  return !iText.empty() && ec == std::errc() && p == end && oValue >= 0 && oValue <= iMax;
}

// Matches the whole text, case included, so "Tab" is refused. Text that is not in the table leaves
// oDelimiter untouched.
bool ReadDelimiter(const std::string& iText, char& oDelimiter) {
  const struct {
    const char* word;
    char delimiter;
  } kWords[] = {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}, {"blanks", ' '},
                {"space", ' '}, {",", ','},         {";", ';'},    {"|", '|'},
                {":", ':'},     {"\t", '\t'},       {" ", ' '}};
  for (const auto& w : kWords)
    if (iText == w.word) {
      oDelimiter = w.delimiter;
      return true;
    }
  return false;
}

bool ReadColumns(const std::string& iText, std::vector<int>& oColumns) {
  constexpr int kMaxColumn = 16384;
  oColumns.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = iText.find(',', start);
    int column = 0;
    // After the last comma, npos - start is a huge count that substr cuts at the end of the text.
    // Empty items fail in ReadCount, so "1,,3" and "1,3," are refused while "1,0,4" gives {1, 0,
    // 4}.
    if (!ReadCount(iText.substr(start, comma - start), kMaxColumn, column)) return false;
    oColumns.push_back(column);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

ZORSimTableImportChoices ImportOptions::Over(const ZORSimTableImportChoices& iDefaults) const {
  ZORSimTableImportChoices out = iDefaults;
  // The given flags decide, not the values: "--header 0" replaces a default of 2 header lines with
  // 0.
  if (delimiter) out.delimiter = choices.delimiter;
  if (decimal) out.decimal = choices.decimal;
  if (header) out.headerLines = choices.headerLines;
  if (columns) out.columns = choices.columns;
  return out;
}

bool ParseImportOptions(const std::vector<std::string>& iArgs,
                        std::vector<std::string>& oPositional, ImportOptions& oOptions,
                        std::string& oError) {
  oPositional.clear();
  // Clears the given flags too; one left set by an earlier call would be reported as an option
  // given twice.
  oOptions = ImportOptions();
  for (size_t i = 0; i < iArgs.size(); ++i) {
    const std::string& arg = iArgs[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      oPositional.push_back(arg);
      continue;
    }
    // One pointer serves three checks: null is an unknown option, already true is a repeat, and
    // otherwise it is the flag to set.
    bool* given = arg == "--delimiter" ? &oOptions.delimiter
                  : arg == "--decimal" ? &oOptions.decimal
                  : arg == "--header"  ? &oOptions.header
                  : arg == "--columns" ? &oOptions.columns
                                       : nullptr;
    if (!given) {
      oError = "unknown option '" + arg + "' (--delimiter, --decimal, --header, --columns)";
      return false;
    }
    if (*given) {
      oError = arg + " is given twice";
      return false;
    }
    if (i + 1 == iArgs.size()) {
      oError = arg + " needs a value";
      return false;
    }
    *given = true;
    // arg is a reference to the earlier element, so it still names the option after i moves on to
    // its value.
    const std::string& value = iArgs[++i];
    ZORSimTableImportChoices& c = oOptions.choices;
    if (arg == "--delimiter" && !ReadDelimiter(value, c.delimiter)) {
      oError = "--delimiter takes , ; | : comma semicolon tab or blanks, not '" + value + "'";
      return false;
    }
    if (arg == "--decimal") {
      if (value != "." && value != ",") {
        oError = "--decimal takes . or , not '" + value + "'";
        return false;
      }
      c.decimal = value[0];
    }
    if (arg == "--header" && !ReadCount(value, 1000000, c.headerLines)) {
      oError = "--header takes the number of header rows (0 or more), not '" + value + "'";
      return false;
    }
    if (arg == "--columns" && !ReadColumns(value, c.columns)) {
      oError =
          "--columns takes file column numbers separated by commas (0 leaves a table "
          "column out), such as 1,3,4, not '" +
          value + "'";
      return false;
    }
  }
  return true;
}
