/*
 * Finds files of a command that may be one file on the disk without being allowed to.
 * one_file_set::add looks a file up among the kinds of identity taken before it, then files it
 * under its own kinds. first_shared_file feeds it a whole list, while first_shared_with compares
 * one file with the rest directly. Both rest on the rule of may_be_one_file, so a change there has
 * to be carried into the lookups of add.
 */
#include "files/one_file.hpp"

namespace corvane::files {

namespace {

bool one_file_refused(const named_file& a, const named_file& b) {
  const bool may_share = a.sharing != 0 && a.sharing == b.sharing;
  return a.identity && b.identity && may_be_one_file(*a.identity, *b.identity) && !may_share;
}

}  // namespace

// With place 0 of sharing 1 and other_sharing 3, a later file of sharing 1 is refused to 3, one of
// sharing 2 or 0 to place 0.
std::optional<std::size_t> one_file_set::firsts::refused_to(int later_sharing) const {
  if (later_sharing == 0 || later_sharing != sharing) return place;
  return other_sharing;
}

void one_file_set::take(std::optional<firsts>& kind, std::size_t place, int sharing) {
  if (!kind)
    kind = firsts{place, sharing};
  else if (!kind->other_sharing && sharing != kind->sharing)
    kind->other_sharing = place;
}

// The kinds a file may be one with follow may_be_one_file: nothing told
// may be any file; an index alone, any file of that index; a whole
// identity, the same identity or its index alone.
std::optional<std::size_t> one_file_set::add(const named_file& f) {
  // Counted even without an identity, so that places stay the indexes of the caller's list.
  const std::size_t place = count_++;
  if (!f.identity) return std::nullopt;
  const file_identity& id = *f.identity;
  using known = file_identity::known;
  std::optional<std::size_t> first;
  const auto consider = [&](const std::optional<firsts>& kind) {
    const auto refused = kind ? kind->refused_to(f.sharing) : std::nullopt;
    // Several kinds may refuse f; the smallest place wins.
    if (refused && (!first || *refused < *first)) first = refused;
  };
  const auto find = [](const auto& kinds, const auto& key) {
    const auto at = kinds.find(key);
    return at == kinds.end() ? std::optional<firsts>{} : at->second;
  };
  if (id.told == known::nothing) {
    consider(any_);
  } else {
    consider(told_nothing_);
    if (id.told == known::index_only) consider(find(by_index_, id.index));
    if (id.told == known::whole) {
      consider(find(index_only_, id.index));
      consider(find(whole_, std::pair{id.volume, id.index}));
    }
  }
  // Filed only after the lookups, or f would be found to clash with itself.
  take(any_, place, f.sharing);
  if (id.told == known::nothing) {
    take(told_nothing_, place, f.sharing);
    return first;
  }
  take(by_index_[id.index], place, f.sharing);
  if (id.told == known::index_only) take(index_only_[id.index], place, f.sharing);
  if (id.told == known::whole) take(whole_[std::pair{id.volume, id.index}], place, f.sharing);
  return first;
}

// Stops at the smallest later place: where 0 clashes with 3 and 1 with 2, the answer is 1 and 2.
std::optional<std::pair<std::size_t, std::size_t>> first_shared_file(const std::vector<named_file>& files) {
  one_file_set set;
  for (std::size_t later = 0; later < files.size(); ++later)
    if (const auto earlier = set.add(files[later])) return std::pair{*earlier, later};
  return std::nullopt;
}

std::optional<std::size_t> first_shared_with(const std::vector<named_file>& files, std::size_t place) {
  for (std::size_t other = 0; other < files.size(); ++other)
    if (other != place && one_file_refused(files[place], files[other])) return other;
  return std::nullopt;
}

// Not transitive: index 7 alone may be index 7 on volume 1 or on volume 2, though those two
// differ, which is why add keeps kinds apart instead of merging files into groups.
bool may_be_one_file(const file_identity& a, const file_identity& b) {
  using known = file_identity::known;
  if (a.told == known::nothing || b.told == known::nothing) return true;
  if (a.told == known::index_only || b.told == known::index_only) return a.index == b.index;
  return a == b;
}

bool told_nothing(const named_file& f) { return f.identity && f.identity->told == file_identity::known::nothing; }

namespace {

constexpr int console = -1;  // the sharing of the standard streams

named_file stream_file(const char* name, stream s) {
  named_file f{name, system::regular_file_identity(s), console};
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
    const auto identity = system::regular_file_identity(s);
    for (const named_file& f : files)
      if (identity && f.identity && f.sharing != console && may_be_one_file(*f.identity, *identity)) {
        sharing.push_back(s);
        // One match is enough, so a stream is listed once.
        break;
      }
  }
  return sharing;
}

}  // namespace corvane::files
