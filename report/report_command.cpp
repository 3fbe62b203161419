#include "report/report_command.hpp"

#include "history/result_lines.hpp"
#include "report/report_text.hpp"
#include "report/summary.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {
namespace {

constexpr int status_unreadable = 1002;
constexpr int status_unwritable = 903;

void take(void* summary, const result_line& line) { static_cast<history_summary*>(summary)->add(line); }

// Adds one history to the summary; false with the reason on standard error
// when it cannot be read.
bool read_history(const std::string& path, history_summary& summary) {
  const auto file = system::open_for_reading(path.c_str());
  auto refuse = [&] {
    error_line("corvane: cannot read '" + path + "': " + system::last_error());
    return false;
  };
  if (!file) return refuse();
  result_line_reader reader(take, &summary);
  const bool read = system::read_to_end(*file, [&](std::string_view bytes) { reader.feed(bytes); });
  if (!read) refuse();
  reader.finish();
  system::close(*file);
  return read;
}

}  // namespace

int run_report(const report_request& request) {
  const std::vector<std::string> files = request.files.empty() ? std::vector<std::string>{"corvane.dat"} : request.files;
  history_summary summary;
  for (const std::string& path : files)
    if (!read_history(path, summary)) return status_unreadable;
  if (summary.results() == 0) {
    console_line(no_results_line(files));
    return 0;
  }
  const std::vector<environment_row> rows = summary.rows();
  if (!request.chart.empty()) {
    const auto chart = system::open_record(request.chart.c_str());
    const bool written = chart && system::make_empty(*chart) && system::write_all(*chart, svg_chart(rows));
    if (!written) {
      error_line("corvane: cannot write '" + request.chart + "': " + system::last_error());
      return status_unwritable;
    }
    system::close(*chart);
  }
  switch (request.format) {
    case report_request::csv: console_text(csv_report(rows)); break;
    case report_request::markdown: console_text(markdown_report(rows)); break;
    case report_request::table:
      console_text(report_table(rows, system::is_terminal(system::stream::output) ? system::terminal_columns() : 0));
      break;
  }
  return 0;
}

}  // namespace corvane
