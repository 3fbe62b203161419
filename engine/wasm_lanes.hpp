// The lanes of the WebAssembly SIMD kernels, shared with their tests and
// benchmarks.  Lane 0 holds the value and is the one read; a word is loaded
// into it alone (one movss in V8, where a splat adds a shuffle), and the
// zeros of the other lanes go through finite steps.
#pragma once

#include <wasm_simd128.h>

#include <cstdint>

#include "engine/word.hpp"

namespace corvane {

inline v128_t lane(std::int32_t v) { return wasm_i32x4_splat(v); }
inline v128_t load_word(const word* w) { return wasm_v128_load32_zero(w); }
inline v128_t to_binary32(v128_t v) { return wasm_f32x4_convert_i32x4(v); }

// f(trunc(x)) in the float domain: x rounded toward zero, in every lane.
// Bit for bit the conversion to int32 and back for |x| < 2^31, except that
// x in (−1, 0) gives −0 where the conversion gives +0.
inline v128_t truncate_to_binary32(v128_t x) { return wasm_f32x4_trunc(x); }

// A stored word: lane 0 converted to int32.
inline std::int32_t word_of(v128_t x) { return wasm_i32x4_extract_lane(wasm_i32x4_trunc_sat_f32x4(x), 0); }

}  // namespace corvane
