#include "system/one_file.hpp"

namespace corvane::system {

std::optional<std::pair<std::size_t, std::size_t>> first_shared_file(const std::vector<named_file>& files) {
  for (std::size_t later = 1; later < files.size(); ++later)
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      const named_file &a = files[earlier], &b = files[later];
      const bool may_share = a.sharing != 0 && a.sharing == b.sharing;
      if (a.identity && a.identity == b.identity && !may_share) return std::pair{earlier, later};
    }
  return std::nullopt;
}

std::string one_file_line(const named_file& first, const named_file& second) {
  return "corvane: " + first.name + " and " + second.name + " are one file";
}

std::vector<named_file> standard_streams() {
  constexpr int console = -1;
  return {{"standard output", regular_file_identity(stream::output), console},
          {"standard error", regular_file_identity(stream::error), console}};
}

}  // namespace corvane::system
