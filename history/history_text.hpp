// The environment name of a history file and the form its new line takes:
// a run copies the name from the last line and appends its own line in the
// file's encoding, with the file's line end, on a line of its own, so that
// the file stays one text whatever tool wrote it or whatever a crash left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/encoding.hpp"
#include "history/history_lines.hpp"

namespace corvane {

inline constexpr int name_width = 50;

struct history_name {
  history_encoding encoding = history_encoding::bytes;
  // The new line ends in CR LF: the file's last line end is CR LF, or a
  // UTF-16 file (a Windows tool's) has no line end yet.
  bool crlf = false;
  // 50 code units, blank-padded.  A UTF-8 character or a surrogate pair
  // that the 50th unit would split is left out whole.
  std::u16string units = std::u16string(name_width, u' ');
};

// Reads a history file block by block and keeps what its last line says.
// A rate line (a result of copies, its name field marked " [N copies]",
// whatever follows the field) never names the environment: the name comes
// from the last line that is no rate line, and only a file of rate lines
// alone gives its last one's name, without the marker.  Nor does the start
// of a line that a run appends under the name so far, cut short where a
// failed append could not be cut back: the name stays.
class last_line_scanner {
 public:
  last_line_scanner() : lines_(kept, keep_last, this) {}
  last_line_scanner(const last_line_scanner&) = delete;
  last_line_scanner& operator=(const last_line_scanner&) = delete;

  void feed(std::string_view bytes) { lines_.feed(bytes); }

  // The name, once the whole file has been fed.
  history_name name();

 private:
  static constexpr std::size_t kept = 100;  // enough of a line to tell a result line
  static void keep_last(void* scanner, const history_line& line);
  // The name the lines so far give, in 50 units.
  std::u16string name_so_far() const;

  history_lines lines_;
  std::u16string last_, last_rate_;
  bool name_line_seen_ = false;
};

// The marker of a rate line: " [N copies]".
std::u16string rate_marker(std::int32_t copies);

// The name field of a run of copies: the name without its trailing blanks,
// cut at its end (never inside a character) so that the marker fits, then
// the marker, blank-padded to 50 units.
history_name rate_name(const history_name& name, std::int32_t copies);

// The name field without a rate marker at its end (blanks and NUL units
// may follow the marker), blank-padded to 50 units; nothing when it has none.
std::optional<std::u16string> without_rate_marker(std::u16string_view field);

// The name as the console shows it: UTF-8, without its trailing blanks.
std::string display_name(const history_name& name);

// The name in full 50 units and the ASCII tail, with the file's line end,
// in the file's encoding.
std::string encoded_line(const history_name& name, std::string_view tail);

// What must come before the new line in a file of `file_size` bytes that
// ends in `last` (its last tail_bytes_needed bytes, or all of a shorter
// file): a zero byte that completes a torn UTF-16 unit, then a line end
// unless the file ends with one or holds no text.
std::string separator_before_append(const history_name& name, std::string_view last, std::uint64_t file_size);

inline constexpr std::size_t tail_bytes_needed = 4;

}  // namespace corvane
