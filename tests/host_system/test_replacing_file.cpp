// The replacing file: a failure at any step leaves the file already at the path as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ZORSystem.h"

namespace fs = std::filesystem;

namespace {

// Each test drives ZORSysReplacingFile through Open, Write and Commit on a path inside a folder of
// its own, then looks at the disk rather than at the object. Read tells whether the old or the new
// text stands at the path, and Others tells whether a temporary file was left beside it. The
// folder name holds the process id and the test name, so test processes running at once do not
// share it.
class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() /
           ("qel_replace_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by a run that ended before TearDown would upset the counts; removing a missing
    // path is not an error.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  // A file that cannot be opened reads as "", so a match with a non-empty text also shows that the
  // file exists.
  std::string Read(const fs::path& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // Names in the folder besides iKeep (temporary files left behind).
  int Others(const std::string& iKeep) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(_dir)) n += e.path().filename() != iKeep;
    return n;
  }
  fs::path _dir;
};

TEST_F(ReplacingFileTest, ReplacesOnlyOnCommitAndKeepsThePermissions) {
  const fs::path target = _dir / "table.csv";
  // The unnamed stream closes at the end of the statement, so the text is on disk before Open
  // looks at it.
  std::ofstream(target) << "old";
  // chmod ignores the umask, so the mode is exactly 0640; with a umask of 022 a plainly created
  // file would get 0644.
  chmod(target.c_str(), 0640);
  ZORSysReplacingFile file(ZORUnicodeString(target.string()));
  std::string error;
  ASSERT_EQ(file.Open(error), S_OK) << error;
  ASSERT_EQ(file.Write("new ", error), S_OK);
  ASSERT_EQ(file.Write("text", error), S_OK);
  EXPECT_EQ(Read(target), "old");  // nothing replaced before Commit
  ASSERT_EQ(file.Commit(error), S_OK) << error;
  EXPECT_EQ(Read(target), "new text");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Others("table.csv"), 0);
}

TEST_F(ReplacingFileTest, AFileNotCommittedChangesNothing) {
  const fs::path target = _dir / "table.csv";
  std::ofstream(target) << "old";
  {
    // The block ends the object's life without a Commit, so its destructor has run before the
    // folder is checked.
    ZORSysReplacingFile file(ZORUnicodeString(target.string()));
    std::string error;
    ASSERT_EQ(file.Open(error), S_OK);
    ASSERT_EQ(file.Write("half", error), S_OK);
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Others("table.csv"), 0);
}

TEST_F(ReplacingFileTest, AWriteThatFailsLeavesTheOldFile) {
  // A file size limit makes writes fail the way a full disk does.
  const fs::path target = _dir / "table.csv";
  std::ofstream(target) << "old";
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ ends the process by default; when it is ignored, a write past the limit returns an
  // error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
  // without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ZORSysReplacingFile file(ZORUnicodeString(target.string()));
  std::string error;
  // Results are stored and checked after the limit and the signal handler are restored: a failed
  // ASSERT here would return with both still changed for later tests.
  HRESULT opened = file.Open(error);
  // 1 << 20 is 1048576 bytes, 256 times the limit, so the text cannot fit.
  HRESULT written = file.Write(std::string(1 << 20, 'x'), error);
  // A separate string keeps the message of the failed Write for the check below.
  std::string commitError;
  HRESULT committed = file.Commit(commitError);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(opened, S_OK);
  EXPECT_EQ(written, E_FAIL);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(committed, E_FAIL);
  EXPECT_EQ(Read(target), "old");
  // The object is still alive here, so the temporary file has to be gone before the destructor
  // runs.
  EXPECT_EQ(Others("table.csv"), 0);
}

TEST_F(ReplacingFileTest, TargetsThatCannotBeWritten) {
  fs::create_directories(_dir / "folder.csv");
  for (const fs::path& target : {_dir / "missing" / "t.csv", _dir / "folder.csv", fs::path()}) {
    SCOPED_TRACE(target.string());
    ZORSysReplacingFile file(ZORUnicodeString(target.string()));
    std::string error;
    EXPECT_EQ(file.Open(error), E_FAIL);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(file.Write("x", error), E_FAIL);
  }
  EXPECT_TRUE(fs::is_directory(_dir / "folder.csv"));
  // Also shows that Open did not create the folder "missing".
  EXPECT_EQ(Others("folder.csv"), 0);
}

