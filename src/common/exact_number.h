// A number as the shortest text that reads back as the same double, always
// with a period: the form of Quillon's data files (results, CSV, history).
#pragma once

#include <string>

namespace common {

std::string ExactNumber(double value);

}  // namespace common
