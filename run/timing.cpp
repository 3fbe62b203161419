#include "run/timing.hpp"

#include <chrono>
#include <cstdio>

#include "system/system.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"
#include "text/general_real_field.hpp"

namespace corvane {
namespace {

// The platform's date-and-time text, Www Mmm dd hh:mm:ss yyyy.
std::string date_time_text(const std::tm& local) {
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return std::string(text, length);
}

std::string local_time_of_day() {
  return time_of_day(system::local_time_now());
}

expected<void> write_record(record_file& timing_file, const std::string& record) {
  console_line(record);
  return write_record_text(timing_file, record + '\n');
}

}  // namespace

std::string time_of_day(const std::tm& local) { return date_time_text(local).substr(11, 8); }

std::string dimension_record(std::int32_t working_words) {
  return "Speed test data: dimension is " + right_aligned(working_words, 5);
}

std::string start_record(const std::string& time) { return "Start time " + time; }
std::string end_record(const std::string& time) { return "End time   " + time; }

std::string duration_record(float seconds) {
  return "Duration is " + general_real_field(seconds, duration_field) + " seconds";
}

expected<void> timing_header(record_file& timing_file, std::int32_t working_words) {
  const std::string start = local_time_of_day();
  if (auto written = write_record(timing_file, dimension_record(working_words)); !written) return written;
  return write_record(timing_file, start_record(start));
}

clock_span clock_start() {
  const double cpu_started = system::process_cpu_seconds();
  return {std::chrono::steady_clock::now(), cpu_started};
}

measured_time clock_stop(const clock_span& span) { return clock_stop_at(span, std::chrono::steady_clock::now(), 1); }

measured_time clock_stop_at(const clock_span& span, std::chrono::steady_clock::time_point end, int threads) {
  const std::chrono::duration<double> elapsed = end - span.started;
  const float seconds = static_cast<float>(elapsed.count());
  const double cpu_used = system::process_cpu_seconds() - span.cpu_started;
  return {seconds, seconds > 0.0f ? cpu_used / (threads * static_cast<double>(seconds)) : 1.0};
}

expected<void> timing_trailer(record_file& timing_file, const measured_time& time) {
  const std::string end = local_time_of_day();
  if (auto written = write_record(timing_file, end_record(end)); !written) return written;
  return write_record(timing_file, duration_record(time.seconds));
}

std::string disturbed_clock_text(double share, float seconds) {
  char text[256];
  std::snprintf(text, sizeof text,
                "the computation ran only %d %% of the measured %.2f s (the machine was busy or the process "
                "was stopped); this value understates the machine",
                static_cast<int>(share * 100), static_cast<double>(seconds));
  return text;
}

std::optional<std::string> disturbed_clock_warning(const measured_time& time) {
  if (!(time.seconds > 0.0f) || time.cpu_share >= 0.9) return std::nullopt;
  return disturbed_clock_text(time.cpu_share, time.seconds);
}

}  // namespace corvane
