#include "report/report_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "history/line_layout.hpp"
#include "report/display_width.hpp"
#include "text/terminal_text.hpp"

namespace corvane {
namespace {

constexpr const char* single_heading = "Single runs";
constexpr const char* rate_heading = "Rate runs (copies at once)";

struct sections {
  std::vector<environment_row> single, rate;
};

sections split(const std::vector<environment_row>& rows) {
  sections s;
  for (const environment_row& row : rows) (row.rate ? s.rate : s.single).push_back(row);
  return s;
}

// A figure in fixed decimals while it is short enough to read so, else in
// the exponent form of a large value.
std::string short_figure(double v, int decimals) {
  if (std::fabs(v) < 1e7) return field_text(v, field_form{static_cast<std::int8_t>(decimals)});
  return field_text(v, field_form{-7});
}

std::string runs_text(std::int64_t runs) { return std::to_string(runs) + (runs == 1 ? " run" : " runs"); }

std::string per_copy_text(std::optional<double> v) { return v ? field_text(*v, form_for(*v, 7)) : ""; }

std::string vs_one_copy_text(std::optional<double> v) { return v ? "\u00D7" + short_figure(*v, 2) : ""; }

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

// Text that Markdown shows as it stands: every character that starts or
// ends inline markup (emphasis, strikethrough, code, links and images, raw
// HTML, entities, a cell's end, the '$' of a formula) gets a backslash, and so do the ':' of a
// URL and the '.' after "www" that would make an autolink.  An address is
// found after the escapes are gone, so an empty comment, which shows as
// nothing, parts its '@' from the domain, and the "GH" of "GH-123" from
// its number.  At the start of a line the marks
// of a block (a heading, a list, a quote) get a backslash too.
std::string markdown_text(std::string_view raw, bool line_start) {
  const std::string text = terminal_text(raw);
  std::string out;
  std::size_t i = 0;
  if (line_start) {
    const std::size_t digits = text.find_first_not_of("0123456789");
    if (digits != std::string::npos && digits > 0 && (text[digits] == '.' || text[digits] == ')')) {
      out = text.substr(0, digits) + '\\' + text[digits];
      i = digits + 1;
    } else if (!text.empty() && std::string_view("-+=").find(text[0]) != std::string_view::npos) {
      out = {'\\', text[0]};
      i = 1;
    }
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    const bool www = c == '.' && i >= 3 && (text[i - 3] | 0x20) == 'w' && (text[i - 2] | 0x20) == 'w' &&
                     (text[i - 1] | 0x20) == 'w';
    if (www || std::string_view("\\`*_[]()!~<>&|#:$").find(c) != std::string_view::npos) out += '\\';
    // "GH-123" links to an issue on a common host: an empty comment parts it.
    const bool reference = c == '-' && i >= 2 && (text[i - 2] | 0x20) == 'g' && (text[i - 1] | 0x20) == 'h' &&
                           i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
    if (reference) out += "<!---->";
    out += c;
    if (c == '@') out += "<!---->";
  }
  return out;
}

std::string markdown_cell(std::string_view text) {
  const std::string cell = markdown_text(text, false);
  return cell.empty() ? " " : cell;
}

// Text for XML: valid UTF-8 without controls (terminal_text), in which the
// two code points that XML leaves out, U+FFFE and U+FFFF, stand as U+FFFD
// too, and the markup characters as references.
std::string xml_text(std::string_view text) {
  const std::string shown = terminal_text(text);
  std::string escaped;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char c = shown[i];
    if (c == '\xEF' && i + 2 < shown.size() && shown[i + 1] == '\xBF' && (shown[i + 2] == '\xBE' || shown[i + 2] == '\xBF')) {
      escaped += "\xEF\xBF\xBD";
      i += 2;
      continue;
    }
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

std::string number(double v) { return field_text(v, field_form{1}); }

// The neighbours that the notes name, best first.
std::vector<std::pair<const environment_row*, const environment_row*>> close_pairs(
    const std::vector<environment_row>& section) {
  std::vector<std::pair<const environment_row*, const environment_row*>> pairs;
  for (std::size_t i = 1; i < section.size(); ++i) {
    const environment_row &a = section[i - 1], &b = section[i];
    // In halves, so that no difference overflows.
    const double apart = a.best / 2 - b.best / 2;
    const double range = std::max(a.best / 2 - a.worst / 2, b.best / 2 - b.worst / 2);
    if (apart < range) pairs.emplace_back(&a, &b);
  }
  return pairs;
}

std::string spread_note(const std::string& a, const std::string& b) {
  return a + " and " + b + " differ by less than their spread.";
}

}  // namespace

std::string relative_text(std::optional<double> relative) { return relative ? short_figure(*relative, 3) : ""; }

std::string spread_text(std::optional<double> spread) { return spread ? short_figure(*spread, 2) + "%" : ""; }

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
    form = field_form{static_cast<std::int8_t>(7 + exponent)};
  }
  std::string text = field_text(*figure, form);
  // Trailing zeros say nothing of a figure's precision here.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string relative_bar(std::optional<double> relative, int width) {
  static const char* const eighths[] = {"", "\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"};
  if (!relative) return "";
  const long total = std::lround(std::clamp(*relative, 0.0, 1.0) * width * 8);
  std::string bar;
  for (long full = 0; full < total / 8; ++full) bar += "\u2588";
  return bar + eighths[total % 8];
}

