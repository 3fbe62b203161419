// The rules of a run of copies that need no thread: how many copies a run
// may ask for and how many processors they have, how their results are
// compared with copy 1's, and which copy was held from its processor.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/word.hpp"

namespace corvane {

inline constexpr std::int32_t max_copies = 1024;

// The first word of b[1..n] that differs from a's, or 0 when none does.
std::int32_t first_difference(const word* a, const word* b, std::int32_t n);

// The first word in which a copy's value differs from copy 1's.
struct copy_difference {
  std::int32_t copy = 0;   // numbered from 1; 0: none
  const char* value = "";  // as a run's lines name it: "arctg(1/5)", "arctg(1/239)", "pi"
  std::int32_t word = 0;   // numbered from 1
  std::optional<int> processor = std::nullopt;  // the differing copy's, where the system tells it
};

// The processors that the copies have: those of the affinity mask, or
// fewer where a quota allows less time (a quota of 2.5 processors' worth
// gives 2, never less than 1).
struct processor_limit {
  std::int32_t processors;      // the smaller of the two
  std::int32_t affinity;        // the processors of the affinity mask
  std::optional<double> quota;  // the processors' worth of time a quota allows, when one holds
  bool by_quota() const { return quota && processors < affinity; }
};
processor_limit processor_limit_of(std::int32_t affinity, std::optional<double> quota);

// One copy's own computation, measured by its thread.
struct copy_span {
  double seconds;                     // its computing, without its wait for the comparison
  std::optional<double> cpu_seconds;  // its thread's processor time over that, when the system tells
  std::optional<int> processor;       // the processor it ran on throughout, when the system tells
};

// The copy that had the least of its share of a processor.
struct held_copy {
  std::int32_t copy;             // numbered from 1
  std::optional<int> processor;  // as in copy_span
  double share;                  // its processor time over its seconds
  double seconds;
  std::int32_t others;  // how many more copies were held
};

struct copies_judgement {
  double share = 1;  // the least share of a copy over what its processors allowed it: 1 for a copy undisturbed
  std::optional<held_copy> held;  // when that share is below the undisturbed share
};

// Each copy against its own span: a copy that had a processor of its own
// should have had it for nearly all its span; `processors` shared by more
// copies give each its part.  A copy of which the system tells no
// processor time is not judged.
copies_judgement judge_copies(const std::vector<copy_span>& spans, std::int32_t processors);

}  // namespace corvane
