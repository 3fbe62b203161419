/*
 * Turns report rows into CSV records, and into the same columns as people read them. A row first
 * becomes plain fields, then its name is guarded against being read as a formula, and last each
 * field is quoted where it needs to be, so that the guard mark lands inside the quotes.
 * csv_columns, csv_fields and shown_fields have to keep one order, since headings and fields are
 * matched by position alone.
 */
#include "report/report_csv.hpp"

#include <charconv>
#include <string_view>
#include <utility>

#include "report/report_rows.hpp"
#include "text/general_real_field.hpp"
#include "text/terminal_text.hpp"

namespace corvane {
namespace {

// Quotes a field only if it holds a comma, a quote or a line end, and doubles the quotes within:
// a"b becomes "a""b".
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A text cell that a spreadsheet would take for a formula, or for the
// start of one, as text: after a quote mark, which it does not show.
std::string csv_text(std::string text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) text.insert(0, 1, '\'');
  return text;
}

std::string csv_record(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : ",") + csv_field(field);
  return line + "\r\n";
}

}  // namespace

std::string csv_figure(std::optional<double> figure) {
  if (!figure) return "";
  if (*figure == 0) return "0";
  field_form form = form_for(*figure, 7);
  if (form.digits < 0) {
    // 0.ddddddd × 10^exponent: down to 10^-4 still as decimals, with the zeros after the point.
    const std::string exponent_form = field_text(*figure, field_form{-7});
    int exponent = 0;
    const std::size_t e = exponent_form.find('E');
    if (e == std::string::npos || e + 2 > exponent_form.size()) return exponent_form;
    std::from_chars(exponent_form.data() + e + 2, exponent_form.data() + exponent_form.size(), exponent);
    if (exponent_form[e + 1] == '+' || exponent > 4) return exponent_form;
    // Each zero after the point takes one more decimal: 0.001234567 is 0.1234567 × 10^-2, so 7 + 2
    // = 9 decimals keep all seven digits.
    form = field_form{static_cast<std::int8_t>(7 + exponent)};
  }
  std::string text = field_text(*figure, form);
  // Trailing zeros say nothing of a figure's precision here.
  if (text.find('.') != std::string::npos) {
    // "1.770000" becomes "1.77" and "2.000000" becomes "2"; the test for a point keeps the zeros
    // of a whole number such as 1200.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string csv_report(const std::vector<environment_row>& rows) {
  std::string text = csv_record(csv_columns());
  for (const environment_row& row : rows) {
    std::vector<std::string> fields = csv_fields(row);
    fields.front() = csv_text(std::move(fields.front()));
    text += csv_record(fields);
  }
  return text;
}

const std::vector<std::string>& csv_columns() {
  static const std::vector<std::string> columns{"environment", "copies", "runs", "best", "median", "last",
                                                "spread", "relative", "per_copy", "vs_one_copy"};
  return columns;
}

std::vector<std::string> csv_fields(const environment_row& row) {
  return {terminal_text(row.name), std::to_string(row.copies), std::to_string(row.runs), row.best_field,
          row.median_field, row.last_field, csv_figure(row.spread), csv_figure(row.relative),
          csv_figure(row.per_copy), csv_figure(row.vs_one_copy)};
}

// row_cells gives the eight cells from the runs onward, which with the name and the copies fill
// the ten CSV columns.
std::vector<std::string> shown_fields(const environment_row& row) {
  std::vector<std::string> fields{terminal_text(row.name), std::to_string(row.copies)};
  for (std::string& cell : row_cells(row)) fields.push_back(std::move(cell));
  return fields;
}

}  // namespace corvane
