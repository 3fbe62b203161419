#include "report/report_svg.hpp"

#include <algorithm>
#include <string_view>

#include "report/drawn_width.hpp"
#include "report/report_rows.hpp"
#include "text/general_real_field.hpp"
#include "text/terminal_text.hpp"
#include "text/xml_text.hpp"

namespace corvane {
namespace {

std::string number(double v) { return field_text(v, field_form{1}); }

std::string runs_text(std::int64_t runs) { return std::to_string(runs) + (runs == 1 ? " run" : " runs"); }

// A row's bar, a panel's heading and a note down; a line of a name and of
// a wrapped note or key.
constexpr double chart_row_height = 30, chart_heading_height = 30, chart_note_height = 18;
constexpr double name_line_height = 15, small_line_height = 14;

// The measures across of one form of the chart.  The wide form has the
// names in a column of their own beside the bars; the narrow one, for a
// phone's width at 12 and 11 px, each name on its own lines above its bar
// and the key and the notes wrapped at blanks, each line measured.
struct chart_layout {
  double width;
  double bar_left;  // the bars' zero
  double bar_area;
  bool names_above;
  double line_width;  // of a wrapped line, from x 10; 0 where lines are not wrapped
};

// The wide form: names' column 370, bars 420, values 110 and a margin.
constexpr chart_layout wide_layout{920, 370, 420, false, 0};
// The narrow form fits a 320 px screen beside a scroll bar and the page's
// margins, and leaves 110 px right of the full bar for the widest value;
// its lines keep a margin of 10 px on either side.
constexpr chart_layout narrow_layout{280, 10, 160, true, 260};
constexpr double name_font_size = 12, small_font_size = 11;

// A panel's own scale: the best of its kind fills the bar area.
struct bar_scale {
  double best, area;
  double operator()(double v) const { return best > 0 ? std::clamp(v / best, 0.0, 1.0) * area : 0.0; }
};

// Text on lines of at most `em` drawn, broken at a blank where the line
// has one, else between characters; each line as XML text.
std::vector<std::string> wrapped(std::string_view raw, double em) {
  const std::string clean = terminal_text(raw);
  std::string_view text = clean;
  std::vector<std::string> lines;
  while (drawn_width(text) > em) {
    std::size_t cut = cut_to_drawn_width(text, em).size();
    if (cut == 0) break;
    if (text[cut] != ' ') {
      const std::size_t blank = text.substr(0, cut).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) cut = blank;
    }
    lines.push_back(xml_text(text.substr(0, cut)));
    text.remove_prefix(cut);
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  }
  lines.push_back(xml_text(text));
  return lines;
}

std::string svg_row_title(const environment_row& row) {
  return "<title>" + xml_text(row.name) + ": best " + row.best_field + ", median " + row.median_field + ", last " +
         row.last_field + ", smallest " + row.worst_field + (row.spread ? ", spread " + spread_text(row.spread) : "") +
         ", " + runs_text(row.runs) + "</title>\n";
}

// The name of a row whose top is at y: beside its bar, or on lines above
// it, where the bar's own top is then moved down to.
std::string svg_name(const environment_row& row, double& y, const chart_layout& layout) {
  if (!layout.names_above)
    return "<text x=\"" + number(layout.bar_left - 8) + "\" y=\"" + number(y + 19) +
           "\" font-size=\"12\" text-anchor=\"end\" fill=\"#111111\">" + xml_text(row.name) + "</text>\n";
  std::string text;
  for (const std::string& line : wrapped(row.name, layout.line_width / name_font_size)) {
    text += "<text x=\"" + number(layout.bar_left) + "\" y=\"" + number(y + 12) +
            "\" font-size=\"12\" fill=\"#111111\">" + line + "</text>\n";
    y += name_line_height;
  }
  // The axis, a row at a time, as the names stand between the bars.
  return text + "<line x1=\"" + number(layout.bar_left) + "\" y1=\"" + number(y) + "\" x2=\"" +
         number(layout.bar_left) + "\" y2=\"" + number(y + chart_row_height) + "\" stroke=\"#111111\" stroke-width=\"1\"/>\n";
}

// One environment's row, its top at y, which moves to its end: the name,
// the bar of its best value and the value.
std::string svg_row(const environment_row& row, double& y, const bar_scale& scaled, const chart_layout& layout) {
  const double label = layout.bar_left;
  std::string text = "<g>\n" + svg_row_title(row) + svg_name(row, y, layout);
  const double bar = scaled(row.best), median = label + scaled(row.median);
  const double low = label + scaled(row.worst), high = label + bar, middle = y + 15;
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
  y += chart_row_height;
  return text + "</g>\n";
}

// The chart below its heading, drawn part by part from the top down.
struct chart_body {
  const chart_layout& layout;
  double y;  // where the next part starts
  std::string svg;
};

// A panel of one kind of environment: its heading, its rows on its own
// scale with the axis beside them, and the notes on close values.
void add_panel(chart_body& body, const std::vector<environment_row>& section_rows, const char* heading) {
  if (section_rows.empty()) return;
  const chart_layout& layout = body.layout;
  const bar_scale scaled{section_rows.front().best, layout.bar_area};
  body.svg += "<text x=\"10\" y=\"" + number(body.y + 18) +
              "\" font-size=\"14\" font-weight=\"bold\" fill=\"#111111\">" + heading + "</text>\n";
  body.y += chart_heading_height;
  const double top = body.y;
  for (const environment_row& row : section_rows) body.svg += svg_row(row, body.y, scaled, layout);
  if (!layout.names_above)
    body.svg += "<line x1=\"" + number(layout.bar_left) + "\" y1=\"" + number(top) + "\" x2=\"" +
                number(layout.bar_left) + "\" y2=\"" + number(body.y) + "\" stroke=\"#111111\" stroke-width=\"1\"/>\n";
  for (const auto& [a, b] : close_neighbours(section_rows)) {
    const std::vector<std::string> lines = layout.line_width
                                               ? wrapped(spread_note(a->name, b->name), layout.line_width / small_font_size)
                                               : std::vector{spread_note(xml_text(a->name), xml_text(b->name))};
    for (const std::string& line : lines) {
      body.svg += "<text x=\"10\" y=\"" + number(body.y + 13) + "\" font-size=\"11\" fill=\"#444444\">" + line +
                  "</text>\n";
      body.y += small_line_height;
    }
    body.y += chart_note_height - small_line_height;
  }
  body.y += 12;
}

// The chart's key: what its marks mean.
constexpr std::string_view chart_key =
    "bar: best value; thin line: smallest to best value; orange mark: median; larger is faster; each panel on its "
    "own scale";

// The document's start: its size, its title, the white ground and the
// chart's heading with the key, a line to each of `key`.
std::string svg_start(const chart_layout& layout, double height, const std::vector<std::string>& key) {
  const std::string width = number(layout.width);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + number(height) +
         "\" viewBox=\"0 0 " + width + " " + number(height) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  svg += "<title>Corvane benchmark values by environment</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += "<text x=\"10\" y=\"24\" font-size=\"16\" font-weight=\"bold\" fill=\"#111111\">Corvane benchmark values</text>\n";
  int y = 42;  // whole pixels, as the heading's
  for (const std::string& line : key) {
    svg += "<text x=\"10\" y=\"" + std::to_string(y) + "\" font-size=\"11\" fill=\"#444444\">" + line + "</text>\n";
    y += static_cast<int>(small_line_height);
  }
  return svg;
}

}  // namespace

std::string svg_chart(const std::vector<environment_row>& rows, chart_form form) {
  const chart_layout& layout = form == chart_form::narrow ? narrow_layout : wide_layout;
  const std::vector<std::string> key =
      layout.line_width ? wrapped(chart_key, layout.line_width / small_font_size) : std::vector{std::string(chart_key)};
  chart_body body{layout, 62 + small_line_height * static_cast<double>(key.size() - 1), {}};
  for (const report_section& section : report_sections(rows)) add_panel(body, section.rows, section.heading);
  return svg_start(layout, body.y + 12, key) + body.svg + "</svg>\n";
}

}  // namespace corvane
