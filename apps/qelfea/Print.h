// Printing for qelfea: feature trees, notifications reaching the top command, windows shown.
#pragma once

#include <cstddef>
#include <iosfwd>

class ZORModel;
class ZORNotification;

// Prints every top feature of the model with its attributes, values and units.
void PrintModelFeatures(const ZORModel& iModel, std::ostream& oOut);

// Prints one notification with its originating command, frame and widget.
void PrintNotification(const ZORNotification* iNotification, std::ostream& oOut);

// Prints the windows the dialog driver recorded after the first ioSeen; ioSeen becomes their count.
void PrintWindows(size_t& ioSeen, std::ostream& oOut);
