/*
 * Checks, opens and reads back the output files of a run, and gives each failure the status and
 * message of the file it concerns. The check for shared files goes by name, before the output
 * files are opened. Opening them then compares the two files really held, since a name may lead
 * elsewhere by that time.
 */
#include "run/run_steps.hpp"

#include "files/one_file.hpp"
#include "files/one_file_text.hpp"
#include "history/history_file.hpp"
#include "run/closing_step.hpp"
#include "system/system.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"

namespace corvane {

void show_expansion_length(std::int32_t length) {
  console_line(free_form({"Expansion length is considered:", length}));
  console_line(free_form({}));
}

namespace {

// An output file of the run and how the run fails when it cannot use it.
struct output_file {
  const char* name;
  status code;
  const char* message;
};
constexpr output_file timing_file{"pi.tst", status_open_timing, "Error opening pi.tst"};
constexpr output_file result_file{"pi.out", status_open_result, "Error opening pi.out"};

expected<record_file> open_record(const output_file& f, const record_file* other = nullptr) {
  auto opened = record_file::open(f.name, other);
  if (!opened) return run_failure(f.code, f.message, std::move(opened).error());
  return std::move(*opened);
}

}  // namespace

expected<void> check_distinct_files() {
  std::vector<files::named_file> named = files::standard_streams();
  const std::size_t streams = named.size();
  // The switch below relies on this order. With two streams in front, corvane.dat has index 2,
  // pi.tst 3 and pi.out 4, so a later index of 3 gives 3 - 2 = 1, the case of pi.tst.
  for (const char* name : {history_file_name, timing_file.name, result_file.name})
    named.push_back({name, system::regular_file_identity(name)});
  const auto shared = files::first_shared_file(named);
  if (!shared) return {};
  const auto [earlier, later] = *shared;
  const std::string reason = files::one_file_line(named[earlier], named[later]);
  // Done before the failure is returned, because its message would otherwise be written into the
  // very file that is to stay unchanged.
  for (const system::stream s : files::streams_sharing(named)) keep_off(s);
  switch (later - streams) {  // the streams may share, so the later file is the run's own
    case 0: return run_failure_of({history_failure::open_for_reading, reason});
    case 1: return run_failure(timing_file.code, timing_file.message, reason);
    default: return run_failure(result_file.code, result_file.message, reason);
  }
}

expected<output_files> open_output_files() {
  auto timing = open_record(timing_file);
  if (!timing) return std::move(timing).error();
  // Passing the first file lets the opening refuse a pi.out that is the same file as pi.tst. On
  // any failure here the timing file is closed on return, which releases its lock.
  auto result = open_record(result_file, &*timing);
  if (!result) return std::move(result).error();
  return output_files{std::move(*timing), std::move(*result)};
}

expected<std::string> read_result_back(const record_file& result_file) {
  auto content = result_file.read_back();
  if (!content)
    return run_failure(status_write_error, "Write error.",
                       "pi.out cannot be read back for its verification: " + content.error().reason);
  return std::move(*content);
}

}  // namespace corvane
