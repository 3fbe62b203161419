// The word kernels in WebAssembly SIMD, in one lane of the vector registers
// as on x86 (engine/kernels_x86.cpp), every listed step done in its order
// with its own rounding.  The saturating conversion to int32 costs V8
// several dependent lane operations, so a carried value stays a float from
// word to word: f32x4.trunc (one roundps) gives f(trunc(v)) bit for bit
// whenever |v| < 2^31, which the values keep far inside (engine/words.hpp),
// and the −0 it gives for v in (−1, 0) only meets x + (−0)·c and
// x − (−0)·c, which are x.  Each stored word is converted to int32 off the
// chain.
#include <cstdint>

#include "engine/wasm_lanes.hpp"
#include "engine/words.hpp"

namespace corvane {

const char* kernel_name() { return "WebAssembly SIMD lanes"; }

void multiply_small(word* a, std::int32_t n, std::int32_t m) {
  const v128_t mf = to_binary32(lane(m));
  const v128_t w = to_binary32(lane(word_base));
  const v128_t half = wasm_f32x4_splat(0.5f);
  v128_t carry = wasm_f32x4_splat(0.0f);
  for (std::int32_t i = n; i >= 1; --i) {
    const v128_t p = wasm_f32x4_mul(to_binary32(load_word(&a[i])), mf);
    const v128_t x = wasm_f32x4_add(carry, p);
    carry = truncate_to_binary32(wasm_f32x4_div(x, w));
    a[i] = word_of(wasm_f32x4_add(wasm_f32x4_sub(x, wasm_f32x4_mul(carry, w)), half));
  }
}

void add_words(word* a, const word* b, std::int32_t n) {
  const v128_t w = to_binary32(lane(word_base));
  const v128_t half = wasm_f32x4_splat(0.5f);
  v128_t carry = wasm_f32x4_splat(0.0f);
  for (std::int32_t i = n; i >= 1; --i) {
    const v128_t s = wasm_f32x4_add(to_binary32(load_word(&a[i])), to_binary32(load_word(&b[i])));
    const v128_t x = wasm_f32x4_add(carry, s);
    carry = truncate_to_binary32(wasm_f32x4_div(x, w));
    a[i] = word_of(wasm_f32x4_add(wasm_f32x4_sub(x, wasm_f32x4_mul(carry, w)), half));
  }
}

void divide_small(word* a, std::int32_t n, std::int32_t d) {
  const v128_t w = to_binary32(lane(word_base));
  const v128_t df = to_binary32(lane(d));
  const v128_t half = wasm_f32x4_splat(0.5f);
  v128_t rem = wasm_f32x4_splat(0.0f);
  for (std::int32_t i = 1; i <= n; ++i) {
    const v128_t x = wasm_f32x4_add(to_binary32(load_word(&a[i])), wasm_f32x4_mul(rem, w));
    const v128_t q = truncate_to_binary32(wasm_f32x4_div(x, df));
    a[i] = word_of(q);
    rem = truncate_to_binary32(wasm_f32x4_add(wasm_f32x4_sub(x, wasm_f32x4_mul(q, df)), half));
  }
}

}  // namespace corvane
