#include "report/summary.hpp"

#include <algorithm>
#include <cstdio>

namespace corvane {

field_form form_of(std::string_view field) {
  const std::size_t point = field.find('.'), exponent = field.find('E');
  if (exponent != std::string_view::npos) return {static_cast<std::int8_t>(-(exponent - point - 1))};
  return {static_cast<std::int8_t>(point == std::string_view::npos ? 0 : field.size() - point - 1)};
}

std::string field_text(double value, field_form form) {
  char text[64];
  if (form.digits >= 0) {
    std::snprintf(text, sizeof text, "%.*f", form.digits, value);
    std::string fixed = text;
    if (form.digits == 0) fixed += '.';  // a field without decimals ends in its point
    return fixed;
  }
  // 0.ddddddd E±xx, as the general real field writes a large value.
  const int digits = -form.digits;
  if (value == 0) return "0." + std::string(digits, '0') + "E+00";
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);  // d.dddddde±xx
  std::string scientific = text;
  const std::size_t e = scientific.find('e');
  const bool negative = scientific[0] == '-';
  std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  mantissa.erase(1, 1);  // the point
  const int exponent = std::stoi(scientific.substr(e + 1)) + 1;
  std::snprintf(text, sizeof text, "%s0.%sE%c%02d", negative ? "-" : "", mantissa.c_str(), exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  return text;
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
      row.median = (low.number + high.number) / 2;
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
