// libFuzzer target: qelfea import's command-line options, one argument per line of the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ImportOptions.h"

// Splits the input at newlines into arguments and parses them; options that parse are also applied
// through Over to default choices, and only a crash or a sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const std::string text(reinterpret_cast<const char*>(iData), iSize);
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t newline; (newline = text.find('\n', start)) != std::string::npos; start = newline + 1)
    args.push_back(text.substr(start, newline - start));
  // The text after the last newline counts too, so empty input gives one empty argument.
  args.push_back(text.substr(start));
  std::vector<std::string> positional;
  ImportOptions options;
  std::string error;
  if (ParseImportOptions(args, positional, options, error))
    (void)options.Over(ZORSimTableImportChoices());
  return 0;
}
