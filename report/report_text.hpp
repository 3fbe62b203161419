// The report of a history as text: a table for the console (with bars on a
// terminal), CSV after RFC 4180, a Markdown table, and an SVG bar chart.
// Pure functions of the rows, each line ending in a line feed (CR LF in CSV).
#pragma once

#include <string>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

// The relative value in three decimals: "1.000", "0.067".
std::string relative_text(double relative);

// A bar of `width` columns for a relative value in 0..1, in eighths of a
// column, drawn with Unicode block characters.
std::string relative_bar(double relative, int width);

// The console table; with `columns` > 0 (a terminal's width) each row gets
// a bar in the columns that are left.  Names lose their control characters
// here and in CSV, which may end on a terminal too.
std::string report_table(const std::vector<environment_row>& rows, int columns);

std::string csv_report(const std::vector<environment_row>& rows);
std::string markdown_report(const std::vector<environment_row>& rows);

// A self-contained SVG: one horizontal bar an environment for its best
// value, the median marked on it and the value written beside it.
std::string svg_chart(const std::vector<environment_row>& rows);

// The line for histories without a result.
std::string no_results_line(const std::vector<std::string>& files);

}  // namespace corvane
