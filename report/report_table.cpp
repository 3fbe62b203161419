#include "report/report_table.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "history/line_layout.hpp"
#include "report/display_width.hpp"
#include "report/report_rows.hpp"
#include "text/terminal_text.hpp"

namespace corvane {
namespace {

std::string left(std::string_view text, std::size_t width) {
  std::string out(text);
  const std::size_t used = display_width(text);
  if (used < width) out.append(width - used, ' ');
  return out;
}

std::string right(std::string_view text, std::size_t width) {
  const std::size_t used = display_width(text);
  return std::string(used < width ? width - used : 0, ' ') + std::string(text);
}

// The widest name column: as many columns as a history's name field has units.
constexpr std::size_t widest_name_column = name_width;

// A name as the table shows it: by the terminal rule, without a tab, and a
// name wider than the column (wide characters take two) cut with an ellipsis.
std::string table_name(std::string_view name) {
  const std::string shown = table_cell_text(name);
  if (display_width(shown) <= widest_name_column) return shown;
  return std::string(cut_to_width(shown, widest_name_column - 1)) + "\u2026";
}

// The columns of the whole table, so that the sections line up: the name
// column as wide as the longest name, so that short names leave room for
// the bars, and each other column as wide as its heading or widest cell.
struct table_widths {
  std::size_t name_column = std::string_view("environment").size();
  std::array<std::size_t, row_headings.size()> cells{};
};

table_widths widths_of(const std::vector<environment_row>& rows) {
  table_widths widths;
  for (std::size_t i = 0; i < row_headings.size(); ++i) widths.cells[i] = std::string_view(row_headings[i]).size();
  for (const environment_row& row : rows) {
    widths.name_column = std::max(widths.name_column, display_width(table_name(row.name)));
    const std::vector<std::string> cells = row_cells(row);
    for (std::size_t i = 0; i < cells.size(); ++i) widths.cells[i] = std::max(widths.cells[i], display_width(cells[i]));
  }
  return widths;
}

// The columns a section shows, and the width they take with the names.
struct shown_columns {
  std::vector<std::size_t> cells;
  std::size_t used;
};

// All of the section's columns, or on a terminal too narrow for them, all
// but the last value, the median and the spread, left out in that order
// until a column is left at the end.
shown_columns fitted(const table_widths& widths, std::size_t section_columns, int columns) {
  shown_columns shown{{}, widths.name_column};
  for (std::size_t i = 0; i < section_columns; ++i) {
    shown.cells.push_back(i);
    shown.used += 2 + widths.cells[i];
  }
  constexpr std::size_t last = 3, median = 2, spread = 4;
  for (const std::size_t dropped : {last, median, spread}) {
    if (columns <= 0 || shown.used < static_cast<std::size_t>(columns)) break;
    shown.cells.erase(std::find(shown.cells.begin(), shown.cells.end(), dropped));
    shown.used -= 2 + widths.cells[dropped];
  }
  return shown;
}

std::string table_section(const report_section& section, const table_widths& widths, int columns) {
  const shown_columns shown = fitted(widths, section.columns, columns);
  const int bar_width = columns > 0 ? std::max(0, columns - static_cast<int>(shown.used) - 3) : 0;
  std::string text = std::string(section.heading) + '\n' + left("environment", widths.name_column);
  for (const std::size_t i : shown.cells) text += "  " + right(row_headings[i], widths.cells[i]);
  text += '\n';
  for (const environment_row& row : section.rows) {
    text += left(table_name(row.name), widths.name_column);
    const std::vector<std::string> cells = row_cells(row);
    for (const std::size_t i : shown.cells) text += "  " + right(cells[i], widths.cells[i]);
    if (bar_width > 0 && row.relative) text += "  " + relative_bar(row.relative, bar_width);
    text += '\n';
  }
  for (const auto& [a, b] : close_neighbours(section.rows))
    text += spread_note(table_cell_text(a->name), table_cell_text(b->name)) + '\n';
  return text;
}

}  // namespace

std::string relative_bar(std::optional<double> relative, int width) {
  static const char* const eighths[] = {"", "\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"};
  if (!relative) return "";
  const long total = std::lround(std::clamp(*relative, 0.0, 1.0) * width * 8);
  std::string bar;
  for (long full = 0; full < total / 8; ++full) bar += "\u2588";
  return bar + eighths[total % 8];
}

std::string report_table(const std::vector<environment_row>& rows, int columns) {
  const table_widths widths = widths_of(rows);
  std::string text;
  for (const report_section& section : report_sections(rows))
    text += (text.empty() ? "" : "\n") + table_section(section, widths, columns);
  return text;
}

int table_columns(int terminal, const char* columns_variable) {
  if (terminal > 0) return terminal;
  const std::string_view text = columns_variable ? columns_variable : "";
  int columns = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
  return error == std::errc() && end == text.data() + text.size() && columns >= 1 && columns <= 10000 ? columns : 80;
}

}  // namespace corvane
