// The report as a self-contained SVG bar chart, well-formed for any name.
#pragma once

#include <string>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

// The chart's two forms: wide, 920 px across, with a column of names beside
// the bars, as `corvane --report --chart` writes it; and narrow, 280 px
// across for a phone, each name above its bar.  Both at 11 px text or more.
enum class chart_form { wide, narrow };

// A panel for each kind on its own scale, one horizontal bar an
// environment for its best value, a thin line from its smallest to its
// best value, the median marked and the value beside it.
std::string svg_chart(const std::vector<environment_row>& rows, chart_form form = chart_form::wide);

}  // namespace corvane
