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

// The system's font configuration library keeps caches for the life of the process, which the
// leak checker of the sanitizer build reports; they are not the project's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
