// What a history says about each environment: its results grouped by the
// name field, with the best, the median and the last value, and the best
// relative to the best environment's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/result_lines.hpp"
#include "text/general_real_field.hpp"

namespace corvane {

// What the report says when the histories need more memory than there is.
inline constexpr std::string_view report_memory_refusal = "not enough memory for the report of these histories";

// One environment's results.  Single runs and rate runs (the name marked
// " [N copies]") are two kinds, each ranked on its own.
struct environment_row {
  std::string name;  // the name field without its trailing blanks, a marker included
  bool rate = false;
  std::int64_t copies = 1;  // N of the marker; 1 for a single run
  std::int64_t runs = 0;
  double best = 0, median = 0, last = 0, worst = 0;
  std::string best_field, median_field, last_field, worst_field;  // as the history writes them
  std::optional<double> spread;       // (best − worst) ÷ |median|, in percent
  std::optional<double> relative;     // best ÷ the best of its kind, while that is above 0
  std::optional<double> per_copy;     // a rate run's best ÷ N
  std::optional<double> vs_one_copy;  // a rate run's best ÷ its name's best single run
};

// The copies of a name ending in a rate marker, " [N copies]"; nothing for
// any other name.  Its name without the marker is left in `single`.
std::optional<std::int64_t> rate_copies(std::string_view name, std::string_view& single);

// The midpoint of two values, without overflow.
double midpoint_of(double low, double high);

// Collects the results of one or more histories, in file order; holds a
// number and a byte of form a result, not the text.
class history_summary {
 public:
  void add(const result_line& line);

  std::int64_t results() const { return results_; }

  // One row an environment: the single runs, then the rate runs, each kind
  // best first (ties in the order first seen).
  std::vector<environment_row> rows() const;

 private:
  struct group {
    std::string name;
    std::vector<double> values;      // in file order
    std::vector<std::int8_t> forms;  // the field_form of each value
    std::size_t best = 0, worst = 0;  // the first of the largest and of the smallest value
  };

  environment_row row_of(const group& g) const;

  std::unordered_map<std::string, std::size_t> index_;
  std::vector<group> groups_;
  std::int64_t results_ = 0;
};

}  // namespace corvane
