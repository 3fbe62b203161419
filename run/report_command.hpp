// `corvane --report`: the histories read back, their results grouped by
// environment, and the comparison written as a table, CSV or Markdown, with
// an SVG chart beside it when asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "status/expected.hpp"

namespace corvane {

struct report_request {
  std::vector<std::string> files;  // in the order given; the history file when none is
  enum format { table, csv, markdown } format = table;
  std::string chart;  // the SVG file to write, or none
  std::string link;   // the page's address for a link of the results instead, or none
  bool operator==(const report_request&) const = default;
};

// Writes the report.  Refused with 1002 when a history cannot be read
// (nothing is written then), with 912 when the histories need more memory
// than there is, with 903 when the chart cannot be written, with 970 when a
// link is asked for and no environment's results fit one.
expected<void> run_report(const report_request& request);

}  // namespace corvane
