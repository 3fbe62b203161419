#include "report/report_command.hpp"

#include <cstdlib>
#include <new>

#include "history/history_file.hpp"
#include "history/result_lines.hpp"
#include "report/report_text.hpp"
#include "report/summary.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {
namespace {

void take(void* summary, const result_line& line) { static_cast<history_summary*>(summary)->add(line); }

// Adds one history to the summary, or is refused when it cannot be read.
expected<void> read_history(const std::string& path, history_summary& summary) {
  auto refused = [&] {
    return refusal(status_open_history, "corvane: cannot read '" + path + "': " + system::last_error());
  };
  const auto file = system::open_for_reading(path.c_str());
  if (!file) return refused();
  result_line_reader reader(take, &summary);
  if (!system::read_to_end(*file, [&](std::string_view bytes) { reader.feed(bytes); })) {
    failure unread = refused();
    system::close(*file);
    return unread;
  }
  reader.finish();
  system::close(*file);
  return {};
}

expected<void> report(const report_request& request) {
  const std::vector<std::string> files =
      request.files.empty() ? std::vector<std::string>{history_file_name} : request.files;
  history_summary summary;
  for (const std::string& path : files)
    if (auto read = read_history(path, summary); !read) return read;
  if (summary.results() == 0) {
    console_line(no_results_line(files));
    return {};
  }
  const std::vector<environment_row> rows = summary.rows();
  if (!request.chart.empty()) {
    const auto chart = system::open_record(request.chart.c_str());
    const bool written = chart && system::make_empty(*chart) && system::write_all(*chart, svg_chart(rows));
    if (!written)
      return refusal(status_write_error, "corvane: cannot write '" + request.chart + "': " + system::last_error());
    system::close(*chart);
  }
  switch (request.format) {
    case report_request::csv: console_text(csv_report(rows)); break;
    case report_request::markdown: console_text(markdown_report(rows)); break;
    case report_request::table:
      console_text(report_table(
          rows, system::is_terminal(system::stream::output) ? table_columns(system::terminal_columns(), std::getenv("COLUMNS")) : 0));
      break;
  }
  return {};
}

}  // namespace

expected<void> run_report(const report_request& request) {
  // Histories of more environments or results than the memory holds: the
  // library tells of it by std::bad_alloc, which ends here as a refusal.
  try {
    return report(request);
  } catch (const std::bad_alloc&) {
    return refusal(status_history_io, "corvane: not enough memory for the report of these histories");
  }
}

}  // namespace corvane
