// qelfea plot: a table component's XY plot written as SVG or PNG, and its refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QelfeaRun.h"

namespace {

// A file of the test's own in the temporary folder: tests of other builds run at the same time.
std::string Temp(const std::string& iName) {
  // No file is created here, and names must differ within one process, since the process id in
  // front is the same for each call.
  return testing::TempDir() + "/" + std::to_string(getpid()) + "_" + iName;
}

// iArgs reaches the shell as it stands, so that one string can carry several arguments; a path in
// it must bring its own single quotes. The command's exit status is returned and its text is left
// in oOutput.
int Plot(const std::string& iArgs, std::string& oOutput) {
  return RunCommand("'" + Qelfea() + "' plot '" + Example() + "' " + iArgs, oOutput);
}

// The single quotes belong to the text: inside them the shell keeps the backslashes of the
// component path, which unquoted it would take as escapes.
constexpr const char* kSteel = "'StaticCase\\Steel\\ElasticProperties'";
}  // namespace

TEST(QelfeaPlot, WritesTheMaterialCurveAsSvgAndPng) {
  const std::string svg = Temp("qelfea_steel.svg");
  const std::string png = Temp("qelfea_steel.png");
  std::string out;
  // ASSERT rather than EXPECT, as the picture read below exists only if this run succeeded. No
  // columns are given, and the checks that follow show what is then plotted: column 2, Young's
  // modulus, over column 1, the temperature.
  ASSERT_EQ(Plot(std::string(kSteel) + " '" + svg + "'", out), 0) << out;
  EXPECT_NE(out.find("plot \"Steel\" written to"), std::string::npos) << out;
  const std::string picture = Read(svg);
  for (const char* expected : {">Steel</text>", ">Temperature (degC)</text>",
                               ">Young's modulus (MPa)</text>", "stroke=\"#005aaa\""})
    EXPECT_NE(picture.find(expected), std::string::npos) << expected;
  ASSERT_EQ(Plot(std::string(kSteel) + " '" + png + "' 1 3", out), 0) << out;
  // A PNG file starts with the byte 0x89 and then the letters P, N, G, hence the three characters
  // from index 1.
  EXPECT_EQ(Read(png).substr(1, 3), "PNG");
  // The same plot gives the same picture.
  const std::string again = Temp("qelfea_steel_again.svg");
  ASSERT_EQ(Plot(std::string(kSteel) + " '" + again + "'", out), 0) << out;
  // The comparison is of whole files written under two different names, so neither the output name
  // nor anything else that varies between runs may get into the SVG.
  EXPECT_EQ(Read(again), picture);
}

// Each case breaks one rule of the command line or of the data and must end with status 1 and a
// message that names the trouble. The column cases cover a number past the table (9), one below
// the first (0), a word, and a list that ends in a comma.
TEST(QelfeaPlot, RefusesWhatCannotBePlotted) {
  struct Case {
    std::string args;
    int code;
    // A part of the expected output, not the whole of it, so the text around it may change freely.
    const char* message;
  } cases[] = {
      {"'StaticCase\\Steel' x.svg", 1, "is no table component"},
      {std::string(kSteel) + " x.svg 1 9", 1, "cannot plot column 1 against column 9"},
      {std::string(kSteel) + " x.svg 0", 1, "whole numbers from 1"},
      {std::string(kSteel) + " x.svg 1 two", 1, "whole numbers from 1"},
      {std::string(kSteel) + " '" + testing::TempDir() + "/x.jpg'", 1, ".svg or .png"},
      {std::string(kSteel) + " x.svg 1 2,", 1, "whole numbers from 1"},
      {std::string(kSteel) + " x.svg --range 5", 1, "give XMIN:XMAX or XMIN:XMAX,YMIN:YMAX"},
      {std::string(kSteel) + " x.svg --range 9:1", 1, "each minimum below its maximum"},
      {std::string(kSteel) + " x.svg --with", 1, "--with needs a value"},
      {std::string(kSteel) + " x.svg --logx", 1, "unknown option --logx"},
      {"'StaticCase\\CompositePly\\OrthotropicProperties' x.svg 1 11 --log-y", 1,
       "row 1 of 'Temperature - Expansion 1 curve': -3e-07 cannot be shown on a log ordinate"},
      {std::string(kSteel) + " x.svg --with 'StaticCase\\LoadHistory\\History'", 1,
       "its abscissa is TIME, not TEMPERATURE"},
      {std::string(kSteel) + " x.svg --with 'StaticCase\\CompositePly\\OrthotropicProperties:1:9'",
       1, "its ordinate is DIMENSIONLESS, not PRESSURE"},
  };
  // The checks in this loop are EXPECTs, so one failing case does not hide the results of those
  // after it; the arguments are printed to tell which case it was.
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Plot(c.args, out), c.code) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
  }
}

