// qelfea-studio [MODEL]: the feature editors in a Qt window (MODEL: the model open when the
// window was last closed, else the bundled example).
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "QELFeaStudioWindow.h"

namespace {
// share/qelfea beside the program's bin folder when the studio is installed, else empty.
QString InstalledData() {
  const QFileInfo data(QApplication::applicationDirPath() + "/../share/qelfea");
  return data.isDir() ? data.canonicalFilePath() : QString();
}

// The bundled example: in the installed data, else in the source tree, else next to the program.
QString DefaultModel() {
  if (const QString data = InstalledData(); QFileInfo::exists(data + "/static_case.json"))
    return data + "/static_case.json";
  std::filesystem::path bundled =
      std::filesystem::path(QEL_SOURCE_DIR) / "examples" / "static_case.json";
  if (std::filesystem::exists(bundled)) return QString::fromStdString(bundled.string());
  return QApplication::applicationDirPath() + "/static_case.json";
}
}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so it needs no display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("qelfea-studio %s\n", QEL_VERSION);
    return 0;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("qelfea-studio");
  QApplication::setApplicationVersion(QEL_VERSION);
  // Installed, the catalogs are those of share/qelfea unless QEL_RESOURCE_PATH names others.
  if (const QString data = InstalledData();
      !data.isEmpty() && !qEnvironmentVariableIsSet("QEL_RESOURCE_PATH"))
    qputenv("QEL_RESOURCE_PATH", QFile::encodeName(data + "/resources"));
  const QStringList args = QApplication::arguments();
  if (args.size() > 2) {
    fprintf(stderr, "usage: qelfea-studio [MODEL]\n");
    return 2;
  }
  int status = 0;
  {
    QELFeaStudioWindow window;
    window.show();
    // A model that cannot be read is reported in the window, which opens empty.
    const QString last = window.GetLastModel();
    window.OpenModel(args.size() == 2 ? args[1] : !last.isEmpty() ? last : DefaultModel());
    status = QApplication::exec();
  }
  return status;
}
