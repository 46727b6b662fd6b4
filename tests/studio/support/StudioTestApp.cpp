// The Qt application the studio tests share, on the offscreen platform.
#include "StudioTestApp.h"

#include <QStandardPaths>
#include <cstdlib>

QApplication& StudioTestApp() {
  static int argc = 1;
  static char name[] = "studio-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(true);
    return new QApplication(argc, argv);
  }();
  return *application;
}

void ProcessQtEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
