// What the page takes from the program rather than knowing it twice.
#include <cstdint>
#include <string>

#include <emscripten/emscripten.h>

#include "history/line_layout.hpp"
#include "rules/copy_rules.hpp"
#include "rules/run_script.hpp"
#include "rules/status_line.hpp"
#include "text/file_names.hpp"
#include "web/compared_values.hpp"
#include "web/reply.hpp"

namespace {

using namespace corvane;

// The most copies the page starts when the browser says it has fewer
// processors: each is a Worker with a module instance of its own, and a
// phone holds about so many.
constexpr std::int32_t page_copies_limit = 64;
static_assert(page_copies_limit <= max_copies);

}  // namespace

// How often a status line is redrawn, the name field's width, the most
// copies, the values a copy hands over in their order, and the series'
// denominators.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_page_facts() {
  std::string values = "[";
  for (const char* value : web::compared_values) values += (values.size() > 1 ? "," : "") + web::json_string(value);
  std::string denominators = "[";
  for (const series_scene& scene : series_scenes)
    denominators += (denominators.size() > 1 ? "," : "") + std::to_string(scene.arctan.denominator);
  return web::reply()
      .text("historyName", history_file_name)
      .number("statusInterval", static_cast<double>(status_line_interval.count()))
      .number("nameWidth", static_cast<double>(name_width))
      .number("copiesLimit", page_copies_limit)
      .number("maxCopies", max_copies)
      .raw("values", values + "]")
      .raw("denominators", denominators + "]")
      .hand_over();
}
