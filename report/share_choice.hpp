// The results of histories chosen for a link: each environment's result
// lines kept in file order, and as many environments as the link holds,
// those nearest to their kind's best first.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/result_lines.hpp"
#include "report/share_link.hpp"
#include "report/summary.hpp"
#include "status/expected.hpp"

namespace corvane {

struct share_link_text {
  std::string link;
  std::int64_t environments = 0;  // in the link
  std::int64_t left_out = 0;
};

class share_collector {
 public:
  void add(const result_line& line);

  std::int64_t results() const { return summary_.results(); }

  // The link to `page` (an address without a fragment) with the
  // environments that fit, or the refusal of a link that holds none.
  expected<share_link_text> link(std::string_view page) const;

  // The environments in the order they are offered to a link.
  shared_results chosen(std::size_t room) const;

 private:
  history_summary summary_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<shared_environment> environments_;
};

// The report's rows of results read from a link, as of the histories they came from.
std::vector<environment_row> shared_rows(const shared_results& results);

// "3 more environments of the histories were left out of the link." or "".
std::string left_out_text(std::int64_t left_out);

// Why `page` cannot take a link of results, or "" when it can: an address
// of the web (http:// or https://) of visible ASCII, without a fragment.
std::string page_address_fault(std::string_view page);

}  // namespace corvane
