/*
 * Gathers benchmark result lines by environment and packs as many environments as fit into the
 * fragment of a page link. Each line feeds both a summary, which ranks the environments, and a
 * store of raw fields, which become the payload. Building a link checks the address, measures the
 * room left and fills it in rank order; results read from a link pass through the same kind of
 * summary to become report rows.
 */
#include "report/share_choice.hpp"

#include <algorithm>

#include "status/status.hpp"

namespace corvane {

void share_collector::add(const result_line& line) {
  if (!line.is_result) return;
  summary_.add(line);
  // The size is read before the push below, so a new name maps to the slot it is about to get.
  // Environments are only appended, which keeps these positions valid.
  auto [at, added] = index_.try_emplace(line.name, environments_.size());
  if (added) environments_.push_back({line.name, {}});
  environments_[at->second].fields.push_back(line.field);
}

shared_results share_collector::chosen(std::size_t room) const {
  std::vector<environment_row> rows = summary_.rows();
  // Each kind is ranked by its own best: the nearest to it first, the two kinds in turn.
  std::stable_sort(rows.begin(), rows.end(), [](const environment_row& a, const environment_row& b) {
    return a.relative.value_or(-1) > b.relative.value_or(-1);
  });
  shared_results results;
  constexpr std::size_t counts_room = 20;  // the two counts before the environments
  std::size_t used = counts_room;
  for (const environment_row& row : rows) {
    const shared_environment& environment = environments_[index_.at(row.name)];
    const std::size_t size = payload_size(environment);
    // An environment too big for the rest is skipped, not the end of the search: with room 100 and
    // sizes 50, 40 and 25, used goes from 20 to 70, 40 is left out and 25 still fits at 95.
    if (used + size > room) {
      ++results.left_out;
      continue;
    }
    used += size;
    results.environments.push_back(environment);
  }
  return results;
}

expected<share_link_text> share_collector::link(std::string_view page) const {
  if (const std::string fault = page_address_fault(page); !fault.empty()) return refusal(status_usage, fault);
  // Grows to the largest payload whose fragment, after the '#', keeps the link within the limit;
  // the address check has already ensured that a payload of 1 fits.
  std::size_t room = 0;
  while (page.size() + 1 + fragment_length(room + 1) <= max_link_length) ++room;
  const shared_results results = chosen(room);
  if (results.environments.empty())
    return refusal(status_nothing_to_share, results.left_out == 0
                                                ? "the histories hold no benchmark results to share"
                                                : "no environment's results fit in a link of " +
                                                      std::to_string(max_link_length) + " characters");
  return share_link_text{std::string(page) + "#" + share_fragment(results),
                         static_cast<std::int64_t>(results.environments.size()), results.left_out};
}

std::vector<environment_row> shared_rows(const shared_results& results) {
  history_summary summary;
  // A field that does not read as a number is still added, with the value 0.
  for (const shared_environment& environment : results.environments)
    for (const std::string& field : environment.fields)
      summary.add({true, environment.name, field, field_value(field).value_or(0)});
  return summary.rows();
}

std::string left_out_text(std::int64_t left_out) {
  if (left_out <= 0) return "";
  return std::to_string(left_out) + " more environment" + (left_out == 1 ? " was" : "s were") +
         " left out of the link, whose room the better ones took.";
}

std::string page_address_fault(std::string_view page) {
  const auto starts = [&](std::string_view scheme) {
    if (page.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if ((page[i] | 0x20) != scheme[i] && page[i] != scheme[i]) return false;
    return true;
  };
  if (page.empty()) return "--link needs the page's address, such as https://example.org/corvane/";
  if (!starts("http://") && !starts("https://"))
    return "--link takes the page's address from http:// or https://, not '" + std::string(page) + "'";
  if (page.find('#') != std::string_view::npos)
    return "--link takes the page's address without a fragment ('#'): the link's results go there";
  // The link goes to a terminal as it is: only visible ASCII, as a browser copies an address.
  for (const char c : page)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
      return "--link takes an address of visible ASCII characters (others in %XX form, as a browser copies it)";
  if (page.size() + 1 + fragment_length(1) > max_link_length) return "--link's address leaves no room for results";
  return "";
}

}  // namespace corvane
