#include "report/report_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/terminal_text.hpp"

namespace corvane {
namespace {

// The columns text takes on a terminal: one a code point.
std::size_t columns_of(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string left(std::string_view text, std::size_t width) {
  std::string out(text);
  const std::size_t used = columns_of(text);
  if (used < width) out.append(width - used, ' ');
  return out;
}

std::string right(std::string_view text, std::size_t width) {
  const std::size_t used = columns_of(text);
  return std::string(used < width ? width - used : 0, ' ') + std::string(text);
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string markdown_cell(std::string_view text) {
  std::string cell;
  for (const char c : terminal_text(text)) {
    // The characters that would end the cell or start markup.
    if (c == '|' || c == '\\' || c == '`' || c == '*' || c == '_' || c == '<') cell += '\\';
    cell += c;
  }
  return cell.empty() ? " " : cell;
}

std::string xml_text(std::string_view text) {
  std::string escaped;
  for (const char c : terminal_text(text)) {  // controls are no XML characters
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

std::string relative_text(double relative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", relative);
  return text;
}

std::string relative_bar(double relative, int width) {
  static const char* const eighths[] = {"", "\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"};
  const long total = std::lround(std::clamp(relative, 0.0, 1.0) * width * 8);
  std::string bar;
  for (long full = 0; full < total / 8; ++full) bar += "\u2588";
  return bar + eighths[total % 8];
}

std::string report_table(const std::vector<environment_row>& rows, int columns) {
  const bool terminal = columns > 0;
  std::size_t name_width = std::string_view("environment").size();
  for (const environment_row& row : rows) name_width = std::max(name_width, columns_of(terminal_text(row.name)));
  const char* headings[] = {"runs", "best", "median", "last", "relative"};
  std::size_t widths[] = {4, 4, 6, 4, 8};
  for (const environment_row& row : rows) {
    const std::string cells[] = {std::to_string(row.runs), row.best_field, row.median_field, row.last_field};
    for (int i = 0; i < 4; ++i) widths[i] = std::max(widths[i], cells[i].size());
  }
  std::size_t used = name_width;
  for (const std::size_t w : widths) used += 2 + w;
  const int bar_width = terminal ? std::max(0, columns - static_cast<int>(used) - 3) : 0;

  std::string text = left("environment", name_width);
  for (int i = 0; i < 5; ++i) text += "  " + right(headings[i], widths[i]);
  text += '\n';
  for (const environment_row& row : rows) {
    text += left(terminal_text(row.name), name_width);
    const std::string cells[] = {std::to_string(row.runs), row.best_field, row.median_field, row.last_field,
                                 relative_text(row.relative)};
    for (int i = 0; i < 5; ++i) text += "  " + right(cells[i], widths[i]);
    if (bar_width > 0) text += "  " + relative_bar(row.relative, bar_width);
    text += '\n';
  }
  return text;
}

std::string csv_report(const std::vector<environment_row>& rows) {
  std::string text = "environment,runs,best,median,last,relative\r\n";
  for (const environment_row& row : rows)
    text += csv_field(terminal_text(row.name)) + ',' + std::to_string(row.runs) + ',' + row.best_field + ',' + row.median_field + ',' +
            row.last_field + ',' + relative_text(row.relative) + "\r\n";
  return text;
}

std::string markdown_report(const std::vector<environment_row>& rows) {
  std::string text = "| environment | runs | best | median | last | relative |\n|---|---:|---:|---:|---:|---:|\n";
  for (const environment_row& row : rows)
    text += "| " + markdown_cell(row.name) + " | " + std::to_string(row.runs) + " | " + row.best_field + " | " +
            row.median_field + " | " + row.last_field + " | " + relative_text(row.relative) + " |\n";
  return text;
}

std::string svg_chart(const std::vector<environment_row>& rows) {
  const double label = 370, bar_area = 420, value_area = 110, row_height = 30, top = 56;
  const double width = label + bar_area + value_area + 20;
  const double height = top + row_height * static_cast<double>(rows.size()) + 36;
  const double best = rows.empty() ? 1 : rows.front().best;
  auto scaled = [&](double v) { return best > 0 ? std::clamp(v / best, 0.0, 1.0) * bar_area : 0.0; };

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
         "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  svg += "<title>Corvane benchmark values by environment</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"10\" y=\"24\" font-size=\"16\" font-weight=\"bold\" fill=\"#111111\">Corvane benchmark values</text>\n";
  svg += "<text x=\"10\" y=\"42\" font-size=\"11\" fill=\"#444444\">bar: best value; mark: median; larger is faster</text>\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const environment_row& row = rows[i];
    const double y = top + row_height * static_cast<double>(i);
    const double bar = scaled(row.best), median = label + scaled(row.median);
    svg += "<g>\n";
    svg += "<title>" + xml_text(row.name) + ": best " + row.best_field + ", median " + row.median_field + ", last " +
           row.last_field + ", " + std::to_string(row.runs) + " runs</title>\n";
    svg += "<text x=\"" + number(label - 8) + "\" y=\"" + number(y + 19) +
           "\" font-size=\"12\" text-anchor=\"end\" fill=\"#111111\">" + xml_text(row.name) + "</text>\n";
    svg += "<rect x=\"" + number(label) + "\" y=\"" + number(y + 5) + "\" width=\"" + number(std::max(bar, 1.0)) +
           "\" height=\"20\" fill=\"#3b6ea8\" stroke=\"#1f3f66\" stroke-width=\"1\"/>\n";
    svg += "<line x1=\"" + number(median) + "\" y1=\"" + number(y + 2) + "\" x2=\"" + number(median) + "\" y2=\"" +
           number(y + 28) + "\" stroke=\"#d9822b\" stroke-width=\"3\"/>\n";
    svg += "<text x=\"" + number(label + bar + 6) + "\" y=\"" + number(y + 19) + "\" font-size=\"12\" fill=\"#111111\">" +
           row.best_field + "</text>\n";
    svg += "</g>\n";
  }
  svg += "<line x1=\"" + number(label) + "\" y1=\"" + number(top) + "\" x2=\"" + number(label) + "\" y2=\"" +
         number(top + row_height * static_cast<double>(rows.size())) + "\" stroke=\"#111111\" stroke-width=\"1\"/>\n";
  svg += "</svg>\n";
  return svg;
}

std::string no_results_line(const std::vector<std::string>& files) {
  std::string names;
  for (std::size_t i = 0; i < files.size(); ++i) names += (i ? ", " : "") + files[i];
  return "No benchmark results in " + names + ".";
}

}  // namespace corvane
