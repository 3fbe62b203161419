/*
 * Writes each section as a heading, a pipe table and its notes on close values, with a blank line
 * between sections.
 */
#include "report/report_markdown.hpp"

#include "report/report_rows.hpp"
#include "text/markdown_text.hpp"

namespace corvane {
namespace {

std::string markdown_section(const report_section& section) {
  std::string head = "| environment |", rule = "|---|";
  for (std::size_t i = 0; i < section.columns; ++i) {
    head += std::string(" ") + row_headings[i] + " |";
    rule += "---:|";
  }
  std::string text = std::string("**") + section.heading + "**\n\n" + head + '\n' + rule + '\n';
  for (const environment_row& row : section.rows) {
    text += "| " + markdown_cell(row.name) + " |";
    const std::vector<std::string> cells = row_cells(row);
    // row_cells returns eight cells for a single run too; section.columns stops at six, in step
    // with the head and the rule.
    for (std::size_t i = 0; i < section.columns; ++i) text += " " + cells[i] + " |";
    text += '\n';
  }
  // The leading line break leaves a blank line, without which the note would be read as one more
  // table row.
  for (const auto& [a, b] : close_neighbours(section.rows))
    text += '\n' + spread_note(markdown_text(a->name, true), markdown_text(b->name, false)) + '\n';
  return text;
}

}  // namespace

std::string markdown_report(const std::vector<environment_row>& rows) {
  std::string text;
  for (const report_section& section : report_sections(rows))
    text += (text.empty() ? "" : "\n") + markdown_section(section);
  return text;
}

}  // namespace corvane
