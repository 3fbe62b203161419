// The report as CSV after RFC 4180: one table of both kinds, single runs
// first, with a `copies` column; each line ends in CR LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

// A figure derived from the values, for CSV: seven significant digits,
// which a spreadsheet reads back as the same number; "" for none.
std::string csv_figure(std::optional<double> figure);

// The CSV, in which a name that starts with '=', '+', '-', '@', a tab or a
// CR starts with a quote mark too, so that a spreadsheet reads it as text
// and never as a formula.  Names lose their control characters, as the CSV
// may end on a terminal too.
std::string csv_report(const std::vector<environment_row>& rows);

// The CSV's columns, and a row's fields under them (not yet quoted), for a
// reader that takes the table as data.
const std::vector<std::string>& csv_columns();
std::vector<std::string> csv_fields(const environment_row& row);

// A row's fields under the CSV's columns as people read them, for the
// page's table: its figures as the console table writes them ("1.77%",
// "1.000"), the values as the history does.
std::vector<std::string> shown_fields(const environment_row& row);

}  // namespace corvane
