// The report of a history as text, each form a unit of its own over the
// rows (single runs first, as history_summary gives them): the console's
// table, CSV, Markdown and an SVG chart, which share the sections and the
// cells of report_rows.hpp.
#pragma once

#include "report/report_csv.hpp"
#include "report/report_markdown.hpp"
#include "report/report_rows.hpp"
#include "report/report_svg.hpp"
#include "report/report_table.hpp"
