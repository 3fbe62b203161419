// The cost of the check that every run makes of its "pi.out", at 16000
// digits: reading the file back, and the known decimals and the digest.
// A 16000-digit run takes about 1.8 s on this project's machine, so 0.1 %
// of it is 1.8 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/series.hpp"
#include "engine/words.hpp"
#include "run/digit_block.hpp"
#include "run/run_flow.hpp"
#include "run/verification.hpp"
#include "system/system.hpp"

namespace corvane {
namespace {

constexpr std::int32_t digits = 16000;

// "pi.out" of a 16000-digit run, as the run writes it.
const std::string& result_file() {
  static const std::string content = [] {
    static word_array r5, r239, p, t;
    assign_settings();
    const word_counts counts = derive_counts(digits);
    const std::int32_t n = counts.working_words;
    arctg_series(r5.data(), t.data(), p.data(), n, 5);
    arctg_series(r239.data(), t.data(), p.data(), n, 239);
    std::string text = digit_block("ArcTangent(1 / 5)=0.", r5.data(), counts.result_words) + "\n" +
                       digit_block("ArcTangent(1/239)=0.", r239.data(), counts.result_words) + "\n";
    multiply_small(r5.data(), n, 4);
    subtract_words(r5.data(), r239.data(), n);
    multiply_small(r5.data(), n, 4);
    r5[1] %= word_base;
    return text + digit_block("Pi=3.", r5.data(), counts.result_words);
  }();
  return content;
}

void verify_16000_digits(benchmark::State& state) {
  const std::string& content = result_file();
  for (auto _ : state) {
    const verdict v = verify_result_file(content, digits);
    if (v.outcome != verdict::right) state.SkipWithError("the result is not right");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(verify_16000_digits)->Unit(benchmark::kMicrosecond);

void read_back_16000_digits(benchmark::State& state) {
  const char* name = "verification_bench.pi.out";
  auto file = system::open_record(name);
  if (!file || !system::write_all(*file, result_file())) return state.SkipWithError("cannot write the file");
  for (auto _ : state) benchmark::DoNotOptimize(system::read_whole(*file));
  system::close(*file);
  std::remove(name);
}
BENCHMARK(read_back_16000_digits)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
