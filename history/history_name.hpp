// The environment's name in a history file: read from the file's last line
// that names one, marked for a run of copies, and shown on the console.
// The name keeps the file's encoding and line end, so that the line a run
// appends under it (history/appended_line.hpp) is in the file's own form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/encoding.hpp"
#include "history/line_decoder.hpp"
#include "history/line_layout.hpp"

namespace corvane {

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

  // Reads on from the start of a line in the middle of a file: see
  // line_decoder::resume_after_line_end.
  void resume_after_line_end(history_encoding encoding, bool crlf) { lines_.resume_after_line_end(encoding, crlf); }

  // Whether a line has been read that leaves nothing of the lines before it
  // in the name: a whole line that is no rate line, as long as the line a
  // run appends or longer, so no part of a failed append either.
  bool settled() const { return settled_; }

  // The name, once the whole file has been fed.
  history_name name();

 private:
  // The whole of a line that a run appends: enough to tell a name, a rate
  // line and the start of an append that a failure left.
  static constexpr std::size_t kept = appended_line_width;
  static void keep_last(void* scanner, const decoded_line& line);
  // The name the lines so far give, in 50 units.
  std::u16string name_so_far() const;

  line_decoder lines_;
  std::u16string last_, last_rate_;
  bool name_line_seen_ = false;
  bool settled_ = false;
};

// The name field of a run of copies: the name without its trailing blanks,
// cut at its end (never inside a character) so that the marker
// " [N copies]" fits, then the marker, blank-padded to 50 units.
history_name rate_name(const history_name& name, std::int32_t copies);

// The name field without a rate marker at its end (blanks and NUL units
// may follow the marker), blank-padded to 50 units; nothing when it has none.
std::optional<std::u16string> without_rate_marker(std::u16string_view field);

// The name as the console shows it: UTF-8, without its trailing blanks.
std::string display_name(const history_name& name);

}  // namespace corvane
