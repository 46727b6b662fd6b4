// Error recording, record levels and call tracing.
#include "QELFeaSibling.h"

#include <cstdarg>
#include <cstdlib>
#include <deque>
#include <set>
#include <string_view>

namespace {

// Keeps the latest failures in a bounded queue, prints traces indented by scope, and holds the set
// of record levels that are on. Failed calls and failed checks both end in Record, which stores
// the entry, sets the error status and prints on the call-stack trace. Enter and Leave move
// gDepth, the indentation that Record and PrintDebugIndent share. The environment is read once for
// the traces during static initialisation, and once for the record levels at their first use.
std::deque<QELFeaErrorRecord>& Records() {
  static std::deque<QELFeaErrorRecord> records;
  return records;
}

int gDepth = 0;

HRESULT Record(const char* iFile, const char* iFunction, int iLine, const char* iText,
               HRESULT iCode, bool iAssertion) {
  auto& records = Records();
  // Room is made before the append: with 256 records held, the oldest goes and the new one becomes
  // the 256th.
  if (records.size() >= QELFeaErrorManager::kMaxRecords) records.pop_front();
  records.push_back(QELFeaErrorRecord{iFile ? iFile : "", iFunction ? iFunction : "", iLine,
                                      iText ? iText : "", iCode, iAssertion});
  QELFeaErrorManager::_ErrorStatus = iCode;
  const QELFeaTrace& trace = QELFeaTraceManager::_CallStack;
  // No level is asked for here, so a trace limited to level 1 hides the level 2 scopes but still
  // prints failures.
  if (trace.IsActive())
    trace.Print("%*s!! %s \"%s\" failed (0x%08X) in %s at %s:%d\n", 2 * gDepth, "",
                iAssertion ? "check" : "call", iText ? iText : "", static_cast<unsigned>(iCode),
                iFunction ? iFunction : "", iFile ? iFile : "", iLine);
  return iCode;
}

// QELFEA_TRACE: defined switches both traces on; a number limits the call-stack trace level.
void ConfigureTraces() {
  const std::optional<std::string> setting = ZORSwitches::Read().trace;
  if (!setting) return;
  char* end = nullptr;
  long level = std::strtol(setting->c_str(), &end, 10);
  bool numeric = end != setting->c_str() && *end == '\0';
  QELFeaTraceManager::_CallStack.SetActive(
      true, numeric ? static_cast<int>(level) : QELFeaTrace::kAllLevels);
  QELFeaTraceManager::_Debug.SetActive(true);
}

std::set<int>& RecordLevels() {
  static std::set<int> levels = [] {
    std::set<int> fromEnv;
    const std::optional<std::string> setting = ZORSwitches::Read().recordLevels;
    std::string_view rest = setting ? std::string_view(*setting) : std::string_view();
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      std::string item(rest.substr(0, comma));
      char* end = nullptr;
      long value = std::strtol(item.c_str(), &end, 10);
      if (end != item.c_str()) fromEnv.insert(static_cast<int>(value));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return fromEnv;
  }();
  return levels;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
HRESULT QELFeaErrorManager::_ErrorStatus = S_OK;

HRESULT QELFeaErrorManager::CreateErrorOnCall(const char* iFile, const char* iFunction, int iLine,
                                              const char* iCallText, HRESULT iCode) {
  return Record(iFile, iFunction, iLine, iCallText, iCode, false);
}

HRESULT QELFeaErrorManager::CreateAssertionError(const char* iFile, const char* iFunction,
                                                 int iLine, const char* iConditionText) {
  return Record(iFile, iFunction, iLine, iConditionText, E_FAIL, true);
}

std::vector<QELFeaErrorRecord> QELFeaErrorManager::GetRecords() {
  return {Records().begin(), Records().end()};
}

void QELFeaErrorManager::ClearRecords() {
  Records().clear();
}

// ---------------------------------------------------------------------------------------------
QELFeaTrace QELFeaTraceManager::_CallStack("CallStack");
QELFeaTrace QELFeaTraceManager::_Debug("Debug");

namespace {
// Must stay below the two trace definitions. Objects in one file are initialised in order, so a
// constructor running later would undo these settings.
const bool gTracesConfigured = (ConfigureTraces(), true);
}

void QELFeaTrace::Print(const char* iFormat, ...) const {
  if (!_active) return;
  va_list args;
  va_start(args, iFormat);
  std::vfprintf(stderr, iFormat, args);
  va_end(args);
}

void QELFeaIndentedTraceManager::Enter(const char* iFile, int iLine) {
  _trace.Print("%*s> %s (%s:%d)\n", 2 * gDepth, "", _function ? _function : "", iFile ? iFile : "",
               iLine);
  ++gDepth;
  // Leave runs only for scopes that entered, so gDepth stays balanced even when the trace is
  // switched on or off inside a scope.
  _entered = true;
}

void QELFeaIndentedTraceManager::Leave() {
  // Lowered before printing, so that the exit line has the same indentation as its entry line.
  if (gDepth > 0) --gDepth;
  _trace.Print("%*s< %s\n", 2 * gDepth, "", _function ? _function : "");
}

void QELFeaIndentedTraceManager::PrintDebugIndent(int iLevel) {
  const QELFeaTrace& trace = QELFeaTraceManager::_Debug;
  if (trace.IsActive(iLevel)) trace.Print("%*s", 2 * gDepth, "");
}

int QELFeaIndentedTraceManager::GetDepth() {
  return gDepth;
}

// ---------------------------------------------------------------------------------------------
bool QELFeaRecordTool::IsRecordLevel(int iLevel) {
  return RecordLevels().count(iLevel) != 0;
}

void QELFeaRecordTool::SetRecordLevel(int iLevel, bool iOn) {
  if (iOn)
    RecordLevels().insert(iLevel);
  else
    RecordLevels().erase(iLevel);
}
