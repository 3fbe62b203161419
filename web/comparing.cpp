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
std::unique_ptr<result_line_reader> reader;  // of the history being added
std::vector<std::string> files;

// Fields as a JSON array of strings.
std::string json_array(const std::vector<std::string>& fields) {
  std::string json = "[";
  for (const std::string& field : fields) json += (json.size() > 1 ? "," : "") + web::json_string(field);
  return json + "]";
}

// The table as data: a row of the CSV's fields for each environment.
std::string json_rows(const std::vector<environment_row>& rows) {
  std::string json = "[";
  for (const environment_row& row : rows) json += (json.size() > 1 ? "," : "") + json_array(csv_fields(row));
  return json + "]";
}

void take(void* context, const result_line& line) { static_cast<history_summary*>(context)->add(line); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_report_begin() {
  summary = std::make_unique<history_summary>();
  reader.reset();
  files.clear();
}

// The start of one history, in any form the report reads; its bytes follow
// block by block, so that a large history needs no room of its size.
extern "C" EMSCRIPTEN_KEEPALIVE void corvane_report_add(const char* name) {
  if (!summary) corvane_report_begin();
  files.emplace_back(name);
  reader = std::make_unique<result_line_reader>(take, summary.get());
}

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_report_feed(const char* bytes, std::uint32_t size) {
  if (reader) reader->feed(std::string_view(bytes, size));
}

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_report_finish_file() {
  if (reader) reader->finish();
  reader.reset();
}

// The report of the histories added since corvane_report_begin: the table as
// the console shows it in a pipe, as data (its columns and rows) and as CSV
// for the download, and the SVG chart; or the line for histories without a
// result.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_report_end() {
  if (!summary) corvane_report_begin();
  web::reply answer;
  answer.number("results", static_cast<double>(summary->results()));
  if (summary->results() == 0) {
    answer.text("none", no_results_line(files));
  } else {
    const std::vector<environment_row> rows = summary->rows();
    answer.text("table", report_table(rows, 0))
        .raw("columns", json_array(csv_columns()))
        .raw("rows", json_rows(rows))
        .text("csv", csv_report(rows))
        .text("chart", svg_chart(rows));
  }
  summary.reset();
  return answer.hand_over();
}
