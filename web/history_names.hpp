// The environment's name as the page's entry points take it: from a history
// as it stands in the browser, or as typed in the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "history/history_name.hpp"

namespace corvane::web {

// The bytes the page hands over as a pointer and a size.
inline std::string_view bytes_of(const char* data, std::uint32_t size) { return {data, size}; }

// The name that the history's last lines give.
history_name last_name(std::string_view history);

// The name as the history would hold it after the page appended it as a line.
history_name typed_name(std::string_view name);

}  // namespace corvane::web
