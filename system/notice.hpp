// The notices of this layer: a limit of the platform that the program works
// around and that the user should know of (a Node.js without flock(1) locks
// no file).  This layer writes no message itself, as the layers above name
// the program and clean the text of every message: they lend it their writer.
#pragma once

#include <string_view>

namespace corvane::system {

// Sends every later notice to `writer`; until then, notices go unsaid.
void tell_notices_to(void (*writer)(std::string_view text));

// Hands one notice, a message without the program's name, to the writer.
void notice(std::string_view text);

}  // namespace corvane::system
