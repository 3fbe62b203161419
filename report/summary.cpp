#include "report/summary.hpp"

#include <algorithm>

namespace corvane {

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
