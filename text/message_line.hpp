#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The program's messages on standard error: the program's name, ": ", and
// the text, which may carry names from outside (a path, an argument, a
// system's reason) and so reaches the terminal only by the terminal rule
// (text/terminal_text.hpp).  The text says what happened, without the name:
// "cannot read 'old.dat': No such file or directory".  Text of two lines
// (a failure and what it left) gives two messages, each with the name.
std::string message_line(std::string_view text);

}  // namespace corvane
