/*
 * Forwards each notice at once through one process-wide pointer; setting a writer replaces the one
 * before.
 */
#include "system/notice.hpp"

namespace corvane::system {
namespace {

void (*notice_writer)(std::string_view) = nullptr;

}  // namespace

void tell_notices_to(void (*writer)(std::string_view text)) { notice_writer = writer; }

void notice(std::string_view text) {
  if (notice_writer) notice_writer(text);
}

}  // namespace corvane::system
