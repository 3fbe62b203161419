// The values a computation hands over and copies are compared in, in this
// order: corvane_words numbers them so, the cross-check names them so, and
// the page learns the order from corvane_page_facts.
#pragma once

#include <array>

#include "rules/run_script.hpp"

namespace corvane::web {

inline constexpr std::array<const char*, 3> compared_values{series_scenes[0].name, series_scenes[1].name, "pi"};

}  // namespace corvane::web
