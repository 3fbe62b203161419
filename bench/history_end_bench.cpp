// What a long history adds to a run: the closing step's work on the file
// (open and lock, read the name, append the line and flush it to the disk)
// with a history of 2.5 million result lines against one of a single name
// line, side by side, and the scan of the whole long file that reading the
// name from its end replaces.  The difference of the first two is the time
// a long history adds to every run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "files/reads.hpp"
#include "history/history_file.hpp"
#include "history/value_texts.hpp"
#include "system/system.hpp"

namespace corvane {
namespace {

constexpr const char* short_history = "history_end_bench.short.dat";
constexpr const char* long_history = "history_end_bench.long.dat";
constexpr long long long_lines = 2'500'000;

bool write_history(const char* name, long long lines) {
  std::FILE* out = std::fopen(name, "wb");
  if (!out) return false;
  std::string line = "Desk PC, gcc 12 -O2";
  line.resize(50, ' ');
  line += history_entry(600.0f) + "\n";
  bool fine = std::fputs("Desk PC, gcc 12 -O2\n", out) >= 0;
  for (long long i = 0; i < lines && fine; ++i) fine = std::fputs(line.c_str(), out) >= 0;
  return std::fclose(out) == 0 && fine;
}

// The two histories, written once and removed at the end.
struct histories {
  bool ready = write_history(short_history, 0) && write_history(long_history, long_lines);
  ~histories() {
    std::remove(short_history);
    std::remove(long_history);
  }
};

bool histories_ready() {
  static const histories files;
  return files.ready;
}

// Open, read the name, append and flush: the closing step on the disk.  A
// run leaves its history open to its end, so each round keeps one
// descriptor: the rounds are counted to stay well within the limit.
void closing_step(benchmark::State& state, const char* name) {
  if (!histories_ready()) return state.SkipWithError("cannot write the histories");
  for (auto _ : state) {
    auto file = history_file::open(name, nullptr);
    if (!file) return state.SkipWithError("cannot open the history");
    const auto environment = file->read_name();
    if (!environment) return state.SkipWithError("cannot read the name");
    if (!file->append(*environment, history_entry(600.0f))) return state.SkipWithError("cannot append");
  }
}

void closing_step_single_name_line(benchmark::State& state) { closing_step(state, short_history); }
BENCHMARK(closing_step_single_name_line)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

void closing_step_2_5_million_lines(benchmark::State& state) { closing_step(state, long_history); }
BENCHMARK(closing_step_2_5_million_lines)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

// The scan of the whole file, as the name was read before.
void whole_file_scan_2_5_million_lines(benchmark::State& state) {
  if (!histories_ready()) return state.SkipWithError("cannot write the histories");
  for (auto _ : state) {
    auto file = system::open_for_reading(long_history);
    if (!file) return state.SkipWithError("cannot open the history");
    last_line_scanner scanner;
    if (!files::read_from(*file, 0, [&](std::string_view bytes) { scanner.feed(bytes); }))
      return state.SkipWithError("cannot read the history");
    benchmark::DoNotOptimize(scanner.name());
  }
}
BENCHMARK(whole_file_scan_2_5_million_lines)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
