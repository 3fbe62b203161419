// The readers of a history on any bytes: read whole or in pieces they see
// the same lines and the same name, the name read from the start and the
// end alone is the name of the whole file, the name is always 50 units, and
// the line a run appends after the bytes reads back as a result line, under
// which a later run finds the same name.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/appended_line.hpp"
#include "history/history_name.hpp"
#include "history/name_from_end.hpp"
#include "history/result_lines.hpp"
#include "history/value_texts.hpp"

namespace {

using namespace corvane;

std::vector<result_line> results(std::string_view bytes, std::size_t piece) {
  std::vector<result_line> lines;
  result_line_reader reader(
      [](void* context, const result_line& line) { static_cast<std::vector<result_line>*>(context)->push_back(line); },
      &lines);
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece));
  reader.finish();
  return lines;
}

history_name name_of(std::string_view bytes, std::size_t piece) {
  last_line_scanner scanner;
  for (std::size_t at = 0; at < bytes.size(); at += piece) scanner.feed(bytes.substr(at, piece));
  return scanner.name();
}

// The name from the start and from small windows at the end, where those
// can tell it.
std::optional<history_name> name_from_end_of(std::string_view bytes) {
  static constexpr std::size_t windows[] = {5, 40, 300};
  return name_from_end(bytes.size(), [&](std::uint64_t at, std::size_t count) -> std::optional<std::string> {
    return std::string(bytes.substr(std::min<std::size_t>(at, bytes.size()), count));
  }, windows);
}

bool same(const std::vector<result_line>& a, const std::vector<result_line>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].is_result != b[i].is_result || a[i].name != b[i].name || a[i].field != b[i].field) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const history_name whole = name_of(bytes, bytes.size() + 1);
  if (whole.units.size() != 50 || name_of(bytes, 3).units != whole.units) std::abort();
  if (const auto from_end = name_from_end_of(bytes);
      from_end && (from_end->units != whole.units || from_end->crlf != whole.crlf || from_end->encoding != whole.encoding))
    std::abort();
  if (!same(results(bytes, bytes.size() + 1), results(bytes, 5))) std::abort();

  // The file as a run leaves it: its bytes, then the new line.
  const std::string entry = history_entry(600.0f);
  const std::string last(bytes.substr(size > tail_bytes_needed ? size - tail_bytes_needed : 0));
  const std::string after =
      std::string(bytes) + separator_before_append(whole, last, size) + encoded_line(whole, entry);
  const std::vector<result_line> lines = results(after, 64);
  if (lines.empty() || !lines.back().is_result || lines.back().field != "600.0000") std::abort();
  if (name_of(after, 7).units != whole.units) std::abort();  // a later run copies the same name
  return 0;
}
