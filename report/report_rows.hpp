// What every form of the report shows of the rows (single runs first, as
// history_summary gives them): the sections of the two kinds, each under
// its heading, and the cells of a row that the table and the Markdown
// share; the notes on close neighbours; the line for no results.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

// The columns of a row after its name, as the table and the Markdown head
// them: a single run has the first six, a rate run all eight.
inline constexpr std::array<const char*, 8> row_headings{"runs",   "best",     "median",   "last",
                                                         "spread", "relative", "per copy", "vs one copy"};
inline constexpr std::size_t single_run_columns = 6;

// A row's cells under row_headings: the fields as the history writes them,
// the spread and the relative value, a rate run's per-copy figure and its
// gain on one copy, each "" where there is none.
std::vector<std::string> row_cells(const environment_row& row);

// The rows of one kind, best first, under their heading.
struct report_section {
  const char* heading;
  std::vector<environment_row> rows;
  std::size_t columns;  // of row_headings
};

// The sections that have rows: the single runs, then the rate runs.
std::vector<report_section> report_sections(const std::vector<environment_row>& rows);

// The relative value in three decimals: "1.000", "0.067"; "" for none.
std::string relative_text(std::optional<double> relative);

// The spread in percent, in two decimals: "0.28%"; "" for none.
std::string spread_text(std::optional<double> spread);

// Each two neighbours of a section whose best values differ by less than
// the larger of their ranges (largest − smallest value, the spread in the
// values' own unit), best first.
std::vector<std::pair<const environment_row*, const environment_row*>> close_neighbours(
    const std::vector<environment_row>& section);

// The note under a section on two close neighbours, their names as the
// form shows them: "A and B differ by less than their spread."
std::string spread_note(const std::string& a, const std::string& b);

// The line for histories without a result, their names by the terminal rule.
std::string no_results_line(const std::vector<std::string>& files);

}  // namespace corvane
