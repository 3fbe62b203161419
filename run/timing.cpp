/*
 * Measures a run and writes its timing records, each to the console first and then to the timing
 * file. Durations come from the steady clock, which a change of the system time does not disturb;
 * the local time of day serves only the start and end records.
 */
#include "run/timing.hpp"

#include <chrono>

#include "rules/copy_texts.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {
namespace {

std::string local_time_of_day() {
  return time_of_day(system::local_time_now());
}

expected<void> write_record(record_file& timing_file, const std::string& record) {
  console_line(record);
  return write_record_text(timing_file, record + '\n');
}

}  // namespace

expected<void> timing_header(record_file& timing_file, std::int32_t working_words) {
  // Read before the first record is written, so that the time spent writing it does not shift the
  // start.
  const std::string start = local_time_of_day();
  if (auto written = write_record(timing_file, dimension_record(working_words)); !written) return written;
  return write_record(timing_file, start_record(start));
}

clock_span clock_start() {
  // Processor time is read before the steady clock here and after it at the stop, so the processor
  // span encloses the elapsed one.
  const double cpu_started = system::process_cpu_seconds();
  return {std::chrono::steady_clock::now(), cpu_started};
}

measured_time clock_stop(const clock_span& span) { return clock_stop_at(span, std::chrono::steady_clock::now()); }

measured_time clock_stop_at(const clock_span& span, std::chrono::steady_clock::time_point end) {
  const std::chrono::duration<double> elapsed = end - span.started;
  const float seconds = static_cast<float>(elapsed.count());
  const double cpu_used = system::process_cpu_seconds() - span.cpu_started;
  // For example, 3.0 processor seconds over 2.0 elapsed give a share of 1.5. A duration of zero
  // gives 1.0 instead of a division by zero.
  return {seconds, seconds > 0.0f ? cpu_used / static_cast<double>(seconds) : 1.0};
}

measured_time copies_stop_at(const clock_span& span, std::chrono::steady_clock::time_point end,
                             const copies_judgement& judgement) {
  const std::chrono::duration<double> elapsed = end - span.started;
  // The share comes from the judgement of the copies; the processor time in the span is not used.
  return {static_cast<float>(elapsed.count()), judgement.share, judgement.held};
}

expected<void> timing_trailer(record_file& timing_file, float seconds) {
  const std::string end = local_time_of_day();
  if (auto written = write_record(timing_file, end_record(end)); !written) return written;
  return write_record(timing_file, duration_record(seconds));
}

}  // namespace corvane