std::vector<std::string> spread_notes(const std::vector<environment_row>& section) {
  std::vector<std::string> notes;
  for (const auto& [a, b] : close_pairs(section)) notes.push_back(spread_note(a->name, b->name));
  return notes;
}

namespace {

// The widest name column: as many columns as a history's name field has units.
constexpr std::size_t widest_name_column = name_width;

// A name as the table shows it: by the terminal rule, without a tab, and a
// name wider than the column (wide characters take two) cut with an ellipsis.
std::string table_name(std::string_view name) {
  const std::string shown = table_cell_text(name);
  if (display_width(shown) <= widest_name_column) return shown;
  return std::string(cut_to_width(shown, widest_name_column - 1)) + "\u2026";
}

}  // namespace

std::string report_table(const std::vector<environment_row>& rows, int columns) {
  const sections s = split(rows);
  // As wide as the longest name, so that short names leave room for the bars.
  std::size_t name_width = std::string_view("environment").size();
  for (const environment_row& row : rows) name_width = std::max(name_width, display_width(table_name(row.name)));
  const char* headings[] = {"runs", "best", "median", "last", "spread", "relative", "per copy", "vs one copy"};
  constexpr int shared = 6, all = 8;
  std::size_t widths[all];
  for (int i = 0; i < all; ++i) widths[i] = std::string_view(headings[i]).size();
  auto cells_of = [](const environment_row& row) {
    return std::vector<std::string>{std::to_string(row.runs),   row.best_field,
                                    row.median_field,           row.last_field,
                                    spread_text(row.spread),    relative_text(row.relative),
                                    per_copy_text(row.per_copy), vs_one_copy_text(row.vs_one_copy)};
  };
  for (const environment_row& row : rows) {
    const std::vector<std::string> cells = cells_of(row);
    for (int i = 0; i < all; ++i) widths[i] = std::max(widths[i], display_width(cells[static_cast<std::size_t>(i)]));
  }

  std::string text;
  auto section = [&](const std::vector<environment_row>& section_rows, const char* heading, int kinds_columns) {
    if (section_rows.empty()) return;
    std::vector<int> shown;
    for (int i = 0; i < kinds_columns; ++i) shown.push_back(i);
    std::size_t used = name_width;
    for (const int i : shown) used += 2 + widths[i];
    // A terminal too narrow for the section gets the last value, then the
    // median, then the spread left out, until a column is left at its end.
    for (const int dropped : {3, 2, 4}) {
      if (columns <= 0 || used < static_cast<std::size_t>(columns)) break;
      shown.erase(std::find(shown.begin(), shown.end(), dropped));
      used -= 2 + widths[dropped];
    }
    const int bar_width = columns > 0 ? std::max(0, columns - static_cast<int>(used) - 3) : 0;
    if (!text.empty()) text += '\n';
    text += std::string(heading) + '\n';
    text += left("environment", name_width);
    for (const int i : shown) text += "  " + right(headings[i], widths[i]);
    text += '\n';
    for (const environment_row& row : section_rows) {
      text += left(table_name(row.name), name_width);
      const std::vector<std::string> cells = cells_of(row);
      for (const int i : shown) text += "  " + right(cells[static_cast<std::size_t>(i)], widths[i]);
      if (bar_width > 0 && row.relative) text += "  " + relative_bar(row.relative, bar_width);
      text += '\n';
    }
    for (const auto& [a, b] : close_pairs(section_rows))
      text += spread_note(table_cell_text(a->name), table_cell_text(b->name)) + '\n';
  };
  section(s.single, single_heading, shared);
  section(s.rate, rate_heading, all);
  return text;
}

