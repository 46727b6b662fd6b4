// qelfea's XY plots: a table component's plot written to a picture file, and the picture of
// the plot window open last.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "ZORBase.h"
#include "ZORPltDraw.h"

class ZORModel;

// A curve of another table drawn over the first (its columns default to the first's).
struct PlotComparison {
  std::string path;
  int abs = 0, ord = 0;  // 0: those of the first curve
};

// What `qelfea plot` draws: column abs against each of ords (1-based) of the table component
// at path, the comparisons, and the axes (log-10, a view range in the shown units).
struct PlotRequest {
  std::string path;
  int abs = 1;
  std::vector<int> ords{2};
  std::vector<PlotComparison> with;
  ZORPltAxes axes;
};

// Reads the arguments of `qelfea plot` after MODEL: PATH OUT [ABS] [ORD[,ORD...]] and the
// options --log-x, --log-y, --range XMIN:XMAX[,YMIN:YMAX], --with PATH2[:ABS:ORD] (anywhere
// after PATH). False with the reason.
bool ReadPlotArguments(const std::vector<std::string>& iArgs, PlotRequest& oRequest,
                       std::string& oFile, std::string& oError);

// Plots the request and writes the picture to iFile (.svg or .png); false with the reason (the
// plotter's messages among them, a value a log axis cannot show with its row) in oError.
bool PlotTableComponent(ZORModel& iModel, const PlotRequest& iRequest, const std::string& iFile,
                        std::ostream& oOut, std::string& oError);

// Writes the picture of the plot window opened last that is still open; false with the reason.
bool WriteOpenPlot(const std::string& iFile, std::string& oError);
