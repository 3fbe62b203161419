#include "report/report_svg.hpp"

#include <algorithm>

#include "report/report_rows.hpp"
#include "text/general_real_field.hpp"
#include "text/xml_text.hpp"

namespace corvane {
namespace {

std::string number(double v) { return field_text(v, field_form{1}); }

std::string runs_text(std::int64_t runs) { return std::to_string(runs) + (runs == 1 ? " run" : " runs"); }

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
  for (const auto& [a, b] : close_neighbours(section_rows)) {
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
  chart_body body;
  for (const report_section& section : report_sections(rows)) add_panel(body, section.rows, section.heading);
  const double width = chart_label + chart_bar_area + chart_value_area + 20;
  return svg_start(width, body.y + 12) + body.svg + "</svg>\n";
}

}  // namespace corvane
