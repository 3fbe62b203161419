// A history file's bytes as lines of code units, read block by block: the
// encoding is taken from the byte-order mark, UTF-16 units are put together
// from their bytes, and NUL units at the very end of the file are no text
// (a power cut during an append can leave them where the data never came).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "history/encoding.hpp"

namespace corvane {

// One line as the reader hands it over.
struct decoded_line {
  std::u16string_view head;  // its first units (as many as the reader keeps), without the line end
  std::size_t length;        // all its units, without the line end
  bool crlf;                 // it ended in CR LF
  bool ended;                // it ended in a line end (the last line may not)
};

class line_decoder {
 public:
  using handler = void (*)(void* context, const decoded_line& line);

  // Hands each line to `each`, keeping `kept` units of each.
  line_decoder(std::size_t kept, handler each, void* context) : kept_(kept), each_(each), context_(context) {}

  void feed(std::string_view bytes);

  // The end of the file: hands over the last line when it is open.  A torn
  // UTF-16 unit and NUL units at the end are dropped.
  void finish();

  // Reads on from the start of a line in the middle of a file, as if all
  // that came before had been fed: the file's encoding, and a line end just
  // before (CR LF or not).
  void resume_after_line_end(history_encoding encoding, bool crlf) {
    encoding_known_ = true;
    encoding_ = encoding;
    saw_line_end_ = true;
    last_crlf_ = crlf;
  }

  history_encoding encoding() const { return encoding_; }
  bool saw_line_end() const { return saw_line_end_; }
  bool last_line_end_crlf() const { return last_crlf_; }

 private:
  void decide_encoding();
  void take_bytes(std::string_view bytes);
  void take_byte(unsigned char byte);
  void take(char16_t unit);
  void add(char16_t unit);
  void end_line(bool ended);

  std::size_t kept_;
  handler each_;
  void* context_;

  std::string head_;  // the first bytes, until the encoding is known
  bool encoding_known_ = false;
  history_encoding encoding_ = history_encoding::bytes;
  int pending_byte_ = -1;     // the first byte of a UTF-16 unit
  std::size_t nul_run_ = 0;   // NUL units not yet known to be text
  std::u16string current_;    // the first units of the line being read
  std::size_t current_length_ = 0;
  char16_t previous_ = 0;     // the line's last unit so far
  bool saw_line_end_ = false;
  bool last_crlf_ = false;
};

}  // namespace corvane
