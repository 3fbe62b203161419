/*
 * Supplies the pieces that the report forms share: it splits rows by kind, formats a row's cells
 * and finds neighbours too close to rank. Rows keep the order they come in, and close_neighbours
 * relies on that order being best first. A missing figure becomes an empty string, so that the
 * cells stay in step with row_headings.
 */
#include "report/report_rows.hpp"

#include <algorithm>
#include <cmath>

#include "text/general_real_field.hpp"
#include "text/terminal_text.hpp"

namespace corvane {
namespace {

// A figure in fixed decimals while it is short enough to read so, else in
// the exponent form of a large value.
std::string short_figure(double v, int decimals) {
  if (std::fabs(v) < 1e7) return field_text(v, field_form{static_cast<std::int8_t>(decimals)});
  return field_text(v, field_form{-7});
}

std::string per_copy_text(std::optional<double> v) { return v ? field_text(*v, form_for(*v, 7)) : ""; }

std::string vs_one_copy_text(std::optional<double> v) { return v ? "\u00D7" + short_figure(*v, 2) : ""; }

}  // namespace

std::vector<std::string> row_cells(const environment_row& row) {
  return {std::to_string(row.runs),    row.best_field,
          row.median_field,            row.last_field,
          spread_text(row.spread),     relative_text(row.relative),
          per_copy_text(row.per_copy), vs_one_copy_text(row.vs_one_copy)};
}

// Copies the rows into their kinds, then moves out only the kinds that have rows; no rows give an
// empty list.
std::vector<report_section> report_sections(const std::vector<environment_row>& rows) {
  report_section single{"Single runs", {}, single_run_columns};
  report_section rate{"Rate runs (copies at once)", {}, row_headings.size()};
  for (const environment_row& row : rows) (row.rate ? rate : single).rows.push_back(row);
  std::vector<report_section> sections;
  for (report_section* s : {&single, &rate})
    if (!s->rows.empty()) sections.push_back(std::move(*s));
  return sections;
}

std::string relative_text(std::optional<double> relative) { return relative ? short_figure(*relative, 3) : ""; }

std::string spread_text(std::optional<double> spread) { return spread ? short_figure(*spread, 2) + "%" : ""; }

// The section must be best first, since a negative gap would pass as close. The pointers lead into
// `section`, which has to outlive them unchanged.
std::vector<std::pair<const environment_row*, const environment_row*>> close_neighbours(
    const std::vector<environment_row>& section) {
  std::vector<std::pair<const environment_row*, const environment_row*>> pairs;
  for (std::size_t i = 1; i < section.size(); ++i) {
    const environment_row &a = section[i - 1], &b = section[i];
    // In halves, so that no difference overflows.
    const double apart = a.best / 2 - b.best / 2;
    // Bests of 100 and 97, both with a smallest value of 96, give a half gap of 1.5 against half
    // ranges of 2 and 0.5, so they are close. The test is strict: two rows without a range are not
    // paired, even at equal bests.
    const double range = std::max(a.best / 2 - a.worst / 2, b.best / 2 - b.worst / 2);
    if (apart < range) pairs.emplace_back(&a, &b);
  }
  return pairs;
}

std::string spread_note(const std::string& a, const std::string& b) {
  return a + " and " + b + " differ by less than their spread.";
}

std::string no_results_line(const std::vector<std::string>& files) {
  std::string names;
  for (std::size_t i = 0; i < files.size(); ++i) names += (i ? ", " : "") + terminal_text(files[i]);
  return "No benchmark results in " + names + ".";
}

}  // namespace corvane
