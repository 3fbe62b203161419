// The digit count as the user types it: one signed integer from the next
// line that holds anything, ended by a blank, a comma, a slash or the line end.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

namespace corvane {

// Bytes read ahead in blocks from a source (standard input), or of a text.
class input_stream {
 public:
  // Reads at most `size` bytes into `buffer`; 0 at the end of input or
  // after a read error.
  using source = std::size_t (*)(char* buffer, std::size_t size);

  explicit input_stream(source read) : read_(read) {}
  explicit input_stream(std::string text) : buffer_(std::move(text)), ended_(true) {}

  // The next byte, or -1 at the end of input or after a read error.
  int get();
  int peek();

 private:
  bool fill();

  source read_ = nullptr;
  std::string buffer_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

enum class read_outcome {
  value,     // count holds the integer read
  no_value,  // a comma or slash came first: count is unchanged
  failed,    // end of input, not an integer, or outside the int32 range
};

// Reads one count by the rule above and discards the rest of its line.
read_outcome read_count(input_stream& in, std::int32_t& count);

}  // namespace corvane
