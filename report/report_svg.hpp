// The report as a self-contained SVG bar chart, well-formed for any name.
#pragma once

#include <string>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

// A panel for each kind on its own scale, one horizontal bar an
// environment for its best value, a thin line from its smallest to its
// best value, the median marked and the value beside it.
std::string svg_chart(const std::vector<environment_row>& rows);

}  // namespace corvane
