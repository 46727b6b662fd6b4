// qelfea on the bundled example and on a bad model.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "QelfeaRun.h"

namespace {

TEST(Qelfea, PrintsTheFeaturesOfTheBundledExample) {
  ASSERT_TRUE(std::filesystem::exists(Qelfea())) << Qelfea();
  std::string out;
  ASSERT_EQ(RunCommand("'" + Qelfea() + "' features", out), 0) << out;
  for (const char* expected :
       {"StaticCase <StaticCase>", "PressureLoad <PressureLoad> entity", "Depth = 12 mm [LENGTH]",
        "Direction = Normal [PressureDirection 1/2]", "from startup ConstantDisplacement",
        "column Temperature [TEMPERATURE, degC]: 20 100 200 300"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST(Qelfea, ABadModelExitsNonZeroWithFileLineAndReason) {
  // Named after this process: other builds may run the same test at the same time.
  const std::string path =
      ::testing::TempDir() + "/qelfea_bad_model_" + std::to_string(getpid()) + ".json";
  std::ofstream(path) << "{\"features\": [\n {\"type\": \"NoSuchType\", \"name\": \"A\"}]}\n";
  std::string out;
  EXPECT_NE(RunCommand("'" + Qelfea() + "' features '" + path + "'", out), 0);
  EXPECT_NE(out.find(path + ":2: unknown feature type 'NoSuchType'"), std::string::npos) << out;
  std::filesystem::remove(path);
}

}  // namespace
