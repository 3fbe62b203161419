// The report as Markdown: a table for each kind under its heading, to
// paste into an issue or a wiki, every name shown as text.
#pragma once

#include <string>
#include <vector>

#include "report/summary.hpp"

namespace corvane {

std::string markdown_report(const std::vector<environment_row>& rows);

}  // namespace corvane
