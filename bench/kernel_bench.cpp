// Time per word of each word operation at the largest count a run uses,
// for the program's kernels, on x86 both their forms (the program runs the
// SSE4.1 one where the processor has it), the plain ones and the floors,
// side by side.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bare_chains.hpp"
#include "bench/long_run_words.hpp"
#include "engine/plain_words.hpp"
#include "engine/words.hpp"

namespace corvane {
namespace {

using bench::a;
using bench::b;
using bench::fill;
using bench::n;

void per_word(benchmark::State& state) {
  state.counters["per_word"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <void (*divide)(word*, std::int32_t, std::int32_t)>
void divide_bench(benchmark::State& state) {
  fill();
  const auto d = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    divide(a.data(), n, d);
    benchmark::DoNotOptimize(a.data());
    state.PauseTiming();
    fill();
    state.ResumeTiming();
  }
  per_word(state);
}

template <void (*multiply)(word*, std::int32_t, std::int32_t)>
void multiply_bench(benchmark::State& state) {
  fill();
  for (auto _ : state) {
    multiply(a.data(), n, 4);
    benchmark::DoNotOptimize(a.data());
  }
  per_word(state);
}

template <void (*combine)(word*, const word*, std::int32_t)>
void combine_bench(benchmark::State& state) {
  fill();
  for (auto _ : state) {
    combine(a.data(), b.data(), n);
    benchmark::DoNotOptimize(a.data());
  }
  per_word(state);
}

template <void (*copy)(word*, const word*, std::int32_t)>
void copy_bench(benchmark::State& state) {
  fill();
  for (auto _ : state) {
    copy(b.data(), a.data(), n);
    benchmark::DoNotOptimize(b.data());
  }
  per_word(state);
}

template <void (*clear)(word*, std::int32_t, std::int32_t)>
void clear_bench(benchmark::State& state) {
  for (auto _ : state) {
    clear(a.data(), n, 1);
    benchmark::DoNotOptimize(a.data());
  }
  per_word(state);
}

// The floors beside the kernels: the bare chains in both forms
// (bench/bare_chains.hpp); "at the floor" means at the faster one.
template <float (*chain)(std::int32_t, std::int32_t)>
void divide_chain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(chain(n, static_cast<std::int32_t>(state.range(0))));
  per_word(state);
}

template <float (*chain)(std::int32_t)>
void carry_chain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(chain(n));
  per_word(state);
}

// A benchmark of SSE4.1 code, which a processor without it skips.
template <void (*run)(benchmark::State&)>
void float_form(benchmark::State& state) {
  if (!bench::float_chain_here()) return state.SkipWithError("this processor has no SSE4.1");
  run(state);
}

// The divisors: the squared 5 and 239 that advance the powers, and series
// denominators below and above 1677, where the steps stop being exact.
#define DIVISORS Arg(25)->Arg(239)->Arg(1001)->Arg(5001)->Arg(366253)

BENCHMARK(divide_bench<divide_small>)->Name("divide_small")->DIVISORS;
#if defined(CORVANE_KERNELS_X86)
BENCHMARK(divide_bench<sse2::divide_small>)->Name("sse2/divide_small")->DIVISORS;
BENCHMARK(float_form<divide_bench<sse41::divide_small>>)->Name("sse41/divide_small")->DIVISORS;
#endif
BENCHMARK(divide_bench<plain::divide_small>)->Name("plain/divide_small")->DIVISORS;
BENCHMARK(divide_chain<bench::divide_chain_int>)->Name("bare_chain_int/divide_small")->DIVISORS;
BENCHMARK(float_form<divide_chain<bench::divide_chain_float>>)->Name("bare_chain_float/divide_small")->DIVISORS;
BENCHMARK(multiply_bench<multiply_small>)->Name("multiply_small");
#if defined(CORVANE_KERNELS_X86)
BENCHMARK(multiply_bench<sse2::multiply_small>)->Name("sse2/multiply_small");
BENCHMARK(float_form<multiply_bench<sse41::multiply_small>>)->Name("sse41/multiply_small");
#endif
BENCHMARK(multiply_bench<plain::multiply_small>)->Name("plain/multiply_small");
BENCHMARK(carry_chain<bench::carry_chain_int>)->Name("bare_chain_int/multiply_small");
BENCHMARK(float_form<carry_chain<bench::carry_chain_float>>)->Name("bare_chain_float/multiply_small");
BENCHMARK(combine_bench<add_words>)->Name("add_words");
#if defined(CORVANE_KERNELS_X86)
BENCHMARK(combine_bench<sse2::add_words>)->Name("sse2/add_words");
BENCHMARK(float_form<combine_bench<sse41::add_words>>)->Name("sse41/add_words");
#endif
BENCHMARK(combine_bench<plain::add_words>)->Name("plain/add_words");
BENCHMARK(carry_chain<bench::carry_chain_int>)->Name("bare_chain_int/add_words");
BENCHMARK(float_form<carry_chain<bench::carry_chain_float>>)->Name("bare_chain_float/add_words");
BENCHMARK(combine_bench<subtract_words>)->Name("subtract_words");
BENCHMARK(combine_bench<plain::subtract_words>)->Name("plain/subtract_words");
BENCHMARK(copy_bench<copy_words>)->Name("copy_words");
BENCHMARK(copy_bench<plain::copy_words>)->Name("plain/copy_words");
BENCHMARK(clear_bench<clear_words>)->Name("clear_words");
BENCHMARK(clear_bench<plain::clear_words>)->Name("plain/clear_words");

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
