#include "rules/digit_count.hpp"

#include "text/free_form.hpp"

namespace corvane {

std::string too_large_line(std::int32_t max_digits) {
  return "You misspelled." + right_aligned(max_digits, 7) + " is maximum. Retry, please.";
}

}  // namespace corvane
