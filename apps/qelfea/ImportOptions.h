// qelfea import's options: the delimiter, decimal separator, header rows and column mapping.
#pragma once

#include <string>
#include <vector>

#include "ZORSimTableImporter.h"

// The choices given on the command line; each one not given is left as it was.
struct ImportOptions {
  bool delimiter = false, decimal = false, header = false, columns = false;  // given
  ZORSimTableImportChoices choices;
  // The options over iDefaults: those given replace the defaults' values.
  ZORSimTableImportChoices Over(const ZORSimTableImportChoices& iDefaults) const;
};

// Splits iArgs into the positional arguments and the options "--delimiter C" (a character
// or comma, semicolon, tab, blanks), "--decimal C" ("." or ","), "--header N" (0 or more) and
// "--columns 1,3,4" (file columns per shown table column, 0 leaving one out). False with a
// reason for an unknown option, an option given twice, without its value or with a bad one.
bool ParseImportOptions(const std::vector<std::string>& iArgs,
                        std::vector<std::string>& oPositional, ImportOptions& oOptions,
                        std::string& oError);
