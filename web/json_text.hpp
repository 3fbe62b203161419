// Texts as JSON string literals, for the answers the page's script parses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::web {

// A text as a JSON string literal: UTF-8 passed through, quotes, back
// slashes and control characters escaped, and each byte that starts no
// well-formed UTF-8 sequence (a lone continuation, an overlong form, a
// surrogate, a sequence cut short) as U+FFFD, so that any history's bytes
// give JSON that parses.
std::string json_string(std::string_view text);

// Texts as a JSON array of such literals.
std::string json_strings(const std::vector<std::string>& texts);

}  // namespace corvane::web
