// Text from a file on its way to a terminal: control characters in it could
// clear the screen, retitle the window or move the cursor, a stray byte can
// start an 8-bit control sequence, and a bidi control reorders what follows
// it on the line, so all of these are shown as U+FFFD instead.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The text as valid UTF-8 in which every C0 control but tab (U+0000-U+001F),
// DEL (U+007F), every C1 control (U+0080-U+009F) and the bidi embeddings,
// overrides and isolates (U+202A-U+202E, U+2066-U+2069) stand as U+FFFD,
// and so does each part of it that is no UTF-8 (a lone byte, a cut or
// overlong sequence, a surrogate, a code point beyond U+10FFFF): one U+FFFD
// for each longest start of a sequence that cannot be completed.
std::string terminal_text(std::string_view text);

// terminal_text for a cell of a table, where a tab would move the columns
// after it: the tab stands as U+FFFD too.
std::string table_cell_text(std::string_view text);

// terminal_text for text that a file keeps and a terminal may show later,
// which must hold no control character at all: each control (C0 with tab,
// DEL, C1) is a blank instead; the rest stands as terminal_text shows it.
std::string control_free_text(std::string_view text);

}  // namespace corvane
