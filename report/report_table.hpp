// The report as the console's table: a section for each kind, each under
// its heading line, and on a terminal a bar for each row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

// A bar of `width` columns for a relative value in 0..1, in eighths of a
// column, drawn with Unicode block characters; none for no value.
std::string relative_bar(std::optional<double> relative, int width);

// The console table.  With `columns` > 0 (a terminal's width) a section
// too wide for it leaves out the last value, then the median, then the
// spread, until it fits with a column to spare, and each row gets a bar in
// the columns that are left.  Names lose their control characters here (a
// tab too, which would move the columns).
std::string report_table(const std::vector<environment_row>& rows, int columns);

// The width of a terminal for the table: what the terminal says, or where
// it says 0 (a pseudo-terminal nobody gave a size) the $COLUMNS that the
// shell keeps when that is a number from 1 to 10000, else 80.
int table_columns(int terminal, const char* columns_variable);

}  // namespace corvane
