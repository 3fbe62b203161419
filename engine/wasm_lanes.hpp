// The lanes of the WebAssembly SIMD kernels, shared with their tests.
// Every lane holds the value, so every lane computes the same finite steps;
// lane 0 is the one read.
#pragma once

#include <wasm_simd128.h>

#include <cstdint>

namespace corvane {

inline v128_t lane(std::int32_t v) { return wasm_i32x4_splat(v); }
inline v128_t to_binary32(v128_t v) { return wasm_f32x4_convert_i32x4(v); }

// f(trunc(x)) in the float domain: x rounded toward zero, in every lane.
// Bit for bit the conversion to int32 and back for |x| < 2^31, except that
// x in (−1, 0) gives −0 where the conversion gives +0.
inline v128_t truncate_to_binary32(v128_t x) { return wasm_f32x4_trunc(x); }

// A stored word: lane 0 converted to int32.
inline std::int32_t word_of(v128_t x) { return wasm_i32x4_extract_lane(wasm_i32x4_trunc_sat_f32x4(x), 0); }

}  // namespace corvane
