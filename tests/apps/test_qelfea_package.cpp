// qelfea as a packaged program: its version and the modules QEL_MODULE_PATH loads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "QelfeaRun.h"

namespace {

TEST(QelfeaPackage, VersionPrintsTheProgramAndAThreePartNumber) {
  std::string out;
  ASSERT_EQ(Qel("--version", out), 0) << out;
  EXPECT_TRUE(std::regex_match(out, std::regex("qelfea [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;
}

// qelfea features with QEL_MODULE_PATH set to iPath, run in iFolder.
int FeaturesWithModules(const std::string& iFolder, const std::string& iPath, std::string& oOut) {
  return RunCommand(
      "cd '" + iFolder + "' && QEL_MODULE_PATH='" + iPath + "' '" + Qelfea() + "' features", oOut);
}

TEST(QelfeaPackage, AModuleThatCannotBeLoadedStopsQelfeaWithTheLoadersReason) {
  const std::string folder = ::testing::TempDir() + "/qelfea_modules_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/libnotalibrary.so") << "not a shared library\n";
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"/no/such/libmodule.so", "/no/such/libmodule.so: cannot open shared object file"},
      // A folder stands for its lib*.so files.
      {".", "libnotalibrary.so: "},
      // A bare name is taken from the current folder, never searched for in the system's.
      {"libc.so.6", "/libc.so.6: cannot open shared object file"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(FeaturesWithModules(folder, c.path, out), 1) << c.path << "\n" << out;
    EXPECT_NE(out.find("qelfea: QEL_MODULE_PATH: cannot load a module: "), std::string::npos)
        << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << c.path << "\n" << out;
    EXPECT_EQ(out.find("StaticCase"), std::string::npos) << out;
  }
  std::filesystem::remove_all(folder);
}

TEST(QelfeaPackage, EmptyModuleEntriesAreSkipped) {
  std::string out;
  EXPECT_EQ(FeaturesWithModules(::testing::TempDir(), "::", out), 0) << out;
  EXPECT_NE(out.find("StaticCase <StaticCase>"), std::string::npos) << out;
}

}  // namespace
