// What a history says about each environment: its results grouped by the
// name field, with the best, the median and the last value, and the best
// relative to the best environment's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/result_lines.hpp"
#include "text/general_real_field.hpp"

namespace corvane {

struct environment_row {
  std::string name;  // the name field without its trailing blanks
  std::int64_t runs = 0;
  double best = 0, median = 0, last = 0;
  std::string best_field, median_field, last_field;  // as the history writes them
  double relative = 0;  // best ÷ the first row's best
};

// The midpoint of two values, without overflow.
double midpoint_of(double low, double high);

// Collects the results of one or more histories, in file order; holds two
// numbers a result, not the text.
class history_summary {
 public:
  void add(const result_line& line);

  std::int64_t results() const { return results_; }

  // One row an environment, best first (ties in the order first seen).
  std::vector<environment_row> rows() const;

 private:
  struct value {
    double number;
    field_form form;
  };
  struct group {
    std::string name;
    std::vector<value> values;  // in file order
  };

  std::unordered_map<std::string, std::size_t> index_;
  std::vector<group> groups_;
  std::int64_t results_ = 0;
};

}  // namespace corvane