int table_columns(int terminal, const char* columns_variable) {
  if (terminal > 0) return terminal;
  const std::string_view text = columns_variable ? columns_variable : "";
  int columns = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
  return error == std::errc() && end == text.data() + text.size() && columns >= 1 && columns <= 10000 ? columns : 80;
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

std::string csv_report(const std::vector<environment_row>& rows) {
  const auto record = [](const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : ",") + csv_field(field);
    return line + "\r\n";
  };
  std::string text = record(csv_columns());
  for (const environment_row& row : rows) {
    std::vector<std::string> fields = csv_fields(row);
    fields.front() = csv_text(std::move(fields.front()));
    text += record(fields);
  }
  return text;
}

std::string markdown_report(const std::vector<environment_row>& rows) {
  const sections s = split(rows);
  std::string text;
  auto section = [&](const std::vector<environment_row>& section_rows, const char* heading, bool rate) {
    if (section_rows.empty()) return;
    if (!text.empty()) text += '\n';
    text += std::string("**") + heading + "**\n\n";
    text += rate ? "| environment | runs | best | median | last | spread | relative | per copy | vs one copy |\n"
                   "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n"
                 : "| environment | runs | best | median | last | spread | relative |\n"
                   "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const environment_row& row : section_rows) {
      text += "| " + markdown_cell(row.name) + " | " + std::to_string(row.runs) + " | " + row.best_field + " | " +
              row.median_field + " | " + row.last_field + " | " + spread_text(row.spread) + " | " +
              relative_text(row.relative) + " |";
      if (rate) text += " " + per_copy_text(row.per_copy) + " | " + vs_one_copy_text(row.vs_one_copy) + " |";
      text += '\n';
    }
    for (const auto& [a, b] : close_pairs(section_rows))
      text += '\n' + spread_note(markdown_text(a->name, true), markdown_text(b->name, false)) + '\n';
  };
  section(s.single, single_heading, false);
  section(s.rate, rate_heading, true);
  return text;
}

