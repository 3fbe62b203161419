// What the copies' results tell once they are computed: the first word in
// which a copy differs from copy 1, and each copy's own span.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rules/copy_rules.hpp"
#include "run/copy_team.hpp"

namespace corvane {

// Compares the copies' values with copy 1's, keeping the first difference.
class copy_comparison {
 public:
  copy_comparison(const std::vector<std::unique_ptr<copy_state>>& copies, std::int32_t n) : copies_(copies), n_(n) {}

  void compare(word_array machin_arrays::*value, const char* name);
  const copy_difference& found() const { return found_; }

 private:
  const std::vector<std::unique_ptr<copy_state>>& copies_;
  std::int32_t n_;
  copy_difference found_;
};

// The copies' spans, once their threads have ended: the last end, the
// fastest and the slowest copy's own computing, and each copy's span.
struct copy_times {
  copy_clock::time_point last_end;
  float fastest = 0, slowest = 0;
  std::vector<copy_span> spans;
};
copy_times times_of(const std::vector<std::unique_ptr<copy_state>>& states);

}  // namespace corvane
