// A map from texts the caller keeps (string views) to small values: the path algorithms'
// indexes over lists of tens of thousands of names, without a node per name.
#pragma once

#include <string_view>

#include "QELFeaSibling.h"

// The texts the keys view must outlive the map; a value's address holds until the next insertion.
template <class V>
using QELFeaViewMap = QELFeaFlatMap<std::string_view, V>;
