// The check of every run's result file: π's decimals that the arithmetic
// gets right by design must be right, and at the standard counts the whole
// file must have the digest of the reference result.  A machine that
// computes wrong digits (unstable hardware, a broken compiler or flag) is
// caught before its value enters the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// π's first decimals that every count gets right: only the last group of
// four may fall short, and decimals past the 1193rd depart by design.
inline constexpr std::int32_t known_pi_decimals = 1193;
extern const std::string_view pi_decimals;  // the first 1193 decimals of π

// The number of π's decimals a result of `accepted_digits` must have right.
std::int32_t checked_decimals(std::int32_t accepted_digits);

// The reference SHA-256 of "pi.out" for a count, or "" for a count without one.
std::string_view reference_digest(std::int32_t accepted_digits);

struct verdict {
  enum kind {
    right,
    wrong_decimal,  // one of the checked decimals is not π's
    wrong_digest,   // the checked ones are right, the file is not the reference
    wrong_count,    // the π block holds another count of decimals: not this run's file
    no_pi_block,    // there is no π block at all: not this run's file
  };
  kind outcome;
  std::int32_t decimal = 0;  // the first wrong decimal, for wrong_decimal
  std::size_t count = 0;     // the decimals the π block starts with, for wrong_count
  bool other_bytes = false;  // for wrong_count: bytes that are no decimals follow them
};

// The verdict on the content of "pi.out" for a run of `accepted_digits`:
// its π block must hold that many decimals, the first of them π's own.  A
// decimal is named wrong only among those checked; one that is missing is a
// file cut short, which is no result of this run.
verdict verify_result_file(std::string_view content, std::int32_t accepted_digits);

// "Verification failed: ..." for a failed verdict.
std::string failure_text(const verdict& v, std::int32_t accepted_digits);

// The line that tells a terminal what was verified.
std::string verified_text(std::int32_t accepted_digits);

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 1193rd.
std::string ordinal(std::int32_t n);

}  // namespace corvane
