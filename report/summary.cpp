#include "report/summary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace corvane {

field_form form_of(std::string_view field) {
  const std::size_t point = field.find('.'), exponent = field.find('E');
  if (exponent != std::string_view::npos) return {static_cast<std::int8_t>(-(exponent - point - 1))};
  return {static_cast<std::int8_t>(point == std::string_view::npos ? 0 : field.size() - point - 1)};
}

namespace {

// The most significant digits that survive a trip through a double.
constexpr int double_digits = 15;

// The digits a general real field writes for a large value.
constexpr int exponent_digits = 7;

std::string printed(const char* format, int precision, double value) {
  char text[128];
  const int length = std::snprintf(text, sizeof text, format, precision, value);
  if (length < static_cast<int>(sizeof text)) return std::string(text, static_cast<std::size_t>(std::max(length, 0)));
  std::string long_text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(long_text.data(), long_text.size(), format, precision, value);
  long_text.pop_back();
  return long_text;
}

// 0.ddd...E±xx with `digits` significant digits.
std::string exponent_text(double value, int digits) {
  if (value == 0) return "0." + std::string(static_cast<std::size_t>(digits), '0') + "E+00";
  const std::string scientific = printed("%.*e", digits - 1, value);  // [-]d.ddde±xx
  const std::size_t e = scientific.find('e');
  const bool negative = scientific[0] == '-';
  std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  if (mantissa.size() > 1) mantissa.erase(1, 1);  // the point
  int exponent = 0;
  const char* first = scientific.data() + e + 2;
  std::from_chars(first, scientific.data() + scientific.size(), exponent);
  exponent = (scientific[e + 1] == '-' ? -exponent : exponent) + 1;
  std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
  if (magnitude.size() < 2) magnitude.insert(0, 1, '0');
  return (negative ? "-0." : "0.") + mantissa + 'E' + (exponent < 0 ? '-' : '+') + magnitude;
}

std::size_t significant_digits(std::string_view fixed) {
  const std::size_t first = fixed.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return static_cast<std::size_t>(std::count_if(fixed.begin() + static_cast<std::ptrdiff_t>(first), fixed.end(),
                                                [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

std::string field_text(double value, field_form form) {
  if (!std::isfinite(value)) return "";
  value += 0.0;  // -0.0 as 0.0
  if (form.digits < 0) return exponent_text(value, std::min<int>(-form.digits, double_digits));
  std::string fixed = printed("%.*f", form.digits, value);
  // Digits beyond a double's would be the double's, not the history's.
  if (significant_digits(fixed) > double_digits) return exponent_text(value, exponent_digits);
  if (form.digits == 0) fixed += '.';  // a field without decimals ends in its point
  return fixed;
}

double midpoint_of(double low, double high) {
  // Halves of one sign cannot overflow their difference; of two signs, their sum.
  return (low >= 0) == (high >= 0) ? low + (high - low) / 2 : (low + high) / 2;
}

void history_summary::add(const result_line& line) {
  if (!line.is_result) return;
  auto [at, added] = index_.try_emplace(line.name, groups_.size());
  if (added) groups_.push_back({line.name, {}});
  groups_[at->second].values.push_back({line.value, form_of(line.field)});
  ++results_;
}

std::vector<environment_row> history_summary::rows() const {
  std::vector<environment_row> rows;
  for (const group& g : groups_) {
    environment_row row;
    row.name = g.name;
    row.runs = static_cast<std::int64_t>(g.values.size());
    const auto best = std::max_element(g.values.begin(), g.values.end(),
                                       [](const value& a, const value& b) { return a.number < b.number; });
    row.best = best->number;
    row.best_field = field_text(best->number, best->form);
    row.last = g.values.back().number;
    row.last_field = field_text(row.last, g.values.back().form);
    std::vector<value> sorted = g.values;
    std::sort(sorted.begin(), sorted.end(), [](const value& a, const value& b) { return a.number < b.number; });
    const std::size_t middle = sorted.size() / 2;
    if (sorted.size() % 2) {
      row.median = sorted[middle].number;
      row.median_field = field_text(row.median, sorted[middle].form);
    } else {
      const value& low = sorted[middle - 1];
      const value& high = sorted[middle];
      row.median = midpoint_of(low.number, high.number);
      // The finer of the two fields' forms, and the fixed form while both have it.
      const field_form form =
          low.form.digits >= 0 && high.form.digits >= 0
              ? field_form{std::max(low.form.digits, high.form.digits)}
              : field_form{static_cast<std::int8_t>(std::min<int>({low.form.digits, high.form.digits, -7}))};
      row.median_field = field_text(row.median, form);
    }
    rows.push_back(row);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const environment_row& a, const environment_row& b) { return a.best > b.best; });
  for (environment_row& row : rows) row.relative = rows.front().best != 0 ? row.best / rows.front().best : 0;
  return rows;
}

}  // namespace corvane
