// Writes the table sample files of examples/ (the .xls one comes from
// scripts/make-xls-samples.py): make_table_samples [FOLDER], FOLDER defaulting to examples/.
#include <cstdio>
#include <fstream>
#include <string>

#include "QELXlsxWriter.h"

namespace {

// A time history of an imposed displacement, as a test rig writes it.
struct Sample {
  double time, displacement;
};
constexpr Sample kHistory[] = {{0, 0}, {0.5, 0.05}, {1, 0.125}, {1.5, 0.25}, {2, 0.5}};

bool WriteText(const std::string& iPath, const std::string& iText) {
  std::ofstream out(iPath, std::ios::binary);
  out << iText;
  return static_cast<bool>(out);
}

std::string HistoryCsv() {
  std::string text = "# Restraint displacement history, rig 4\nTime (s),Displacement (mm)\n";
  char line[64];
  for (const Sample& s : kHistory) {
    std::snprintf(line, sizeof line, "%g,%g\n", s.time, s.displacement);
    text += line;
  }
  return text;
}

// Semicolons and decimal commas, as spreadsheets save text in many locales.
std::string SteelSemicolon() {
  return "Temperature (degC);YoungModulus (MPa);PoissonRatio;Expansion (1/K)\r\n"
         "20;210000;0,3;1,2e-05\r\n"
         "100;205000;0,3;1,25e-05\r\n"
         "200;197000;0,31;1,3e-05\r\n"
         "300;188000;0,31;1,35e-05\r\n";
}

bool WriteHistoryXlsx(const std::string& iPath, std::string& oError) {
  QELXlsxWriter writer;
  writer.BeginRow();
  writer.SharedString("Time (s)");
  writer.SharedString("Displacement (mm)");
  for (const Sample& s : kHistory) {
    writer.BeginRow();
    writer.Number(s.time);
    writer.Number(s.displacement);
  }
  return writer.Save(iPath, oError);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::string(QEL_SOURCE_DIR) + "/examples";
  std::string error;
  const bool ok = WriteText(folder + "/displacement_history.csv", HistoryCsv()) &&
                  WriteText(folder + "/elastic_steel_semicolon.txt", SteelSemicolon()) &&
                  WriteHistoryXlsx(folder + "/displacement_history.xlsx", error);
  if (!ok) {
    std::fprintf(stderr, "make_table_samples: cannot write into %s %s\n", folder.c_str(),
                 error.c_str());
    return 1;
  }
  std::printf("table samples written into %s\n", folder.c_str());
  return 0;
}
