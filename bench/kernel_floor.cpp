// Each kernel against its floor, side by side: every round times one pass
// of each kernel form and of the bare chain in both forms (bench/
// bare_chains.hpp) in turn, over the words of the longest run.  Printed are
// the medians of each one's time a word and of each round's ratio of a
// kernel to the faster of the two chains.  Built natively and for
// WebAssembly (node corvane_kernel_floor.js), where Google Benchmark is not.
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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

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
  const bool float_chain = bench::float_chain_here();
  std::printf("%d rounds of %d passes over %d words; the program's kernels: %s\n", rounds, passes, n, kernel_name());
  std::printf("%-20s %-22s %9s %10s %12s %15s\n", "kernel", "form", "ns/word", "int chain", "float chain",
              "/ faster chain");
  for (const row& r : rows(sets)) {
    std::vector<std::vector<double>> kernel_ns(sets.size()), ratios(sets.size());
    std::vector<double> int_ns, float_ns;
    // A round unmeasured first: a WebAssembly engine compiles its fast code
    // while the first calls run.
    for (int round = -1; round < rounds; ++round) {
      if (round == 0) {
        for (auto* v : {&int_ns, &float_ns}) v->clear();
        for (auto& v : kernel_ns) v.clear();
        for (auto& v : ratios) v.clear();
      }
      int_ns.push_back(sample(r.int_chain));
      float_ns.push_back(float_chain ? sample(r.float_chain) : int_ns.back());
      const double floor = std::min(int_ns.back(), float_ns.back());
      for (std::size_t k = 0; k < sets.size(); ++k) {
        kernel_ns[k].push_back(sample(r.kernels[k]));
        ratios[k].push_back(kernel_ns[k].back() / floor);
      }
    }
    for (std::size_t k = 0; k < sets.size(); ++k) {
      std::printf("%-20s %-22s %9.3f %10.3f %12.3f %15.3f\n", r.name.c_str(), sets[k].name.c_str(),
                  median(kernel_ns[k]), median(int_ns), float_chain ? median(float_ns) : 0.0, median(ratios[k]));
    }
  }
  return 0;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::run(argc > 1 ? std::atoi(argv[1]) : 21); }
