// Text from a file on its way to a terminal: control characters in it could
// clear the screen, retitle the window or move the cursor, so they are shown
// as U+FFFD instead.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The text with every C0 control but tab (bytes 0x00-0x1F) and every C1
// control in UTF-8 (U+0080-U+009F) as U+FFFD.  Other bytes stand as they
// are, so a name in a console code page still shows as that.
std::string terminal_text(std::string_view text);

}  // namespace corvane
