/*
 * Compares files pairwise by the identity the system gave, not by name, and errs towards calling
 * two files one when it told too little. Both searches go through one_file_refused, which exempts
 * files of one nonzero sharing, while streams_sharing looks up the streams' identities afresh. A
 * file without an identity never matches.
 */
#include "system/one_file.hpp"

namespace corvane::system {

namespace {

bool one_file_refused(const named_file& a, const named_file& b) {
  // Zero exempts nothing: two files of sharing 0 are still refused, while the two streams, both at
  // -1, may be one.
  const bool may_share = a.sharing != 0 && a.sharing == b.sharing;
  return a.identity && b.identity && may_be_one_file(*a.identity, *b.identity) && !may_share;
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> first_shared_file(const std::vector<named_file>& files) {
  // Pairs go (0,1), (0,2), (1,2), so the pair found has the smallest later place.
  for (std::size_t later = 1; later < files.size(); ++later)
    for (std::size_t earlier = 0; earlier < later; ++earlier)
      if (one_file_refused(files[earlier], files[later])) return std::pair{earlier, later};
  return std::nullopt;
}

std::optional<std::size_t> first_shared_with(const std::vector<named_file>& files, std::size_t place) {
  for (std::size_t other = 0; other < files.size(); ++other)
    if (other != place && one_file_refused(files[place], files[other])) return other;
  return std::nullopt;
}

bool may_be_one_file(const file_identity& a, const file_identity& b) {
  using known = file_identity::known;
  if (a.told == known::nothing || b.told == known::nothing) return true;
  // A volume may be untold here, so equal indexes alone count as one file.
  if (a.told == known::index_only || b.told == known::index_only) return a.index == b.index;
  return a == b;
}

bool told_nothing(const named_file& f) { return f.identity && f.identity->told == file_identity::known::nothing; }

namespace {

constexpr int console = -1;  // the sharing of the standard streams

named_file stream_file(const char* name, stream s) {
  named_file f{name, regular_file_identity(s), console};
  if (told_nothing(f)) f.unknown_because = f.identity->unknown_because;
  return f;
}

}  // namespace

std::vector<named_file> standard_streams() {
  return {stream_file("standard output", stream::output), stream_file("standard error", stream::error)};
}

std::vector<stream> streams_sharing(const std::vector<named_file>& files) {
  std::vector<stream> sharing;
  for (const stream s : {stream::output, stream::error}) {
    const auto identity = regular_file_identity(s);
    for (const named_file& f : files)
      if (identity && f.identity && f.sharing != console && may_be_one_file(*f.identity, *identity)) {
        sharing.push_back(s);
        // One match is enough; going on could list the stream twice.
        break;
      }
  }
  return sharing;
}

}  // namespace corvane::system
