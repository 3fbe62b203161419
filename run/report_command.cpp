#include "run/report_command.hpp"

#include <cstdlib>
#include <new>
#include <utility>

#include "files/one_file.hpp"
#include "files/one_file_text.hpp"
#include "files/reads.hpp"
#include "files/writable_file.hpp"
#include "history/history_file.hpp"
#include "history/result_lines.hpp"
#include "report/report_csv.hpp"
#include "report/report_markdown.hpp"
#include "report/report_rows.hpp"
#include "report/report_svg.hpp"
#include "report/report_table.hpp"
#include "report/share_choice.hpp"
#include "report/summary.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {
namespace {

template <class Results>
void take(void* results, const result_line& line) {
  static_cast<Results*>(results)->add(line);
}

// Histories may be one file: a history given twice is only counted twice.
constexpr int histories_may_share = 1;

// The refusal when named[later] is one with an earlier file: a standard
// stream that is one of the files gets nothing more, so that it stays as it was.
failure one_file_refusal(status code, const std::vector<files::named_file>& named, std::size_t earlier,
                         std::size_t later) {
  for (const system::stream s : files::streams_sharing(named)) keep_off(s);
  return refusal(code, files::one_file_line(named[earlier], named[later]));
}

// The files of the report so far, and their identities in order.
struct report_files {
  std::vector<files::named_file> list;
  files::one_file_set set;

  // Takes the next file: refused when it is one with a file before it.
  expected<void> add(files::named_file file, status code) {
    list.push_back(std::move(file));
    if (const auto earlier = set.add(list.back())) return one_file_refusal(code, list, *earlier, list.size() - 1);
    return {};
  }
};

// Adds one history to the summary, or is refused when it cannot be read or
// is one file with a file before it; `files` gains it.  Only a regular file
// is read: a device or a FIFO may never end.
template <class Results>
expected<void> read_history(const std::string& path, Results& summary, report_files& files) {
  auto refused = [&](const std::string& reason) {
    return refusal(status_open_history, "cannot read '" + path + "': " + reason);
  };
  const auto file = system::open_for_reading(path.c_str());
  if (!file) return refused(file.error().reason);
  const auto identity = system::regular_file_identity(*file);
  if (!identity) return refused("it is not a regular file");
  if (auto added = files.add({path, identity, histories_may_share}, status_open_history); !added) return added;
  result_line_reader reader(take<Results>, &summary);
  if (auto read = files::read_from(*file, 0, [&](std::string_view bytes) { reader.feed(bytes); }); !read)
    return refused(read.error().reason);
  reader.finish();
  return {};
}

// The histories read into `results` in their order, after the standard
// streams, each refused where it cannot be read or is one file with a file
// before it; the files read, which a chart must be none of.
template <class Results>
expected<report_files> read_histories(const std::vector<std::string>& paths, Results& results) {
  report_files read;
  for (files::named_file& stream : files::standard_streams())
    if (auto added = read.add(std::move(stream), status_open_history); !added) return std::move(added).error();
  for (const std::string& path : paths)
    if (auto added = read_history(path, results, read); !added) return std::move(added).error();
  return read;
}

// Writes the chart, a regular file that is none of `read` (the histories
// and the standard streams), or is refused before a byte is written.
expected<void> write_chart(const std::string& path, const std::string& svg, report_files& read) {
  auto refused = [&](const std::string& reason) {
    return refusal(status_write_error, "cannot write '" + path + "': " + reason);
  };
  auto chart = files::writable_file::open_record(path.c_str());
  if (!chart) return refused(chart.error().reason);
  const auto identity = system::regular_file_identity(chart->file());
  if (!identity) return refused("it is not a regular file");
  if (auto added = read.add({path, identity}, status_write_error); !added) return added;
  auto written = chart->make_empty();
  if (written) written = chart->write_all(svg);
  if (!written) return refused(written.error().reason);
  return {};
}

// The link of the histories' results to the page, on standard output, and
// on standard error how many environments it left out.
expected<void> share(const std::vector<std::string>& files, const std::string& page) {
  share_collector collector;
  if (auto read = read_histories(files, collector); !read) return std::move(read).error();
  if (collector.results() == 0) return refusal(status_nothing_to_share, no_results_line(files));
  const auto link = collector.link(page);
  if (!link) return link.error();
  console_line(link->link);
  if (link->left_out) error_message(left_out_text(link->left_out));
  return {};
}

expected<void> report(const report_request& request) {
  const std::vector<std::string> files =
      request.files.empty() ? std::vector<std::string>{history_file_name} : request.files;
  if (!request.link.empty()) return share(files, request.link);
  history_summary summary;
  auto histories = read_histories(files, summary);
  if (!histories) return std::move(histories).error();
  report_files& read = *histories;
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
