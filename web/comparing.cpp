// The entry points of the page's comparison: histories opened in the page
// are read back and summed up by the report's own code, which writes the
// table, the CSV and the chart that `corvane --report` writes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>

#include "history/result_lines.hpp"
#include "report/report_text.hpp"
#include "report/summary.hpp"
#include "web/reply.hpp"

namespace {

using namespace corvane;

std::unique_ptr<history_summary> summary;
std::vector<std::string> files;

void take(void* context, const result_line& line) { static_cast<history_summary*>(context)->add(line); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_report_begin() {
  summary = std::make_unique<history_summary>();
  files.clear();
}

// One history, its bytes as the file holds them, in any form the report reads.
extern "C" EMSCRIPTEN_KEEPALIVE void corvane_report_add(const char* name, const char* bytes, std::uint32_t size) {
  if (!summary) corvane_report_begin();
  files.emplace_back(name);
  result_line_reader reader(take, summary.get());
  reader.feed(std::string_view(bytes, size));
  reader.finish();
}

// The report of the histories added since corvane_report_begin: the table as
// the console shows it in a pipe, the CSV and the SVG chart; or the line
// for histories without a result.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_report_end() {
  if (!summary) corvane_report_begin();
  web::reply answer;
  answer.number("results", static_cast<double>(summary->results()));
  if (summary->results() == 0) {
    answer.text("none", no_results_line(files));
  } else {
    const std::vector<environment_row> rows = summary->rows();
    answer.text("table", report_table(rows, 0)).text("csv", csv_report(rows)).text("chart", svg_chart(rows));
  }
  summary.reset();
  return answer.hand_over();
}
