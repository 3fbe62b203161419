// The report on any history: each input line "name<TAB>field" becomes a
// result line (so that results are many), the summary is made, and every
// form is written.  None may abort; each relative is at most 1; the chart
// is valid UTF-8 of XML characters only; CSV has a line a row.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "history/result_lines.hpp"
#include "report/report_text.hpp"
#include "report/summary.hpp"

namespace {

using namespace corvane;

// The history the input stands for: its lines as result lines.
std::string history_of(std::string_view input) {
  std::string history;
  for (std::size_t at = 0; at <= input.size();) {
    const std::size_t end = std::min(input.find('\n', at), input.size());
    const std::string_view line = input.substr(at, end - at);
    const std::size_t tab = line.find('\t');
    std::string name(line.substr(0, std::min<std::size_t>(tab, 50)));
    name.resize(50, ' ');
    history += name + " " + std::string(tab == std::string_view::npos ? "1.0" : line.substr(tab + 1)) + "\n";
    at = end + 1;
  }
  return history;
}

// Well-formed XML text: valid UTF-8, no control but the line feed, no
// surrogate and neither U+FFFE nor U+FFFF.
bool xml_characters(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b < 0x20 && b != '\n' && b != '\t') return false;
      ++i;
      continue;
    }
    const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || b > 0xF4 || i + n > text.size()) return false;
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return false;
    i += n;
  }
  return true;
}

[[noreturn]] void fail(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  history_summary summary;
  result_line_reader reader([](void* s, const result_line& l) { static_cast<history_summary*>(s)->add(l); }, &summary);
  reader.feed(history_of(input));
  reader.feed(input);  // and the bytes as they are, after it
  reader.finish();
  const std::vector<environment_row> rows = summary.rows();
  for (const environment_row& row : rows)
    if ((row.relative && !(*row.relative <= 1)) || row.median_field.empty() || row.best_field.empty())
      fail("a row without its figures, or a relative above 1");
  report_table(rows, 0);
  report_table(rows, 100);
  markdown_report(rows);
  const std::string csv = csv_report(rows);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  if (lines != rows.size() + 1) fail("CSV without a line a row");
  if (!xml_characters(svg_chart(rows))) fail("a chart that is no XML text");
  return 0;
}
