// Error recording and call tracing: the macros, the latest records, record levels.
#include <gtest/gtest.h>

#include <string>

#include "QELFeaSibling.h"

namespace {

// A failure code unlike the E_FAIL that a failed check gives and the E_NOTIMPL of the other case,
// so a test that gets it back knows the callee's own code came through unchanged.
constexpr HRESULT kOddFailure = static_cast<HRESULT>(0x80070005u);

HRESULT Callee(HRESULT iCode) {
  return iCode;
}

// Shaped like an operation of the module.
HRESULT Operation(const void* ipObject, HRESULT iCalleeCode, int* oCheckLine, int* oCallLine) {
  // The scope resets the shared error status, so a status left by an earlier call does not show
  // here. Below it, each line number is stored before its macro runs, because the macro may return
  // at once. Each `__LINE__ + 1` holds only while the macro stands directly under the assignment,
  // so put nothing between the two.
  QELFEA_TRACE_SCOPE("Sample::Operation");
  *oCheckLine = __LINE__ + 1;
  QELFEA_CHECK(NULL != ipObject);
  *oCallLine = __LINE__ + 1;
  QELFEA_CALL(Callee(iCalleeCode));
  // A success code of the callee is dropped here: with S_FALSE the caller gets S_OK.
  return S_OK;
}

// Records, status and the trace switches are statics shared by the whole process. Clearing on both
// sides keeps one test's records out of the next, and the teardown switches the traces off even
// when an ASSERT ends a test early.
class ErrorRecording : public ::testing::Test {
 protected:
  void SetUp() override { QELFeaErrorManager::ClearRecords(); }
  void TearDown() override {
    QELFeaErrorManager::ClearRecords();
    QELFeaTraceManager::_CallStack.SetActive(false);
    QELFeaTraceManager::_Debug.SetActive(false);
  }
};

TEST_F(ErrorRecording, MacrosRecordWhereAndWhatAndPassCodesThrough) {
  int checkLine = 0, callLine = 0;
  const int object = 0;
  struct Case {
    const void* object;
    HRESULT calleeCode;
    HRESULT expected;
  };
  const Case cases[] = {
      {&object, S_OK, S_OK},   {&object, S_FALSE, S_OK},  // positive codes are successes
      {nullptr, S_OK, E_FAIL}, {&object, E_NOTIMPL, E_NOTIMPL}, {&object, kOddFailure, kOddFailure},
  };
  for (const Case& c : cases) {
    // Records add up across calls, so without this the second failing case would find two records
    // instead of one.
    QELFeaErrorManager::ClearRecords();
    EXPECT_EQ(Operation(c.object, c.calleeCode, &checkLine, &callLine), c.expected);
    EXPECT_EQ(QELFeaErrorManager::_ErrorStatus, c.expected);
    auto records = QELFeaErrorManager::GetRecords();
    if (SUCCEEDED(c.expected)) {
      EXPECT_TRUE(records.empty());
      continue;
    }
    ASSERT_EQ(records.size(), 1u);
    const QELFeaErrorRecord& r = records[0];
    EXPECT_EQ(r.file, __FILE__);
    // The record carries the bare function name, not the label "Sample::Operation" given to the
    // trace scope.
    EXPECT_EQ(r.function, "Operation");
    EXPECT_EQ(r.code, c.expected);
    // With a null object the check returns before Callee runs, so the record must be an assertion
    // with the text of the condition. In the other failures the check passes and the call is what
    // gets recorded.
    if (!c.object) {
      EXPECT_TRUE(r.assertion);
      EXPECT_EQ(r.line, checkLine);
      EXPECT_EQ(r.text, "NULL != ipObject");
    } else {
      EXPECT_FALSE(r.assertion);
      EXPECT_EQ(r.line, callLine);
      EXPECT_EQ(r.text, "Callee(iCalleeCode)");
    }
  }
}

TEST_F(ErrorRecording, TraceScopeClearsTheStatus) {
  QELFEA_RECORD_ASSERTION("earlier");
  EXPECT_EQ(QELFeaErrorManager::_ErrorStatus, E_FAIL);
  int checkLine = 0, callLine = 0;
  const int object = 0;
  EXPECT_EQ(Operation(&object, S_OK, &checkLine, &callLine), S_OK);
  // Operation succeeds and so records nothing; the change from E_FAIL to S_OK can come only from
  // its trace scope.
  EXPECT_EQ(QELFeaErrorManager::_ErrorStatus, S_OK);
}

TEST_F(ErrorRecording, RecordWithoutReturning) {
  EXPECT_EQ(QELFEA_RECORD_CALL(S_OK, "Fine()"), S_OK);
  EXPECT_TRUE(QELFeaErrorManager::GetRecords().empty());
  // Holds the number of the next line; the recording call has to stay right below it.
  const int line = __LINE__ + 1;
  EXPECT_EQ(QELFEA_RECORD_CALL(kOddFailure, "map.Get(key, val)"), kOddFailure);
  EXPECT_EQ(QELFEA_RECORD_ASSERTION("spColumn != NULL_var"), E_FAIL);
  EXPECT_EQ(QELFeaErrorManager::CreateErrorOnCall("f.cpp", "F", 7, "G()", E_NOTIMPL), E_NOTIMPL);

  // Records come back oldest first. The S_OK call at the top left none, so three failures make
  // three entries.
  auto records = QELFeaErrorManager::GetRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "map.Get(key, val)");
  EXPECT_EQ(records[0].line, line);
  EXPECT_EQ(records[0].code, kOddFailure);
  EXPECT_FALSE(records[0].assertion);
  EXPECT_EQ(records[1].text, "spColumn != NULL_var");
  EXPECT_TRUE(records[1].assertion);
  EXPECT_EQ(records[1].code, E_FAIL);
  EXPECT_EQ(records[2].file, "f.cpp");
  EXPECT_EQ(records[2].function, "F");
  EXPECT_EQ(records[2].line, 7);
}

