/*
 * Reads parts of a file at given offsets, looping because one read_at may return fewer bytes than
 * asked. A read of zero bytes is the end of the file: read_range and read_from accept it and keep
 * what came before. last_bytes and size_without_trailing_nuls, which took the size first, fail
 * with cut_short instead.
 */
#include "files/reads.hpp"

#include <algorithm>

namespace corvane::files {

using system::cut_short;
using system::data_end;
using system::error;
using system::file;
using system::read_at;
using system::result;
using system::size_of;

namespace {

// A read's block: large enough that a history of a million lines is read in
// a few hundred calls, small enough for a thread's stack.
constexpr std::size_t block_size = 65536;

// Fills buffer with the `count` bytes from byte `at`: a file that ends
// before them was cut short meanwhile.
result<void> read_exactly(const file& f, char* buffer, std::size_t count, std::uint64_t at) {
  for (std::size_t done = 0; done < count;) {
    const auto got = read_at(f, buffer + done, count - done, at + done);
    if (!got) return got.error();
    if (*got == 0) return cut_short();
    done += *got;
  }
  return {};
}

}  // namespace

result<std::string> read_range(const file& f, std::uint64_t at, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const auto got = read_at(f, bytes.data() + done, count - done, at + done);
    if (!got) return got.error();
    if (*got == 0) break;
    done += *got;
  }
  bytes.resize(done);
  return bytes;
}

result<void> read_from(const file& f, std::uint64_t at, const std::function<void(std::string_view)>& take,
                       std::uint64_t until) {
  char block[block_size];
  while (at < until) {
    const auto got = read_at(f, block, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, until - at)), at);
    if (!got) return got.error();
    if (*got == 0) return {};
    // The view points into block, which the next read overwrites, so take has to copy what it
    // keeps.
    take(std::string_view(block, *got));
    at += *got;
  }
  return {};
}

result<std::string> last_bytes(const file& f, std::size_t count) {
  const auto size = size_of(f);
  if (!size) return size.error();
  // A file shorter than count is returned whole: 100 asked of 30 bytes reads 30 from byte 0.
  std::string bytes(count < *size ? count : static_cast<std::size_t>(*size), '\0');
  if (auto read = read_exactly(f, bytes.data(), bytes.size(), *size - bytes.size()); !read) return read.error();
  return bytes;
}

result<std::uint64_t> size_without_trailing_nuls(const file& f) {
  const auto size = size_of(f);
  if (!size) return size.error();
  char block[block_size];
  // Walks back block by block: with end at 70000 the first read covers 4464 to 70000, the next 0
  // to 4464.
  for (std::uint64_t end = data_end(f, *size); end > 0;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, end));
    const std::uint64_t from = end - count;
    if (auto read = read_exactly(f, block, count, from); !read) return read.error();
    for (std::size_t i = count; i > 0; --i)
      if (block[i - 1] != '\0') return from + i;
    end = from;
  }
  // Empty, or nothing but NULs.
  return std::uint64_t{0};
}

}  // namespace corvane::files
