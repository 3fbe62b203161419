#include "report/report_command.hpp"

#include <cstdlib>
#include <new>

#include "history/history_file.hpp"
#include "history/result_lines.hpp"
#include "history/writable_file.hpp"
#include "report/report_text.hpp"
#include "report/summary.hpp"
#include "system/one_file.hpp"
#include "system/system.hpp"
#include "text/console.hpp"
#include "text/one_file_text.hpp"

namespace corvane {
namespace {

void take(void* summary, const result_line& line) { static_cast<history_summary*>(summary)->add(line); }

// Histories may be one file: a history given twice is only counted twice.
constexpr int histories_may_share = 1;

// The refusal when files[later] is one with an earlier file: a standard
// stream that is one of the files gets nothing more, so that it stays as it was.
failure one_file_refusal(status code, const std::vector<system::named_file>& files, std::size_t earlier,
                         std::size_t later) {
  for (const system::stream s : system::streams_sharing(files)) keep_off(s);
  return refusal(code, one_file_line(files[earlier], files[later]));
}

// Adds one history to the summary, or is refused when it cannot be read or
// is one file with a file before it; `files` gains it.  Only a regular file
// is read: a device or a FIFO may never end.
expected<void> read_history(const std::string& path, history_summary& summary,
                            std::vector<system::named_file>& files) {
  auto refused = [&](const std::string& reason) {
    return refusal(status_open_history, "cannot read '" + path + "': " + reason);
  };
  const auto file = system::open_for_reading(path.c_str());
  if (!file) return refused(file.error().reason);
  const auto identity = system::regular_file_identity(*file);
  if (!identity) return refused("it is not a regular file");
  files.push_back({path, identity, histories_may_share});
  if (const auto shared = system::first_shared_file(files))
    return one_file_refusal(status_open_history, files, shared->first, shared->second);
  result_line_reader reader(take, &summary);
  if (auto read = system::read_to_end(*file, [&](std::string_view bytes) { reader.feed(bytes); }); !read)
    return refused(read.error().reason);
  reader.finish();
  return {};
}

// Writes the chart, a regular file that is none of `read` (the histories
// and the standard streams), or is refused before a byte is written.
expected<void> write_chart(const std::string& path, const std::string& svg, std::vector<system::named_file> read) {
  auto refused = [&](const std::string& reason) {
    return refusal(status_write_error, "cannot write '" + path + "': " + reason);
  };
  auto chart = writable_file::open_record(path.c_str());
  if (!chart) return refused(chart.error().reason);
  const auto identity = system::regular_file_identity(chart->file());
  if (!identity) return refused("it is not a regular file");
  read.push_back({path, identity});
  if (const auto shared = system::first_shared_file(read))
    return one_file_refusal(status_write_error, read, shared->first, shared->second);
  auto written = chart->make_empty();
  if (written) written = chart->write_all(svg);
  if (!written) return refused(written.error().reason);
  return {};
}

expected<void> report(const report_request& request) {
  const std::vector<std::string> files =
      request.files.empty() ? std::vector<std::string>{history_file_name} : request.files;
  history_summary summary;
  std::vector<system::named_file> read = system::standard_streams();
  for (const std::string& path : files)
    if (auto added = read_history(path, summary, read); !added) return added;
  if (summary.results() == 0) {
    console_line(no_results_line(files));
    return {};
  }
  const std::vector<environment_row> rows = summary.rows();
  if (!request.chart.empty())
    if (auto written = write_chart(request.chart, svg_chart(rows), read); !written) return written;
  switch (request.format) {
    case report_request::csv: console_text(csv_report(rows)); break;
    case report_request::markdown: console_text(markdown_report(rows)); break;
    case report_request::table:
      console_text(report_table(
          rows, system::is_terminal(system::stream::output) ? table_columns(system::terminal_columns(system::stream::output), std::getenv("COLUMNS")) : 0));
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
    return refusal(status_history_io, std::string(report_memory_refusal));
  }
}

}  // namespace corvane