TEST_F(ReplacingFileTest, ASymbolicLinkWritesItsTargetAndStays) {
  const fs::path target = _dir / "real.csv", link = _dir / "link.csv";
  std::ofstream(target) << "old";
  chmod(target.c_str(), 0600);
  // The link holds just "real.csv", which has to be resolved against the link's folder, not the
  // working directory.
  fs::create_symlink(target.filename(), link);
  ZORSysReplacingFile file(ZORUnicodeString(link.string()));
  std::string error;
  ASSERT_EQ(file.Open(error), S_OK) << error;
  ASSERT_EQ(file.Write("new", error), S_OK);
  ASSERT_EQ(file.Commit(error), S_OK) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(_dir), {}), 2);
}

TEST_F(ReplacingFileTest, ALinkThatNamesNoFileIsFollowedOrRefusedNeverReplaced) {
  // create_symlink stores the text without checking it, so links to nothing and loops can be made.
  // first.csv leads over chain.csv and dangling.csv to made.csv.
  fs::create_symlink("made.csv", _dir / "dangling.csv");
  fs::create_symlink("chain.csv", _dir / "first.csv");
  fs::create_symlink("dangling.csv", _dir / "chain.csv");
  fs::create_symlink("missing/x.csv", _dir / "nowhere.csv");
  fs::create_symlink("loop2.csv", _dir / "loop1.csv");
  fs::create_symlink("loop1.csv", _dir / "loop2.csv");
  fs::create_symlink("self.csv", _dir / "self.csv");
  const struct {
    const char* link;
    HRESULT result;
    const char* written;  // the file the text lands in
    const char* reason;   // the end of the message of a refusal
  } cases[] = {
      {"nowhere.csv", E_FAIL, nullptr, "No such file or directory"},
      {"loop1.csv", E_FAIL, nullptr, "Too many levels of symbolic links"},
      {"self.csv", E_FAIL, nullptr, "Too many levels of symbolic links"},
      {"dangling.csv", S_OK, "made.csv", ""},
      {"first.csv", S_OK, "made.csv", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // An earlier case may have made the file, which would hide a refusal that creates it.
    fs::remove(_dir / "made.csv");
    ZORSysReplacingFile file(ZORUnicodeString((_dir / c.link).string()));
    std::string error;
    HRESULT result = file.Open(error);
    if (SUCCEEDED(result)) result = file.Write("new", error);
    if (SUCCEEDED(result)) result = file.Commit(error);
    EXPECT_EQ(result, c.result) << error;
    // is_symlink looks at the link itself, so a regular file put in its place would fail here.
    EXPECT_TRUE(fs::is_symlink(_dir / c.link));
    if (c.written) {
      EXPECT_EQ(Read(_dir / c.written), "new");
    }
    if (FAILED(c.result)) {
      EXPECT_EQ(error.substr(error.size() - std::strlen(c.reason)), c.reason) << error;
      EXPECT_FALSE(fs::exists(_dir / "made.csv"));
    }
  }
  // Seven links and made.csv; the last case has to be one that succeeds, or made.csv would be
  // absent.
  EXPECT_EQ(std::distance(fs::directory_iterator(_dir), {}), 8);  // the links and made.csv
}

TEST_F(ReplacingFileTest, FailuresTellTheStepAndTheSystemsReason) {
  fs::create_directories(_dir / "folder.csv");
  // A regular file used as a folder in the last case, which gives ENOTDIR.
  std::ofstream(_dir / "file") << "x";
  const struct {
    fs::path target;
    ZORSysReplacingFile::Step step;
    int error;
  } cases[] = {
      {_dir / "folder.csv", ZORSysReplacingFile::Step::Target, EISDIR},
      {fs::path(), ZORSysReplacingFile::Step::Target, 0},
      {_dir / "missing" / "t.csv", ZORSysReplacingFile::Step::Create, ENOENT},
      {_dir / "file" / "t.csv", ZORSysReplacingFile::Step::Create, ENOTDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    ZORSysReplacingFile file(ZORUnicodeString(c.target.string()));
    std::string error;
    EXPECT_EQ(file.Open(error), E_FAIL);
    EXPECT_EQ(file.GetFailedStep(), c.step);
    EXPECT_EQ(file.GetSystemError(), c.error);
    // The empty path is refused without a system error, so there is no reason text to look for.
    if (c.error != 0) {
      EXPECT_NE(error.find(std::strerror(c.error)), std::string::npos) << error;
    }
  }
}

}  // namespace
