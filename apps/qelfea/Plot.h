// qelfea's XY plots: a table component's plot written to a picture file, and the picture of
// the plot window open last.
#pragma once

#include <iosfwd>
#include <string>

#include "ZORBase.h"

class ZORModel;

// Plots column iAbs against column iOrd (1-based) of the table component at iPath and writes
// the picture to iFile (.svg or .png); false with the reason (the plotter's messages among
// them) in oError.
bool PlotTableComponent(ZORModel& iModel, const ZORString& iPath, int iAbs, int iOrd,
                        const std::string& iFile, std::ostream& oOut, std::string& oError);

// Writes the picture of the plot window opened last that is still open; false with the reason.
bool WriteOpenPlot(const std::string& iFile, std::string& oError);
