#include "history/line_decoder.hpp"

#include <algorithm>
#include <cstring>

namespace corvane {

void line_decoder::feed(std::string_view bytes) {
  if (!encoding_known_) {
    const std::size_t taken = std::min(bytes.size(), encoding_head_size - head_.size());
    head_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (head_.size() < encoding_head_size) return;
    decide_encoding();
  }
  if (encoding_ == history_encoding::bytes) {
    take_bytes(bytes);
  } else {
    for (const char c : bytes) take_byte(static_cast<unsigned char>(c));
  }
}

// The bytes of a byte file, a run of text at a time: a line's text up to
// its line end or a NUL goes in at once, and only NUL runs unit by unit.
void line_decoder::take_bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    if (nul_run_ > 0) {
      take(static_cast<unsigned char>(bytes.front()));
      bytes.remove_prefix(1);
      continue;
    }
    const void* line_end = std::memchr(bytes.data(), '\n', bytes.size());
    std::size_t text = line_end ? static_cast<const char*>(line_end) - bytes.data() : bytes.size();
    if (const void* nul = std::memchr(bytes.data(), '\0', text)) text = static_cast<const char*>(nul) - bytes.data();
    if (text > 0) {
      const std::size_t room = kept_ > current_.size() ? kept_ - current_.size() : 0;
      const std::size_t n = std::min(room, text), old = current_.size();
      current_.resize(old + n);
      const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
      char16_t* out = current_.data() + old;
      for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
      previous_ = static_cast<unsigned char>(bytes[text - 1]);
      current_length_ += text;
      bytes.remove_prefix(text);
    }
    if (!bytes.empty()) {
      take(static_cast<unsigned char>(bytes.front()));  // the line end, or a NUL
      bytes.remove_prefix(1);
    }
  }
}

void line_decoder::decide_encoding() {
  encoding_known_ = true;
  const encoding_mark mark = sniff_encoding(head_);
  encoding_ = mark.encoding;
  for (const char c : std::string_view(head_).substr(mark.size)) take_byte(static_cast<unsigned char>(c));
}

void line_decoder::take_byte(unsigned char byte) {
  if (encoding_ == history_encoding::bytes) return take(byte);
  if (pending_byte_ < 0) {
    pending_byte_ = byte;
    return;
  }
  const auto first = static_cast<unsigned>(pending_byte_);
  pending_byte_ = -1;
  take(utf16_unit(static_cast<unsigned char>(first), byte, encoding_));
}

void line_decoder::take(char16_t unit) {
  if (unit == 0) {
    ++nul_run_;  // debris, unless text follows
    return;
  }
  for (; nul_run_ > 0; --nul_run_) add(0);
  if (unit == u'\n') return end_line(true);
  add(unit);
}

void line_decoder::add(char16_t unit) {
  if (current_.size() < kept_) current_ += unit;
  previous_ = unit;
  ++current_length_;
}

void line_decoder::end_line(bool ended) {
  // A CR at the end of an open last line is half of a torn CR LF.
  const bool after_cr = current_length_ > 0 && previous_ == u'\r';
  const bool crlf = ended && after_cr;
  std::size_t length = current_length_;
  if (after_cr) {
    --length;
    if (current_.size() > length) current_.pop_back();
  }
  if (ended) {
    saw_line_end_ = true;
    last_crlf_ = crlf;
  }
  each_(context_, {current_, length, crlf, ended});
  current_.clear();
  current_length_ = 0;
  previous_ = 0;
}

void line_decoder::finish() {
  if (!encoding_known_) decide_encoding();
  nul_run_ = 0;
  pending_byte_ = -1;
  if (current_length_ > 0) end_line(false);
}

}  // namespace corvane
