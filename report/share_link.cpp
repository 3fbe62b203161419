/*
 * Turns a set of shared results into the text of a link's fragment and reads such a text back.
 * Writing goes from numbers and length-prefixed texts to a payload, then to a frame with length
 * and checksum, then to base64url. Reading undoes these steps in reverse and stops at the first
 * damage it meets, so the order of its checks decides which damage is told. Results come back only
 * after every check has passed. The size functions repeat the writer's arithmetic and must change
 * together with it.
 */
#include "report/share_link.hpp"

#include <array>
#include <charconv>
#include <optional>

#include "history/line_layout.hpp"
#include "text/general_real_field.hpp"

namespace corvane {
namespace {

constexpr std::string_view prefix = "results=";
constexpr std::size_t header_size = 6;  // the payload's length and its CRC-32
// A name field of name_width UTF-16 units is at most three UTF-8 bytes a unit.
constexpr std::size_t longest_name = 3 * name_width;
// A bound in bytes that only the reader applies, so a longer field makes the whole payload
// unreadable.
constexpr std::size_t longest_field = 48;
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The reflected CRC-32, worked out bit by bit without a table; empty input gives 0.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // The subtraction makes a mask of all ones when the lowest bit is set and of zeros otherwise,
    // so the polynomial is applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Must count just the bytes that put_number writes: 127 takes one, 128 takes two.
std::size_t number_size(std::uint64_t n) {
  std::size_t size = 1;
  for (; n >= 0x80; n >>= 7) ++size;
  return size;
}

// A count in seven-bit groups, the lowest first, each but the last with its high bit set.
void put_number(std::string& out, std::uint64_t n) {
  // 300 is written as AC 02: its low seven bits, 2C, with the high bit set, then the remaining 2.
  for (; n >= 0x80; n >>= 7) out += static_cast<char>(0x80 | (n & 0x7f));
  out += static_cast<char>(n);
}

std::string base64url(std::string_view bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(c);
    // Two or four bits can be held over from earlier bytes, so one byte gives one or two
    // characters. Older bits that shift out at the top were already written.
    for (held += 8; held >= 6; held -= 6) text += alphabet[(bits >> (held - 6)) & 63];
  }
  // The last two or four bits are filled up with zeros on the right, and no padding sign follows;
  // from_base64url checks those zeros.
  if (held > 0) text += alphabet[(bits << (6 - held)) & 63];
  return text;
}

// The bytes of a base64url text, or nothing for a character outside the
// alphabet; `clean` tells whether the bits left over are zero, as they are
// in the one text of a frame.
std::optional<std::string> from_base64url(std::string_view text, bool& clean) {
  std::string bytes;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const std::size_t at = alphabet.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(at);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xff);
    }
  }
  // "AA" and "AB" both give the single byte 0, but "AB" leaves a 1 in its four spare bits and so
  // is not clean.
  clean = (bits & ((1u << held) - 1)) == 0;
  return bytes;
}

// Reads the payload's parts in order; any part that is not there or not
// well-formed leaves it failed.
class payload_reader {
 public:
  explicit payload_reader(std::string_view bytes) : rest_(bytes) {}

  bool failed() const { return failed_; }
  bool at_end() const { return rest_.empty(); }

  // Takes at most nine groups, so a number stays below 2^63. A number whose last group is missing
  // fails, and so does one with a needless zero group, such as 80 00.
  std::uint64_t number() {
    std::uint64_t n = 0;
    for (int shift = 0; shift < 63 && !rest_.empty(); shift += 7) {
      const auto byte = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      n |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return (byte == 0 && shift > 0) ? fail() : n;  // one form a number
    }
    return fail();
  }

  // The view returned points into the payload, which must outlive it.
  std::string_view text(std::size_t longest) {
    const std::uint64_t size = number();
    // The size is checked against the bytes left before it is used. A failed number reads as 0, so
    // failed_ is needed to tell it from an empty text.
    if (failed_ || size > longest || size > rest_.size()) return fail(), std::string_view();
    const std::string_view text = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return text;
  }

  // Emptying the rest makes every later number or text fail too, so callers may check late. It
  // also makes at_end() true, which therefore proves nothing without failed().
  std::uint64_t fail() {
    failed_ = true;
    rest_ = {};
    return 0;
  }

 private:
  std::string_view rest_;
  bool failed_ = false;
};

// A value field as a history line holds it: ASCII without blanks, that reads as a value.
bool is_field(std::string_view field) {
  if (field.empty()) return false;
  for (const char c : field)
    if (c <= ' ' || c > '~') return false;
  return field_value(field).has_value();
}

std::optional<shared_results> read_payload(std::string_view payload) {
  payload_reader read(payload);
  shared_results results;
  // number() gives at most 63 bits, so the mask changes nothing and the count fits the signed
  // type.
  results.left_out = static_cast<std::int64_t>(read.number() & 0x7fffffffffffffffu);
  const std::uint64_t environments = read.number();
  // An environment takes more than one byte, so a count above the payload's size cannot be true. A
  // failed read gives 0 and is refused here as well.
  if (environments == 0 || environments > payload.size()) return std::nullopt;
  for (std::uint64_t e = 0; e < environments && !read.failed(); ++e) {
    shared_environment environment{std::string(read.text(longest_name)), {}};
    const std::uint64_t fields = read.number();
    if (fields == 0 || fields > payload.size()) return std::nullopt;
    for (std::uint64_t f = 0; f < fields && !read.failed(); ++f) {
      const std::string_view field = read.text(longest_field);
      // A failed read gives an empty field, which is_field refuses.
      if (!is_field(field)) return std::nullopt;
      environment.fields.emplace_back(field);
    }
    results.environments.push_back(std::move(environment));
  }
  // Bytes after the last environment are refused too.
  if (read.failed() || !read.at_end()) return std::nullopt;
  return results;
}

