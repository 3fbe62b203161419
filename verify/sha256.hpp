// SHA-256 (FIPS 180-4), for the digest of a result file: no library that
// every target has provides it, and the Windows program stays one file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class sha256 {
 public:
  sha256();

  // Appends bytes to the message.
  void update(std::string_view bytes);

  // The digest of the message so far, in 64 lower-case hex digits.  The
  // message may go on after it.
  std::string hex_digest() const;

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  unsigned char block_[64];
  std::size_t block_used_ = 0;
  std::uint64_t length_ = 0;  // bytes so far
};

}  // namespace corvane
