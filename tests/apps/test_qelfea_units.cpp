// qelfea and unit systems: the example shown in mm-N-MPa, --units, typed bare numbers, saving.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QelfeaRun.h"

namespace {

// Quoted for the shell, which would otherwise drop the backslashes.
constexpr const char* kValues = "'StaticCase\\PressureLoad\\PressureValues'";

std::string Temp(const std::string& iName) {
  return testing::TempDir() + "/" + std::to_string(getpid()) + "_units_" + iName;
}

TEST(QelfeaUnits, TheExampleShowsItsUnitSystemAndUnitsOverridesIt) {
  struct Case {
    // Goes in front of the verb and so ends in a blank; empty for the run without the option.
    std::string options;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"value=\"12 mm\"", "value=\"0.25 MPa\"", "value=\"2 s\""}},
      {"--units US ", {"value=\"0.47244094488189 in\"", "value=\"36.2594344325523 psi\""}},
      {"--units SI ", {"value=\"0.012 m\"", "value=\"250000 Pa\""}},
      {"--units mm-N-MPa ", {"value=\"12 mm\"", "value=\"0.25 MPa\""}},
  };
  for (const Case& c : cases) {
    std::string out;
    // The same stored values are shown in each system: 12 mm / 25.4 is 0.47244094488189 in, and
    // 0.25 MPa is 250000 Pa or about 36.26 psi.
    ASSERT_EQ(Qel(c.options + "show '" + Example() + "' " + kValues, out), 0) << out;
    for (const std::string& e : c.expected)
      EXPECT_NE(out.find(e), std::string::npos) << c.options << e << "\n" << out;
  }
  std::string out;
  // A second verb is run with the option, as the listing of features formats its values apart from
  // any panel.
  ASSERT_EQ(Qel("--units US features '" + Example() + "'", out), 0) << out;
  EXPECT_NE(out.find("Depth = 0.47244094488189 in [LENGTH]"), std::string::npos) << out;
}

TEST(QelfeaUnits, AnUnknownOrMissingSystemIsRefusedWithTheKnownOnes) {
  std::string help;
  ASSERT_EQ(Qel("--help", help), 0) << help;
  EXPECT_NE(help.find("qelfea --units NAME VERB ... (NAME: SI, mm-N-MPa, US)\n"), std::string::npos)
      << help;
  // The three cases are an unknown name, no name at all, and a known name in small letters, which
  // shows that case matters. None of them names a model, so the refusal does not depend on one.
  for (const char* args : {"--units imperial show", "--units", "--units si show"}) {
    std::string out;
    EXPECT_EQ(Qel(args, out), 1) << args;
    EXPECT_NE(out.find("(known: SI, mm-N-MPa, US)"), std::string::npos) << args << "\n" << out;
  }
}

TEST(QelfeaUnits, ABareNumberIsReadInTheShownUnitAndSavedInTheModelsSystem) {
  const std::string script = Temp("bare.qel"), saved = Temp("bare.json");
  // The 20 carries no unit; the output below must show it taken as 20 mm, the unit in which the
  // panel shows the depth.
  std::ofstream(script) << "type DepthEditor 20\nsave " << saved << "\n";
  std::string out;
  ASSERT_EQ(Qel("run '" + Example() + "' " + kValues + " '" + script + "'", out), 0) << out;
  EXPECT_NE(out.find("write StaticCase\\PressureLoad\\PressureValues\\Depth = 20 mm\n"),
            std::string::npos)
      << out;
  const std::string text = Read(saved);
  // The changed value in the model's system; the unchanged one as the file wrote it.
  EXPECT_NE(text.find("\"value\": \"20 mm\""), std::string::npos) << text;
  // No blank stands before the unit here, whereas the rewritten depth has one: this is how the
  // test sees that the untouched value was not formatted anew.
  EXPECT_NE(text.find("\"value\": \"0.25MPa\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"units\": \"mm-N-MPa\""), std::string::npos) << text;
  out.clear();
  // Reading the saved file under another system checks the value and not just its text: 20 mm must
  // come out as 0.02 m.
  ASSERT_EQ(Qel("--units SI features '" + saved + "'", out), 0) << out;
  EXPECT_NE(out.find("Depth = 0.02 m [LENGTH]"), std::string::npos) << out;
  std::filesystem::remove(script);
  std::filesystem::remove(saved);
}

TEST(QelfeaUnits, ModelsEditedUnderEachSystemRoundTrip) {
  for (const char* system : {"SI", "mm-N-MPa", "US"}) {
    SCOPED_TRACE(system);
    const std::string script = Temp("edit.qel"), saved = Temp("edit.json");
    // The same bare numbers mean other sizes in each round: 0.7 is 0.7 m under SI, 0.7 mm under
    // mm-N-MPa, and 0.7 in, or 17.78 mm, under US.
    std::ofstream(script) << "type DepthEditor 0.7\ntype PressureEditor 1.3\nsave " << saved
                          << "\n";
    std::string out;
    ASSERT_EQ(Qel(std::string("--units ") + system + " run '" + Example() + "' " + kValues + " '" +
                      script + "'",
                  out),
              0)
        << out;
    // The saved model is checked without --units, so it has to be readable by the system it names
    // itself.
    out.clear();
    EXPECT_EQ(Qel("check '" + saved + "'", out), 0) << out;
    // Saved in the model's own system, whichever the run showed.
    const std::string text = Read(saved);
    EXPECT_NE(text.find("\"magnitude\": \"LENGTH\", \"value\": \""), std::string::npos) << text;
    // The blank before the unit is part of the search, as a newly written value has it.
    EXPECT_NE(text.find(" mm\""), std::string::npos) << text;
    EXPECT_NE(text.find(" MPa\""), std::string::npos) << text;
    std::filesystem::remove(script);
    std::filesystem::remove(saved);
  }
  std::string out;
  EXPECT_EQ(Qel("check '" + Example() + "'", out), 0) << out;
}

}  // namespace
