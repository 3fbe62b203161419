// Each kernel against its floor, side by side: every round times one pass
// of each kernel form and of the bare chain in both forms (bench/
// bare_chains.hpp) in turn, over the words of the longest run.  Printed are
// each one's fastest time a word over the rounds (a busy machine only adds
// time, so the fastest round is the one it disturbed least) and the ratio
// of a kernel's to the faster chain's.  Built natively and for WebAssembly
// (node corvane_kernel_floor.js), where Google Benchmark is not.
//
//   corvane_kernel_floor [rounds]      (default 21)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bare_chains.hpp"
#include "bench/long_run_words.hpp"
#include "tests/support/kernel_sets.hpp"

namespace corvane {
namespace {

using bench::a;
using bench::b;
using bench::fill;
using bench::n;

constexpr int passes = 8;  // a sample: some 5 ms
volatile float sink;

// Nanoseconds a word over `passes` passes, each on freshly filled words.
double sample(const std::function<void()>& pass) {
  std::chrono::steady_clock::duration spent{};
  for (int k = 0; k < passes; ++k) {
    fill();
    const auto start = std::chrono::steady_clock::now();
    pass();
    spent += std::chrono::steady_clock::now() - start;
  }
  return std::chrono::duration<double, std::nano>(spent).count() / (static_cast<double>(passes) * n);
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

struct row {
  std::string name;
  std::vector<std::function<void()>> kernels;  // one a kernel set
  std::function<void()> int_chain, float_chain;
};

std::vector<row> rows(const std::vector<test::kernel_set>& sets) {
  std::vector<row> result;
  for (const std::int32_t d : {239, 5001, 366253}) {
    row r{"divide_small/" + std::to_string(d), {}, [d] { sink = bench::divide_chain_int(n, d); },
          [d] { sink = bench::divide_chain_float(n, d); }};
    for (const auto& set : sets) r.kernels.push_back([&set, d] { set.divide_small(a.data(), n, d); });
    result.push_back(r);
  }
  row multiply{"multiply_small", {}, [] { sink = bench::carry_chain_int(n); },
               [] { sink = bench::carry_chain_float(n); }};
  row add = multiply;
  add.name = "add_words";
  for (const auto& set : sets) {
    multiply.kernels.push_back([&set] { set.multiply_small(a.data(), n, 4); });
    add.kernels.push_back([&set] { set.add_words(a.data(), b.data(), n); });
  }
  result.push_back(multiply);
  result.push_back(add);
  return result;
}

int run(int rounds) {
  auto sets = test::kernel_sets();
  // The program's kernels are one of the x86 forms, measured as that form.
  if (sets.size() > 1) sets.erase(sets.begin());
  const bool float_chain_here = bench::float_chain_here();
  std::printf("%d rounds of %d passes over %d words; the program's kernels: %s\n", rounds, passes, n, kernel_name());
  std::printf("%-20s %-22s %9s %10s %12s %15s\n", "kernel", "form", "ns/word", "int chain", "float chain",
              "/ faster chain");
  for (const row& r : rows(sets)) {
    std::vector<std::vector<double>> kernel_ns(sets.size());
    std::vector<double> int_ns, float_ns;
    // Rounds unmeasured first: a WebAssembly engine compiles its fast code
    // while the first calls run, and a processor takes time to reach its
    // full clock.
    for (int round = -5; round < rounds; ++round) {
      const double int_chain = sample(r.int_chain), float_chain = float_chain_here ? sample(r.float_chain) : 0;
      std::vector<double> kernels;
      for (const auto& kernel : r.kernels) kernels.push_back(sample(kernel));
      if (round < 0) continue;
      int_ns.push_back(int_chain);
      if (float_chain_here) float_ns.push_back(float_chain);
      for (std::size_t k = 0; k < sets.size(); ++k) kernel_ns[k].push_back(kernels[k]);
    }
    const double floor = float_chain_here ? std::min(fastest(int_ns), fastest(float_ns)) : fastest(int_ns);
    for (std::size_t k = 0; k < sets.size(); ++k) {
      std::printf("%-20s %-22s %9.3f %10.3f %12.3f %15.3f\n", r.name.c_str(), sets[k].name.c_str(),
                  fastest(kernel_ns[k]), fastest(int_ns), float_chain_here ? fastest(float_ns) : 0.0,
                  fastest(kernel_ns[k]) / floor);
    }
  }
  return 0;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::run(argc > 1 ? std::atoi(argv[1]) : 21); }