namespace {

// The chart's measures: the names' column, the bars' area and the values'
// column across; a row, a panel's heading and a note down.
constexpr double chart_label = 370, chart_bar_area = 420, chart_value_area = 110;
constexpr double chart_row_height = 30, chart_heading_height = 30, chart_note_height = 18;

// A panel's own scale: the best of its kind fills the bar area.
struct bar_scale {
  double best;
  double operator()(double v) const { return best > 0 ? std::clamp(v / best, 0.0, 1.0) * chart_bar_area : 0.0; }
};

std::string svg_row_title(const environment_row& row) {
  return "<title>" + xml_text(row.name) + ": best " + row.best_field + ", median " + row.median_field + ", last " +
         row.last_field + ", smallest " + row.worst_field + (row.spread ? ", spread " + spread_text(row.spread) : "") +
         ", " + runs_text(row.runs) + "</title>\n";
}

// One environment's row, its top at y: the name, the bar of its best value
// and the value.
std::string svg_row(const environment_row& row, double y, const bar_scale& scaled) {
  const double label = chart_label;
  const double bar = scaled(row.best), median = label + scaled(row.median);
  const double low = label + scaled(row.worst), high = label + bar, middle = y + 15;
  std::string text = "<g>\n" + svg_row_title(row);
  text += "<text x=\"" + number(label - 8) + "\" y=\"" + number(y + 19) +
          "\" font-size=\"12\" text-anchor=\"end\" fill=\"#111111\">" + xml_text(row.name) + "</text>\n";
  text += "<rect x=\"" + number(label) + "\" y=\"" + number(y + 5) + "\" width=\"" + number(std::max(bar, 1.0)) +
          "\" height=\"20\" fill=\"#8fb3dc\" stroke=\"#1f3f66\" stroke-width=\"1\"/>\n";
  // The median within the bar, and over it the whisker from the smallest
  // to the best value, its caps standing out of the bar so that even a
  // narrow spread shows.
  text += "<line x1=\"" + number(median) + "\" y1=\"" + number(y + 5) + "\" x2=\"" + number(median) + "\" y2=\"" +
          number(y + 25) + "\" stroke=\"#d9822b\" stroke-width=\"3\"/>\n";
  text += "<path d=\"M" + number(low) + " " + number(middle) + "H" + number(high) + "M" + number(low) + " " +
          number(y + 1) + "V" + number(y + 29) + "M" + number(high) + " " + number(y + 1) + "V" + number(y + 29) +
          "\" stroke=\"#111111\" stroke-width=\"1.5\" fill=\"none\"/>\n";
  text += "<text x=\"" + number(label + bar + 6) + "\" y=\"" + number(y + 19) +
          "\" font-size=\"12\" fill=\"#111111\">" + row.best_field + "</text>\n";
  return text + "</g>\n";
}

// The chart below its heading, drawn part by part from the top down.
struct chart_body {
  std::string svg;
  double y = 62;  // where the next part starts
};

// A panel of one kind of environment: its heading, its rows on its own
// scale with the axis beside them, and the notes on close values.
void add_panel(chart_body& body, const std::vector<environment_row>& section_rows, const char* heading) {
  if (section_rows.empty()) return;
  const bar_scale scaled{section_rows.front().best};
  body.svg += "<text x=\"10\" y=\"" + number(body.y + 18) +
              "\" font-size=\"14\" font-weight=\"bold\" fill=\"#111111\">" + heading + "</text>\n";
  body.y += chart_heading_height;
  const double top = body.y;
  for (const environment_row& row : section_rows) {
    body.svg += svg_row(row, body.y, scaled);
    body.y += chart_row_height;
  }
  body.svg += "<line x1=\"" + number(chart_label) + "\" y1=\"" + number(top) + "\" x2=\"" + number(chart_label) +
              "\" y2=\"" + number(body.y) + "\" stroke=\"#111111\" stroke-width=\"1\"/>\n";
  for (const auto& [a, b] : close_pairs(section_rows)) {
    body.svg += "<text x=\"10\" y=\"" + number(body.y + 13) + "\" font-size=\"11\" fill=\"#444444\">" +
                spread_note(xml_text(a->name), xml_text(b->name)) + "</text>\n";
    body.y += chart_note_height;
  }
  body.y += 12;
}

// The document's start: its size, its title, the white ground and the
// chart's heading with the key.
std::string svg_start(double width, double height) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" + number(height) +
         "\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  svg += "<title>Corvane benchmark values by environment</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"10\" y=\"24\" font-size=\"16\" font-weight=\"bold\" fill=\"#111111\">Corvane benchmark values</text>\n";
  svg += "<text x=\"10\" y=\"42\" font-size=\"11\" fill=\"#444444\">bar: best value; thin line: smallest to best value; "
         "orange mark: median; larger is faster; each panel on its own scale</text>\n";
  return svg;
}

}  // namespace

std::string svg_chart(const std::vector<environment_row>& rows) {
  const sections s = split(rows);
  chart_body body;
  add_panel(body, s.single, single_heading);
  add_panel(body, s.rate, rate_heading);
  const double width = chart_label + chart_bar_area + chart_value_area + 20;
  return svg_start(width, body.y + 12) + body.svg + "</svg>\n";
}

std::string no_results_line(const std::vector<std::string>& files) {
  std::string names;
  for (std::size_t i = 0; i < files.size(); ++i) names += (i ? ", " : "") + terminal_text(files[i]);
  return "No benchmark results in " + names + ".";
}

}  // namespace corvane