// The frame's payload, or the damage that keeps it from being read.
share_damage read_frame(std::string_view frame, std::string_view& payload) {
  if (frame.size() < header_size) return share_damage::cut_short;
  // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into the
  // higher bits.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(frame[i])); };
  const std::size_t length = (byte(0) << 8) | byte(1);
  const std::uint32_t crc = (byte(2) << 24) | (byte(3) << 16) | (byte(4) << 8) | byte(5);
  payload = frame.substr(header_size);
  // Comes before the checksum, which a shortened payload would fail as well: the link would then
  // be told as altered instead of cut short.
  if (payload.size() < length) return share_damage::cut_short;
  if (payload.size() > length || crc32(payload) != crc) return share_damage::altered;
  return share_damage::none;
}

}  // namespace

// Leaves out the two numbers that open the payload, left_out and the count of environments; a
// total for several environments has to add them.
std::size_t payload_size(const shared_environment& environment) {
  std::size_t size = number_size(environment.name.size()) + environment.name.size() +
                     number_size(environment.fields.size());
  for (const std::string& field : environment.fields) size += number_size(field.size()) + field.size();
  return size;
}

std::size_t fragment_length(std::size_t size) {
  // The 1 is the dot, and the division rounds up: a payload of 10 bytes makes a frame of 16, so 66
  // / 3 = 22 characters.
  return prefix.size() + std::to_string(share_format).size() + 1 + ((header_size + size) * 4 + 2) / 3;
}

// Does not check max_link_length, which the reader enforces; payload_size and fragment_length tell
// the length beforehand. The frame has two bytes for the payload's length, so 65535 is the most it
// can state.
std::string share_fragment(const shared_results& results) {
  std::string payload;
  put_number(payload, static_cast<std::uint64_t>(results.left_out));
  put_number(payload, results.environments.size());
  for (const shared_environment& environment : results.environments) {
    put_number(payload, environment.name.size());
    payload += environment.name;
    put_number(payload, environment.fields.size());
    for (const std::string& field : environment.fields) {
      put_number(payload, field.size());
      payload += field;
    }
  }
  const std::uint32_t crc = crc32(payload);
  std::string frame;
  for (const int shift : {8, 0}) frame += static_cast<char>((payload.size() >> shift) & 0xff);
  for (const int shift : {24, 16, 8, 0}) frame += static_cast<char>((crc >> shift) & 0xff);
  return std::string(prefix) + std::to_string(share_format) + "." + base64url(frame + payload);
}

share_reading read_share_fragment(std::string_view fragment) {
  if (fragment.substr(0, prefix.size()) != prefix) return {share_damage::not_a_link, {}};
  // Comes after the prefix check, so that a long fragment of another kind is ignored and not told
  // as damage.
  if (fragment.size() > max_link_length) return {share_damage::too_long, {}};
  fragment.remove_prefix(prefix.size());
  const std::size_t dot = fragment.find('.');
  if (dot == std::string_view::npos) return {share_damage::cut_short, {}};
  int format = 0;
  const auto [end, error] = std::from_chars(fragment.data(), fragment.data() + dot, format);
  // A leading zero is refused so that a format has one spelling. For a number too large for int,
  // from_chars still moves past all its digits, so it passes here and is told as a later format
  // below.
  if (dot == 0 || fragment[0] == '0' || end != fragment.data() + dot) return {share_damage::altered, {}};
  if (error == std::errc::result_out_of_range || format > share_format) return {share_damage::later_format, {}};
  if (format != share_format) return {share_damage::altered, {}};
  const std::string_view text = fragment.substr(dot + 1);
  if (text.size() % 4 == 1) return {share_damage::cut_short, {}};  // no count of bytes gives such a length
  bool clean = false;
  const auto frame = from_base64url(text, clean);
  if (!frame) return {share_damage::altered, {}};
  std::string_view payload;
  // The payload is a view into the decoded frame, which has to live until read_payload has copied
  // its texts.
  if (const share_damage damage = read_frame(*frame, payload); damage != share_damage::none) return {damage, {}};
  // Checked only now because a cut inside the base64url can also leave bits that are not zero, and
  // that link should be told as cut short.
  if (!clean) return {share_damage::altered, {}};
  auto results = read_payload(payload);
  if (!results) return {share_damage::altered, {}};
  return {share_damage::none, std::move(*results)};
}

std::string share_damage_text(share_damage damage) {
  switch (damage) {
    case share_damage::cut_short: return "This link of results was cut short, so none of its results are shown.";
    case share_damage::altered: return "This link of results was altered, so none of its results are shown.";
    case share_damage::too_long:
      return "This link of results is longer than any link Corvane writes, so none of its results are shown.";
    case share_damage::later_format:
      return "This link of results was written by a later version of Corvane, so none of its results are shown.";
    default: return "";
  }
}

}  // namespace corvane
