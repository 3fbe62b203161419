/*
 * Reads one count from a byte stream, block by block. get() goes through peek(), which calls
 * fill() only when the block is used up, and read_count parses with one byte in hand. After a
 * count or a lone separator the stream stands at the next line; a failed read can leave it in
 * mid-line.
 */
#include "rules/count_reader.hpp"

namespace corvane {

bool input_stream::fill() {
  if (ended_) return false;
  char block[4096];
  const std::size_t got = read_(block, sizeof block);
  if (got == 0) {
    ended_ = true;
    return false;
  }
  // The old block is overwritten, so this may run only once position_ has passed its last byte, as
  // peek() ensures.
  buffer_.assign(block, got);
  position_ = 0;
  return true;
}

int input_stream::peek() {
  if (position_ >= buffer_.size() && !fill()) return -1;
  // Without the cast a byte of 0x80 or more could turn negative and pass for the end of input.
  return static_cast<unsigned char>(buffer_[position_]);
}

int input_stream::get() {
  const int c = peek();
  if (c >= 0) ++position_;
  return c;
}

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// A line feed, or a carriage return that a CR LF line end starts with.
bool at_line_end(int c, input_stream& in) {
  if (c == '\n') return true;
  if (c != '\r') return false;
  if (in.peek() == '\n') {
    in.get();
    return true;
  }
  return in.peek() < 0;
}

void discard_line(input_stream& in) {
  for (int c = in.get(); c >= 0 && c != '\n'; c = in.get()) {
  }
}

}  // namespace

read_outcome read_count(input_stream& in, std::int32_t& count) {
  int c = in.get();
  while (c >= 0 && (is_blank(c) || at_line_end(c, in))) c = in.get();
  if (c < 0) return read_outcome::failed;
  if (c == ',' || c == '/') {
    discard_line(in);
    return read_outcome::no_value;
  }

  const bool negative = c == '-';
  if (c == '+' || c == '-') c = in.get();
  // Digits beyond 2^32 are consumed but not added, so magnitude stays at most 42949672959: no
  // overflow, and still outside the int32 range.
  constexpr std::int64_t beyond = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  int digits = 0;
  for (; c >= '0' && c <= '9'; c = in.get(), ++digits)
    if (magnitude < beyond) magnitude = magnitude * 10 + (c - '0');
  if (digits == 0) return read_outcome::failed;

  // A carriage return followed by anything but a line feed or the end of input stays as it is and
  // fails the check below.
  if (c == '\r' && at_line_end(c, in)) c = '\n';
  const bool ended_by_line = c < 0 || c == '\n';
  if (!ended_by_line && !is_blank(c) && c != ',' && c != '/') return read_outcome::failed;
  if (!ended_by_line) discard_line(in);

  // The sign is applied before the range check, so -2147483648 is accepted while 2147483648 fails.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return read_outcome::failed;
  count = static_cast<std::int32_t>(value);
  return read_outcome::value;
}

}  // namespace corvane