// The recording forms that evaluate the call or condition take its text from the code, run it
// once and let the caller go on.
TEST_F(ErrorRecording, TryFormsRecordTheirOwnTextRunOnceAndGoOn) {
  int calls = 0;
  auto counted = [&calls](HRESULT iCode) {
    ++calls;
    return iCode;
  };
  // Unlike QELFEA_CALL inside Operation, this form hands the S_FALSE back to the caller. The
  // lambda has then run once, which the next check relies on.
  EXPECT_EQ(QELFEA_TRY_CALL(counted(S_FALSE)), S_FALSE);
  EXPECT_TRUE(QELFEA_TRY_CHECK(calls == 1));
  EXPECT_TRUE(QELFeaErrorManager::GetRecords().empty());

  const int callLine = __LINE__ + 1;
  EXPECT_EQ(QELFEA_TRY_CALL(counted(kOddFailure)), kOddFailure);
  const int checkLine = __LINE__ + 1;
  EXPECT_FALSE(QELFEA_TRY_CHECK(calls > 2));
  // One run for S_FALSE and one for the failure. A macro that evaluated its argument again, for
  // instance to build the record, would push this above 2.
  EXPECT_EQ(calls, 2);

  auto records = QELFeaErrorManager::GetRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "counted(kOddFailure)");
  EXPECT_EQ(records[0].line, callLine);
  EXPECT_EQ(records[0].code, kOddFailure);
  EXPECT_FALSE(records[0].assertion);
  EXPECT_EQ(records[1].text, "calls > 2");
  EXPECT_EQ(records[1].line, checkLine);
  EXPECT_TRUE(records[1].assertion);
  // The status follows the latest failure: the failed check came after kOddFailure and replaced it
  // with E_FAIL.
  EXPECT_EQ(QELFeaErrorManager::_ErrorStatus, E_FAIL);
}

TEST_F(ErrorRecording, KeepsOnlyTheLatestRecords) {
  // Ten records more than fit. The loop index goes in as the line number and so serves as a serial
  // number: 0 to 9 are pushed out, 10 is the oldest left and total - 1 the newest.
  const int total = static_cast<int>(QELFeaErrorManager::kMaxRecords) + 10;
  for (int i = 0; i < total; ++i) QELFeaErrorManager::CreateErrorOnCall("f", "F", i, "G()", E_FAIL);
  auto records = QELFeaErrorManager::GetRecords();
  ASSERT_EQ(records.size(), QELFeaErrorManager::kMaxRecords);
  EXPECT_EQ(records.front().line, 10);
  EXPECT_EQ(records.back().line, total - 1);
}

HRESULT Inner() {
  QELFEA_TRACE_SCOPE("Sample::Inner");
  // The indent and the text are two separate prints that together make one output line, "    debug
  // 42", one step deeper than the lines of Inner's own scope.
  QELFeaIndentedTraceManager::PrintDebugIndent(2);
  QELFeaTraceManager::_Debug.Print("debug %d\n", 42);
  return S_OK;
}
// Set by Outer just before it opens its scope, so that the test can build the exact "(file:line)"
// part of the first trace line.
int gOuterLine = 0;
HRESULT Outer() {
  gOuterLine = __LINE__ + 1;
  QELFEA_TRACE_SCOPE("Sample::Outer");
  return Inner();
}

TEST_F(ErrorRecording, TracingPrintsIndentedScopesOnlyWhenActive) {
  // Both traces are off at first: the scopes must print nothing and still bring the depth back to
  // 0.
  testing::internal::CaptureStderr();
  Outer();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(QELFeaIndentedTraceManager::GetDepth(), 0);

  QELFeaTraceManager::_CallStack.SetActive(true);
  QELFeaTraceManager::_Debug.SetActive(true);
  testing::internal::CaptureStderr();
  Outer();
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(QELFeaIndentedTraceManager::GetDepth(), 0);
  const std::string file = __FILE__;
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "> Sample::Outer (" + file + ":" + std::to_string(gOuterLine) + ")");
  EXPECT_NE(out.find("\n  > Sample::Inner ("), std::string::npos);
  // Scopes close in reverse order, each at the indent it was opened with, so Inner's end comes
  // before Outer's.
  EXPECT_NE(out.find("\n    debug 42\n  < Sample::Inner\n< Sample::Outer\n"), std::string::npos)
      << out;

  // Scopes above the trace's level are not printed.
  QELFeaTraceManager::_CallStack.SetActive(true, 1);
  QELFeaTraceManager::_Debug.SetActive(false);
  testing::internal::CaptureStderr();
  Outer();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ErrorRecording, RecordLevels) {
  // The level is set to false first and again at the end because the fixture does not reset record
  // levels.
  QELFeaRecordTool::SetRecordLevel(2017041, false);
  EXPECT_FALSE(QELFeaRecordTool::IsRecordLevel(2017041));
  QELFeaRecordTool::SetRecordLevel(2017041, true);
  EXPECT_TRUE(QELFeaRecordTool::IsRecordLevel(2017041));
  EXPECT_FALSE(QELFeaRecordTool::IsRecordLevel(2));
  QELFeaRecordTool::SetRecordLevel(2017041, false);
  EXPECT_FALSE(QELFeaRecordTool::IsRecordLevel(2017041));
}

}  // namespace