TEST(QelfeaPlot, TheBundledSessionWritesTheLoadHistoryWhereItRuns) {
  const std::filesystem::path dir = std::filesystem::path(Temp("qelfea_session"));
  std::filesystem::create_directories(dir);
  // A picture left in the folder by an earlier process with the same id would let the test pass
  // without a plot being written. Removing a file that is not there is no error.
  std::filesystem::remove(dir / "load_history.png");
  std::string out;
  // Started without arguments, qelfea runs its bundled session. That session names its picture
  // without a folder, so the working directory decides where it lands; with && a failed cd fails
  // the whole command.
  ASSERT_EQ(RunCommand("cd '" + dir.string() + "' && '" + Qelfea() + "'", out), 0) << out;
  for (const char* expected : {"> xyplot HistoryFrameTableView",
                               "window PlotWindow \"LoadHistory\": Time - Pressure curve",
                               "plot written to load_history.png"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  const std::string png = Read((dir / "load_history.png").string());
  // The size is asserted first because the last read below takes the bytes 20 to 23.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Reads four bytes, highest first, as PNG stores its numbers. The mask is needed where char is
  // signed: a byte above 0x7F would otherwise spread ones over the higher bytes. The width follows
  // 8 bytes of signature, 4 of chunk length and 4 of chunk type, so it starts at 16; its bytes 0,
  // 0, 3, 0x20 give 3 * 256 + 32 = 800.
  auto be32 = [&](size_t at) {
    return (unsigned(png[at]) & 0xFF) << 24 | (unsigned(png[at + 1]) & 0xFF) << 16 |
           (unsigned(png[at + 2]) & 0xFF) << 8 | (unsigned(png[at + 3]) & 0xFF);
  };
  EXPECT_EQ(be32(16), 800u);  // IHDR width and height
  EXPECT_EQ(be32(20), 600u);
}

TEST(QelfeaPlot, ScriptActionsRefuseWhatTheyCannotPlot) {
  const std::string script = Temp("qelfea_plot_bad.qel");
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {{"writeplot x.svg", "no plot window is open"},
               {"xyplot PressureEditor", "is no table panel"},
               {"writeplot", "needs a file name"}};
  for (const auto& c : cases) {
    // The unnamed stream is closed at the end of this statement, so the line is on disk before
    // qelfea opens the script. Each round overwrites the script of the one before.
    std::ofstream(script) << c.line << "\n";
    std::string out;
    EXPECT_EQ(RunCommand("'" + Qelfea() + "' run '" + Example() +
                             "' 'StaticCase\\PressureLoad\\PressureValues' '" + script + "'",
                         out),
              1)
        << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.line << "\n" << out;
  }
}

TEST(QelfeaPlot, SeveralCurvesLogAxesAViewAndAComparedTable) {
  struct Case {
    // The mark {} stands where the output path goes; the loop below fills it in.
    std::string args;
    std::vector<std::string> expected;  // in the SVG
  } cases[] = {
      // Three ordinates of one table: three colours and a legend entry each.
      {"'StaticCase\\CompositePly\\OrthotropicProperties' {} 1 2,3,5",
       {">Temperature - Modulus E1 curve</text>", ">Temperature - Modulus E2 curve</text>",
        ">Temperature - Shear modulus G12 curve</text>", "stroke=\"#c80000\"", "stroke=\"#008200\"",
        ">(MPa)</text>"}},
      // A log ordinate ticks powers of ten (in MPa, the unit the table shows).
      {"'StaticCase\\CompositePly\\OrthotropicProperties' {} 1 2,3,5 --log-y",
       {">10000</text>", ">100000</text>"}},
      // A view range, in the shown units, is shown exactly: its bounds are tick labels.
      {std::string(kSteel) + " {} --range 100:300,190000:210000",
       {">100</text>", ">300</text>", ">190000</text>", ">210000</text>"}},
      // Two tables of the same magnitudes: named by their features.
      {std::string(kSteel) + " {} --with 'StaticCase\\CompositePly\\OrthotropicProperties:1:2'",
       {">Steel: Temperature - Young's modulus curve</text>",
        ">CompositePly: Temperature - Modulus E1 curve</text>"}},
  };
  for (const auto& c : cases) {
    const std::string svg = Temp("qelfea_curves.svg");
    std::string args = c.args, out;
    // Every case must contain {}: without it find gives npos and replace throws. The quotes are
    // added here, so the cases leave them out.
    args.replace(args.find("{}"), 2, "'" + svg + "'");
    ASSERT_EQ(Plot(args, out), 0) << args << "\n" << out;
    const std::string picture = Read(svg);
    for (const std::string& expected : c.expected)
      EXPECT_NE(picture.find(expected), std::string::npos) << args << ": " << expected;
    // Removed so that the next case, which uses the same name, cannot read this picture.
    std::filesystem::remove(svg);
  }
}

// A time that does not increase is plotted in the order of the rows, with a warning naming them.
TEST(QelfeaPlot, ATimeThatDoesNotIncreaseIsPlottedWithAWarning) {
  const std::string csv = Temp("qelfea_back_in_time.csv"), model = Temp("qelfea_back.json");
  // The times run 0, 2, 1, 3: row 3 falls back from 2 to 1 and row 4 rises again, so row 3 alone
  // is to be named. The import has to accept such a table for the plot to be reached.
  std::ofstream(csv) << "Time (s);Pressure (MPa)\n0;0\n2;1\n1;2\n3;2\n";
  std::string out;
  ASSERT_EQ(RunCommand("'" + Qelfea() + "' import '" + Example() +
                           "' 'StaticCase\\LoadHistory\\History' '" + csv + "' '" + model + "'",
                       out),
            0)
      << out;
  // Emptied so that nothing printed by the import can satisfy the search for the warning of the
  // plot.
  out.clear();
  EXPECT_EQ(RunCommand("'" + Qelfea() + "' plot '" + model +
                           "' 'StaticCase\\LoadHistory\\History' '" + Temp("back.svg") + "'",
                       out),
            0)
      << out;
  EXPECT_NE(out.find("qelfea: warning: Time does not increase at these rows: 3."),
            std::string::npos)
      << out;
}
