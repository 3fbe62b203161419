// The report of a history as text: a table for the console (with bars on a
// terminal), CSV after RFC 4180, Markdown tables, and an SVG bar chart.
// Single runs and rate runs are two sections of the table, the Markdown and
// the chart; CSV is one table with a `copies` column.  Pure functions of the
// rows (single runs first, as history_summary gives them), each line ending
// in a line feed (CR LF in CSV).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

// The relative value in three decimals: "1.000", "0.067"; "" for none.
std::string relative_text(std::optional<double> relative);

// The spread in percent, in two decimals: "0.28%"; "" for none.
std::string spread_text(std::optional<double> spread);

// A figure derived from the values, for CSV: seven significant digits,
// which a spreadsheet reads back as the same number; "" for none.
std::string csv_figure(std::optional<double> figure);

// A bar of `width` columns for a relative value in 0..1, in eighths of a
// column, drawn with Unicode block characters; none for no value.
std::string relative_bar(std::optional<double> relative, int width);

// The note under a section for each two neighbours whose best values differ
// by less than the larger of their ranges (largest − smallest value, the
// spread in the values' own unit): "A and B differ by less than their spread."
std::vector<std::string> spread_notes(const std::vector<environment_row>& section);

// The console table, a section for each kind, each under its heading line;
// with `columns` > 0 (a terminal's width) each row gets a bar in the
// columns that are left.  Names lose their control characters here (a tab
// too, which would move the columns) and in CSV, which may end on a
// terminal too.
std::string report_table(const std::vector<environment_row>& rows, int columns);

// The width of a terminal for the table: what the terminal says, or where
// it says 0 (a pseudo-terminal nobody gave a size) the $COLUMNS that the
// shell keeps when that is a number from 1 to 10000, else 80.
int table_columns(int terminal, const char* columns_variable);

// The CSV, in which a name that starts with '=', '+', '-', '@', a tab or a
// CR starts with a quote mark too, so that a spreadsheet reads it as text
// and never as a formula.
std::string csv_report(const std::vector<environment_row>& rows);

// The CSV's columns, and a row's fields under them (not yet quoted), for a
// reader that takes the table as data.
const std::vector<std::string>& csv_columns();
std::vector<std::string> csv_fields(const environment_row& row);
std::string markdown_report(const std::vector<environment_row>& rows);

// A self-contained SVG: a panel for each kind on its own scale, one
// horizontal bar an environment for its best value, a thin line from its
// smallest to its best value, the median marked and the value beside it.
std::string svg_chart(const std::vector<environment_row>& rows);

// The line for histories without a result, their names by the terminal rule.
std::string no_results_line(const std::vector<std::string>& files);

}  // namespace corvane
