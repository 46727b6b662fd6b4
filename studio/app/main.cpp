// qelfea-studio [MODEL]: the feature editors in a Qt window (MODEL: the model open when the
// window was last closed, else the bundled example).
#include <QApplication>
#include <QFileInfo>
#include <filesystem>

#include "QELFeaStudioWindow.h"

namespace {
// The bundled example: in the source tree, else next to the program.
QString DefaultModel() {
  std::filesystem::path bundled =
      std::filesystem::path(QEL_SOURCE_DIR) / "examples" / "static_case.json";
  if (std::filesystem::exists(bundled)) return QString::fromStdString(bundled.string());
  return QApplication::applicationDirPath() + "/static_case.json";
}
}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("qelfea-studio");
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
