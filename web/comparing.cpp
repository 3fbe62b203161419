// The entry points of the page's comparison: histories opened in the page
// are read back and summed up by the report's own code, which writes the
// table, the CSV and the chart that `corvane --report` writes.  A
// comparison has a Worker of its own, so that the page shows it in pieces,
// the best rows first, and a comparison too large for the module's memory
// ends only that Worker's module.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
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
std::vector<environment_row> rows;  // of the last report, for its pieces and its downloads

// Rows as the table shows them: a row of fields under the CSV's columns for
// each environment.
std::string json_rows(std::vector<environment_row>::const_iterator from, std::vector<environment_row>::const_iterator to) {
  std::string json = "[";
  for (auto row = from; row != to; ++row) json += (json.size() > 1 ? "," : "") + web::json_strings(shown_fields(*row));
  return json + "]";
}

void take(void* context, const result_line& line) { static_cast<history_summary*>(context)->add(line); }

}  // namespace

// Memory the module cannot have ends the call under way with the report's
// own words, as a script's exception; what the module held is then in no
// state to go on, so the page ends the comparison's Worker.
EM_JS(void, corvane_throw_out_of_memory, (const char* text, std::uint32_t size), {
  const error = new Error(new TextDecoder().decode(HEAPU8.subarray(text, text + size)));
  error.name = 'OutOfMemory';
  throw error;
});

namespace {

void out_of_memory() {
  corvane_throw_out_of_memory(report_memory_refusal.data(), static_cast<std::uint32_t>(report_memory_refusal.size()));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_report_begin() {
  std::set_new_handler(out_of_memory);
  summary = std::make_unique<history_summary>();
  reader.reset();
  files.clear();
  rows.clear();
  rows.shrink_to_fit();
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

// The report of the histories added since corvane_report_begin, kept for
// its pieces and downloads: its results, its environments and the table's
// columns; or the line for histories without a result.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_report_end() {
  if (!summary) corvane_report_begin();
  web::reply answer;
  answer.number("results", static_cast<double>(summary->results()));
  if (summary->results() == 0) {
    answer.text("none", no_results_line(files));
  } else {
    rows = summary->rows();
    answer.number("environments", static_cast<double>(rows.size())).raw("columns", web::json_strings(csv_columns()));
  }
  summary.reset();
  return answer.hand_over();
}

// A piece of the last report for the page to show: its rows `from` up to
// `to`, and the console table and the chart of its first `to` rows in both
// of the chart's forms, the best of each kind first, as the report orders
// them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_report_rows(std::uint32_t from, std::uint32_t to) {
  const auto end = rows.begin() + std::min<std::size_t>(to, rows.size());
  const auto begin = rows.begin() + std::min<std::size_t>(from, end - rows.begin());
  const std::vector<environment_row> shown(rows.begin(), end);
  return web::reply()
      .raw("rows", json_rows(begin, end))
      .text("table", report_table(shown, 0))
      .text("chart", svg_chart(shown))
      .text("narrowChart", svg_chart(shown, chart_form::narrow))
      .hand_over();
}

// The whole last report as its downloads have it: the CSV, or the chart.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_report_csv() { return web::hand_over(csv_report(rows)); }

extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_report_chart() { return web::hand_over(svg_chart(rows)); }
