/*
 * Formats the texts of the digit dialogue, where field widths supply the spacing: 256000 in width
 * 7 brings the blank after "misspelled.", in width 6 none.
 */
#include "rules/digit_count.hpp"

#include "text/free_form.hpp"

namespace corvane {

std::string too_large_line(std::int32_t max_digits) {
  return "You misspelled." + right_aligned(max_digits, 7) + " is maximum. Retry, please.";
}

std::string entered_line(std::int32_t count) { return free_form({count, " has been entered."}); }

std::string prompt_text() {
  return "Enter number of digits for pi [" + std::to_string(min_digits) + ";" + right_aligned(max_digits, 6) + "] ";
}

}  // namespace corvane
