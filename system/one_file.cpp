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
  return first.name + " and " + second.name + " are one file";
}

namespace {

constexpr int console = -1;  // the sharing of the standard streams

}  // namespace

std::vector<named_file> standard_streams() {
  return {{"standard output", regular_file_identity(stream::output), console},
          {"standard error", regular_file_identity(stream::error), console}};
}

std::vector<stream> streams_sharing(const std::vector<named_file>& files) {
  std::vector<stream> sharing;
  for (const stream s : {stream::output, stream::error}) {
    const auto identity = regular_file_identity(s);
    for (const named_file& f : files)
      if (identity && f.sharing != console && f.identity == identity) {
        sharing.push_back(s);
        break;
      }
  }
  return sharing;
}

}  // namespace corvane::system
