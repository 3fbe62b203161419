#include "report/summary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "history/line_layout.hpp"
#include "history/rate_marker.hpp"

namespace corvane {

double midpoint_of(double low, double high) {
  // Halves of one sign cannot overflow their difference; of two signs, their sum.
  return (low >= 0) == (high >= 0) ? low + (high - low) / 2 : (low + high) / 2;
}

std::optional<std::int64_t> rate_copies(std::string_view name, std::string_view& single) {
  const auto marked = split_rate_marker(name);
  if (!marked) return std::nullopt;
  std::int64_t copies = 0;
  const std::string_view digits = marked->digits;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), copies).ec != std::errc()) return std::nullopt;
  single = marked->name;
  return copies;
}

void history_summary::add(const result_line& line) {
  if (!line.is_result) return;
  auto [at, added] = index_.try_emplace(line.name, groups_.size());
  if (added) groups_.push_back({line.name, {}, {}});
  group& g = groups_[at->second];
  const double value = line.value;
  if (!g.values.empty()) {
    if (value > g.values[g.best]) g.best = g.values.size();
    if (value < g.values[g.worst]) g.worst = g.values.size();
  }
  g.values.push_back(value);
  g.forms.push_back(form_of(line.field).digits);
  ++results_;
}

namespace {

// A quotient only where it is a finite number.
std::optional<double> finite(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value + 0.0;  // -0.0 as 0.0
}

// The form of the value in a group: the first field with that value.
field_form form_in(const std::vector<double>& values, const std::vector<std::int8_t>& forms, double value) {
  const auto at = std::find(values.begin(), values.end(), value);
  return {forms[static_cast<std::size_t>(at - values.begin())]};
}

}  // namespace

environment_row history_summary::row_of(const group& g) const {
  environment_row row;
  row.name = g.name;
  std::string_view single;
  if (const auto copies = rate_copies(g.name, single)) {
    row.rate = true;
    row.copies = *copies;
  }
  row.runs = static_cast<std::int64_t>(g.values.size());
  row.best = g.values[g.best];
  row.best_field = field_text(row.best, {g.forms[g.best]});
  row.worst = g.values[g.worst];
  row.worst_field = field_text(row.worst, {g.forms[g.worst]});
  row.last = g.values.back();
  row.last_field = field_text(row.last, {g.forms.back()});

  // The middle of a copy, so that the group keeps its order.
  std::vector<double> sorted = g.values;
  const std::size_t middle = sorted.size() / 2;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(middle), sorted.end());
  const double high = sorted[middle];
  const field_form high_form = form_in(g.values, g.forms, high);
  if (sorted.size() % 2) {
    row.median = high;
    row.median_field = field_text(high, high_form);
  } else {
    const double low = *std::max_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(middle));
    const field_form low_form = form_in(g.values, g.forms, low);
    row.median = midpoint_of(low, high);
    // The finer of the two fields' forms, the fixed form while both have it,
    // and never fewer than seven significant digits.
    const field_form least = form_for(row.median, 7);
    const int finest = low_form.digits >= 0 && high_form.digits >= 0 && least.digits >= 0
                           ? std::max({low_form.digits, high_form.digits, least.digits})
                           : std::min({low_form.digits, high_form.digits, std::int8_t{-7}});
    row.median_field = field_text(row.median, {static_cast<std::int8_t>(finest)});
  }
  sorted = {};

  // Halves, so that the difference of values of two signs stays finite.
  if (row.best == row.worst)
    row.spread = 0.0;
  else if (row.median != 0)
    row.spread = finite((row.best / 2 - row.worst / 2) / std::fabs(row.median) * 200);
  if (row.rate && row.copies > 0) row.per_copy = finite(row.best / static_cast<double>(row.copies));
  return row;
}

namespace {

// Whether a rate run's name without its marker is the single run's name,
// or that name cut at its end so that the marker fitted into the name field.
bool named_after(std::string_view single, std::string_view base, std::size_t marker) {
  if (single == base) return true;
  if (base.empty() || single.size() <= base.size() || !single.starts_with(base)) return false;
  const std::size_t blanks = single.substr(base.size()).find_first_not_of(' ');
  if (blanks == std::string_view::npos) return false;  // no name ends in blanks
  // The cut leaves out at most the three last bytes of a character, and the
  // blanks before it go with the trailing blanks.
  return base.size() + blanks + marker + 3 >= name_width;
}

void rank(std::vector<environment_row>::iterator first, std::vector<environment_row>::iterator last) {
  std::stable_sort(first, last, [](const environment_row& a, const environment_row& b) { return a.best > b.best; });
  if (first == last || first->best <= 0) return;  // no scale to measure against
  const double top = first->best;
  for (auto row = first; row != last; ++row) row->relative = finite(row->best / top);
}

}  // namespace

std::vector<environment_row> history_summary::rows() const {
  std::vector<environment_row> rows;
  rows.reserve(groups_.size());
  for (const group& g : groups_) rows.push_back(row_of(g));
  const auto rates = std::stable_partition(rows.begin(), rows.end(), [](const environment_row& r) { return !r.rate; });
  rank(rows.begin(), rates);
  rank(rates, rows.end());
  for (auto rate = rates; rate != rows.end(); ++rate) {
    std::string_view base;
    rate_copies(rate->name, base);
    const std::size_t marker = rate->name.size() - base.size();
    const auto exact = std::find_if(rows.begin(), rates, [&](const environment_row& r) { return r.name == base; });
    const auto one =
        exact != rates ? exact : std::find_if(rows.begin(), rates, [&](const environment_row& r) { return named_after(r.name, base, marker); });
    if (one != rates && one->best > 0) rate->vs_one_copy = finite(rate->best / one->best);
  }
  return rows;
}

}  // namespace corvane
