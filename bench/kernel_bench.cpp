// Time per word of each word operation at the largest count a run uses,
// for the program's kernels and for the plain ones side by side.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/plain_words.hpp"
#include "engine/words.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {
namespace {

constexpr std::int32_t n = 64001;

word_array a, b;

// Words as a long run holds them: mostly normalised, some abnormal.
void fill() {
  std::uint32_t seed = 12345;
  for (std::int32_t i = 1; i <= n; ++i) {
    seed = seed * 1103515245u + 12345u;
    a[i] = static_cast<word>(seed >> 8) % 10000;
    b[i] = static_cast<word>(seed >> 4) % 10000;
  }
}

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

// The divisors: the squared 5 and 239 that advance the powers, and series
// denominators below and above 1677, where the steps stop being exact.
#if defined(__SSE2__)
// The floor of divide_small: its ten dependent binary32 steps a word (two
// conversions, two multiplications, an addition, the division, a
// subtraction, the half and two truncations), on values that stay in the
// registers, with no load or store.  divide_small's time over this one is
// what its loads, stores and loop add to the chain.
void bare_divide_chain(benchmark::State& state) {
  const __m128 w = _mm_cvtepi32_ps(_mm_cvtsi32_si128(word_base));
  const __m128 d = _mm_cvtepi32_ps(_mm_cvtsi32_si128(static_cast<std::int32_t>(state.range(0))));
  const __m128 half = _mm_set_ss(0.5f);
  const __m128 word_value = _mm_cvtepi32_ps(_mm_cvtsi32_si128(1234));
  for (auto _ : state) {
    __m128i rem = _mm_setzero_si128();
    for (std::int32_t i = 1; i <= n; ++i) {
      const __m128 x = _mm_add_ss(word_value, _mm_mul_ss(_mm_cvtepi32_ps(rem), w));
      const __m128i q = _mm_cvttps_epi32(_mm_div_ss(x, d));
      rem = _mm_cvttps_epi32(_mm_add_ss(_mm_sub_ss(x, _mm_mul_ss(_mm_cvtepi32_ps(q), d)), half));
    }
    benchmark::DoNotOptimize(rem);
  }
  per_word(state);
}
#endif

#define DIVISORS Arg(25)->Arg(239)->Arg(1001)->Arg(5001)->Arg(366253)

BENCHMARK(divide_bench<divide_small>)->Name("divide_small")->DIVISORS;
BENCHMARK(divide_bench<plain::divide_small>)->Name("plain/divide_small")->DIVISORS;
#if defined(__SSE2__)
BENCHMARK(bare_divide_chain)->Name("bare_chain/divide_small")->DIVISORS;
#endif
BENCHMARK(multiply_bench<multiply_small>)->Name("multiply_small");
BENCHMARK(multiply_bench<plain::multiply_small>)->Name("plain/multiply_small");
BENCHMARK(combine_bench<add_words>)->Name("add_words");
BENCHMARK(combine_bench<plain::add_words>)->Name("plain/add_words");
BENCHMARK(combine_bench<subtract_words>)->Name("subtract_words");
BENCHMARK(combine_bench<plain::subtract_words>)->Name("plain/subtract_words");
BENCHMARK(copy_bench<copy_words>)->Name("copy_words");
BENCHMARK(copy_bench<plain::copy_words>)->Name("plain/copy_words");
BENCHMARK(clear_bench<clear_words>)->Name("clear_words");
BENCHMARK(clear_bench<plain::clear_words>)->Name("plain/clear_words");

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
