// The Qt application the studio tests share, on the offscreen platform.
#pragma once

#include <QApplication>

// Creates the application on first use (QT_QPA_PLATFORM=offscreen unless set otherwise).
QApplication& StudioTestApp();
// Runs the Qt event loop until nothing is pending.
void ProcessQtEvents();

// First base of a fixture whose members are Qt widgets: the application exists before them.
struct WithStudioTestApp {
  WithStudioTestApp() { StudioTestApp(); }
};
