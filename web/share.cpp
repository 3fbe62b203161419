// The entry points of a link of results: the histories of the comparison
// (or this browser's) read into a link to the page, and a link's fragment
// read back into the report's rows, by report/share_link.hpp, the one
// definition of the format.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>

#include "history/result_lines.hpp"
#include "report/report_text.hpp"
#include "report/share_choice.hpp"
#include "report/share_link.hpp"
#include "web/reply.hpp"

namespace {

using namespace corvane;

std::unique_ptr<share_collector> collector;
std::unique_ptr<result_line_reader> reader;  // of the history being added

void take(void* context, const result_line& line) { static_cast<share_collector*>(context)->add(line); }

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_share_begin() {
  collector = std::make_unique<share_collector>();
  reader.reset();
}

// The start of one history; its bytes follow block by block.
extern "C" EMSCRIPTEN_KEEPALIVE void corvane_share_add() {
  if (!collector) corvane_share_begin();
  reader = std::make_unique<result_line_reader>(take, collector.get());
}

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_share_feed(const char* bytes, std::uint32_t size) {
  if (reader) reader->feed(std::string_view(bytes, size));
}

extern "C" EMSCRIPTEN_KEEPALIVE void corvane_share_finish_file() {
  if (reader) reader->finish();
  reader.reset();
}

// The link to `page` (the page's address without its fragment) of the
// histories added since corvane_share_begin: {link, environments, leftOut}
// or {refused} with the reason.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_share_link(const char* page) {
  if (!collector) corvane_share_begin();
  web::reply answer;
  const auto link = collector->results() ? collector->link(page) : refusal(status_nothing_to_share, "");
  if (link)
    answer.text("link", link->link)
        .number("environments", static_cast<double>(link->environments))
        .text("leftOut", left_out_text(link->left_out));
  else
    answer.text("refused", link.error().reason.empty() ? "There are no benchmark results to share yet."
                                                       : "No link could be made: " + link.error().reason + ".");
  collector.reset();
  return answer.hand_over();
}

// A fragment (without its '#') read back: {none: true} for no link of
// results, {damage} with its sentence, or the report's columns and rows of
// the results with the sentence of those left out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_share_open(const char* fragment) {
  const share_reading read = read_share_fragment(fragment);
  web::reply answer;
  if (read.damage == share_damage::not_a_link) return answer.flag("none", true).hand_over();
  if (read.damage != share_damage::none) return answer.text("damage", share_damage_text(read.damage)).hand_over();
  std::string rows = "[";
  for (const environment_row& row : shared_rows(read.results))
    rows += (rows.size() > 1 ? "," : "") + web::json_strings(shown_fields(row));
  return answer.raw("columns", web::json_strings(csv_columns()))
      .raw("rows", rows + "]")
      .text("leftOut", left_out_text(read.results.left_out))
      .hand_over();
}
