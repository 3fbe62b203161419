/*
 * Scans a history for its last name; a typed name is first made a one-line history.
 */
#include "web/history_names.hpp"

namespace corvane::web {

history_name last_name(std::string_view history) {
  last_line_scanner scanner;
  scanner.feed(history);
  return scanner.name();
}

history_name typed_name(std::string_view name) { return last_name(std::string(name) + "\n"); }

}  // namespace corvane::web
