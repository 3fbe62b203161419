// The reads of a whole file or of its end, the same on every platform: built
// on read_some, read_at and size_of of each platform's face.
#include <algorithm>

#include "system/file_primitives.hpp"
#include "system/system.hpp"

namespace corvane::system {
namespace {

// A read's block: large enough that a history of a million lines is read in
// a few hundred calls, small enough for a thread's stack.
constexpr std::size_t block_size = 65536;

}  // namespace

result<void> read_to_end(const file& f, const std::function<void(std::string_view)>& take) {
  char block[block_size];
  for (;;) {
    const auto got = read_some(f, block, sizeof block);
    if (!got) return got.error();
    if (*got == 0) return {};
    take(std::string_view(block, *got));
  }
}

result<std::string> read_from_start(const file& f, std::size_t limit) {
  std::string content;
  char block[block_size];
  for (std::uint64_t at = 0; content.size() < limit;) {
    const auto got = read_at(f, block, std::min(sizeof block, limit - content.size()), at);
    if (!got) return got.error();
    if (*got == 0) break;
    content.append(block, *got);
    at += *got;
  }
  return content;
}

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

result<void> read_from(const file& f, std::uint64_t at, const std::function<void(std::string_view)>& take) {
  char block[block_size];
  for (;;) {
    const auto got = read_at(f, block, sizeof block, at);
    if (!got) return got.error();
    if (*got == 0) return {};
    take(std::string_view(block, *got));
    at += *got;
  }
}

result<std::string> last_bytes(const file& f, std::size_t count) {
  const auto size = size_of(f);
  if (!size) return size.error();
  std::string bytes(count < *size ? count : static_cast<std::size_t>(*size), '\0');
  const std::uint64_t from = *size - bytes.size();
  for (std::size_t done = 0; done < bytes.size();) {
    const auto got = read_at(f, bytes.data() + done, bytes.size() - done, from + done);
    if (!got) return got.error();
    if (*got == 0) return cut_short();
    done += *got;
  }
  return bytes;
}

}  // namespace corvane::system
