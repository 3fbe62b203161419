// The cost of the check that every run makes of its "pi.out", at 16000
// digits: reading the file back, and the known decimals and the digest.
// A 16000-digit run takes about 1.8 s on this project's machine, so 0.1 %
// of it is 1.8 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "files/reads.hpp"
#include "system/system.hpp"
#include "tests/support/computed_result_file.hpp"
#include "verify/verification.hpp"

namespace corvane {
namespace {

constexpr std::int32_t digits = 16000;

// "pi.out" of a 16000-digit run, as the run writes it.
const std::string& result_file() {
  static const std::string content = test::computed_result_file(digits);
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
  auto file = system::open_read_write(name);
  if (!file || !system::write_all(*file, result_file())) return state.SkipWithError("cannot write the file");
  for (auto _ : state) benchmark::DoNotOptimize(files::read_range(*file, 0, result_file().size() + 1));
  static_cast<void>(file->close());
  std::remove(name);
}
BENCHMARK(read_back_16000_digits)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
