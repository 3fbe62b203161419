// Results that travel in a link: environments' result lines (each name
// once, with the value fields its lines write, in file order) in the
// fragment of the page's address, which no browser sends to a server.
// The fragment is "results=" FORMAT "." and the base64url of a frame: the
// payload's length (2 bytes), its CRC-32 (4 bytes, both big-endian) and the
// payload, so that a link cut short, altered or of a later format is told
// as such and never read as results.  Written and read here alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The longest link, about a chat message; the longest fragment read.
inline constexpr std::size_t max_link_length = 4000;

// The format this build writes and reads; a link of a higher one is later.
inline constexpr int share_format = 1;

struct shared_environment {
  std::string name;                 // the name field without its trailing blanks, a marker included
  std::vector<std::string> fields;  // the value fields as the history writes them, in file order
  bool operator==(const shared_environment&) const = default;
};

struct shared_results {
  std::vector<shared_environment> environments;
  std::int64_t left_out = 0;  // the environments that did not fit the link
  bool operator==(const shared_results&) const = default;
};

// The bytes the results take in a link's payload (an environment alone:
// its name and fields).
std::size_t payload_size(const shared_environment& environment);

// The length of the fragment of a payload of `size` bytes.
std::size_t fragment_length(std::size_t size);

// The fragment without its '#'.
std::string share_fragment(const shared_results& results);

enum class share_damage { none, not_a_link, cut_short, altered, too_long, later_format };

struct share_reading {
  share_damage damage = share_damage::not_a_link;
  shared_results results;  // only when there is no damage
};

// A fragment (without its '#') read back.  A fragment that does not start
// with "results=" is no link of results (and no damage): the page ignores it.
share_reading read_share_fragment(std::string_view fragment);

// The sentence that tells a damage; "" for none and for no link.
std::string share_damage_text(share_damage damage);

}  // namespace corvane
