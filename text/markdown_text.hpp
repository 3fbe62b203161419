// Text that Markdown shows as it stands, whatever a name holds.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The text by the terminal rule, in which every character that starts or
// ends inline markup (emphasis, strikethrough, code, links and images, raw
// HTML, entities, a table cell's end, the '$' of a formula) gets a
// backslash, and so do the ':' of a URL and the '.' after "www" that would
// make an autolink.  An address is found after the escapes are gone, so an
// empty comment, which shows as nothing, parts its '@' from the domain,
// and the "GH" of "GH-123" from its number.  At `line_start` the marks of
// a block (a heading, a list, a quote) get a backslash too.
std::string markdown_text(std::string_view raw, bool line_start);

// markdown_text for a table's cell, which is never empty: " " for none.
std::string markdown_cell(std::string_view text);

}  // namespace corvane
