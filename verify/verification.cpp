/*
 * Judges a result file in steps, of which the first to fail decides: π's block must be found, its
 * checked decimals must match pi_decimals, its length must equal the accepted count, and where a
 * reference digest exists, the SHA-256 of the whole content must equal it. The verdict carries the
 * position or the count that failure_text puts into words, while verified_text words the success.
 * The check and the success line both take their range from checked_decimals, so the line names
 * what was compared.
 */
#include "verify/verification.hpp"

#include <algorithm>
#include <optional>

#include "verify/sha256.hpp"

namespace corvane {
namespace {

constexpr std::string_view pi_prefix = "Pi=3.";

// The decimals of the π block: its groups without the line ends and the
// indents, "****" groups included; nothing without a π block.
std::optional<std::string> pi_block_decimals(std::string_view content) {
  std::size_t start = content.starts_with(pi_prefix) ? 0 : content.find(std::string("\n").append(pi_prefix));
  if (start == std::string_view::npos) return std::nullopt;
  if (start != 0) ++start;
  std::string decimals;
  for (const char c : content.substr(start + pi_prefix.size()))
    if (c != '\n' && c != ' ') decimals += c;
  return decimals;
}

}  // namespace

std::int32_t checked_decimals(std::int32_t accepted_digits) {
  // The last four digits are left out and the known decimals cap the rest: 1000 gives 996, 2000
  // gives 1193, and 4 or fewer give 0.
  return std::clamp(accepted_digits - 4, 0, known_pi_decimals);
}

verdict verify_result_file(std::string_view content, std::int32_t accepted_digits) {
  const auto decimals = pi_block_decimals(content);
  if (!decimals) return {verdict::no_pi_block};
  // A short block is compared only as far as it goes, which keeps the index inside it; its missing
  // decimals are left to the count check below.
  const auto checked = std::min(static_cast<std::size_t>(checked_decimals(accepted_digits)), decimals->size());
  for (std::size_t i = 0; i < checked; ++i)
    if ((*decimals)[i] != pi_decimals[i]) return {verdict::wrong_decimal, static_cast<std::int32_t>(i + 1)};
  if (decimals->size() != static_cast<std::size_t>(accepted_digits)) {  // a block cut short, or one too long
    // The count as the block tells it: a file rewritten under the run ends
    // with what was there before, NUL bytes of a hole, say.
    const std::size_t count = decimals->find_first_not_of("0123456789*");
    if (count == std::string::npos) return {verdict::wrong_count, 0, decimals->size()};
    return {verdict::wrong_count, 0, count, true};
  }
  const std::string_view reference = reference_digest(accepted_digits);
  if (!reference.empty()) {
    sha256 digest;
    // The digest takes in the whole content, so a difference outside π's block shows here too.
    digest.update(content);
    if (digest.hex_digest() != reference) return {verdict::wrong_digest};
  }
  return {verdict::right};
}

std::string failure_text(const verdict& v, std::int32_t accepted_digits) {
  const std::string digits = std::to_string(accepted_digits);
  switch (v.outcome) {
    case verdict::wrong_decimal:
      return "Verification failed: decimal " + std::to_string(v.decimal) + " of pi is wrong.";
    case verdict::wrong_count:
      return "Verification failed: pi.out is not this run's: its pi block holds " + std::to_string(v.count) +
             (v.count == 1 ? " decimal" : " decimals") + (v.other_bytes ? " and then bytes that are none" : "") +
             ", not " + digits + ".";
    case verdict::no_pi_block: return "Verification failed: pi.out is not this run's: it holds no pi block.";
    case verdict::right:
    case verdict::wrong_digest: break;
  }
  return "Verification failed: the digits differ from the reference for " + digits + " digits.";
}

std::string verified_text(std::int32_t accepted_digits) {
  const std::int32_t checked = checked_decimals(accepted_digits);
  std::string text = "corvane: pi.out verified: ";
  text += checked > 0 ? "\u03c0 right to the " + ordinal(checked) + " decimal" : "no decimal of \u03c0 to check";
  const std::string digits = std::to_string(accepted_digits);
  if (reference_digest(accepted_digits).empty())
    text += "; " + digits + " digits have no reference to compare with";
  else
    text += "; all " + digits + " digits match the reference";
  return text;
}

std::string ordinal(std::int32_t n) {
  const std::int32_t last = n % 10, tens = n % 100;
  // The teens are tested before the last digit: 111 leaves 11 and gives 111th, while 1193 leaves
  // 93 and gives 1193rd.
  const char* suffix = (tens >= 11 && tens <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

}  // namespace corvane
