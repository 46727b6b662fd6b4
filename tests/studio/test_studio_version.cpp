// qelfea-studio --version: answered without a display, before Qt starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace {

TEST(StudioVersion, VersionPrintsTheProgramAndAThreePartNumberWithoutADisplay) {
  const std::string studio =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "qelfea-studio").string();
  ASSERT_TRUE(std::filesystem::exists(studio)) << studio;
  // No platform plugin that could open a window: Qt must not start at all.
  FILE* pipe =
      popen(("QT_QPA_PLATFORM=none DISPLAY= '" + studio + "' --version 2>&1").c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string out;
  std::array<char, 256> buffer;
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    out.append(buffer.data(), n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << out;
  EXPECT_TRUE(std::regex_match(out, std::regex("qelfea-studio [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;
}

}  // namespace
