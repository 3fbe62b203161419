// Text for XML, whatever a name holds.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The text as valid UTF-8 without controls (terminal_text), in which the
// two code points that XML leaves out, U+FFFE and U+FFFF, stand as U+FFFD
// too, and the markup characters as references.
std::string xml_text(std::string_view text);

}  // namespace corvane
