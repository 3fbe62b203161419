/*
 * Builds the texts that --help and --version print, as whole strings with their own line feeds.
 * The usage text takes its limits and the history's name from the constants the program itself
 * uses, and sets the table of exit statuses in its middle. That table is made row by row, each
 * meaning wrapped under a hanging indent. Nothing is printed here; the caller sends the finished
 * string to the console.
 */
#include "run/help_text.hpp"

#include <algorithm>

#include "engine/words.hpp"
#include "history/history_file.hpp"
#include "report/share_link.hpp"
#include "rules/digit_count.hpp"
#include "run/arguments.hpp"
#include "status/status.hpp"
#include "system/build_info.hpp"
#include "text/free_form.hpp"

namespace corvane {
namespace {

// Text after two blanks, in lines of at most 79 columns, each line after
// the first indented by `indent` blanks; each line ends in a line feed.
std::string wrapped(const std::string& text, std::size_t indent) {
  constexpr std::size_t columns = 79;
  std::string lines = "  ";
  // The column counts from the start of the whole line, not of this string. The caller has already
  // written a code before these two blanks, so the text starts at `indent` only if that code fills
  // indent - 2 columns.
  std::size_t column = indent;
  for (std::size_t at = 0; at < text.size();) {
    // After the last blank find gives npos, which min turns into the end of the text, so the last
    // word is taken like the others.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::size_t length = end - at;
    // The 1 is the blank before the word. At column 70 a word of 8 letters ends at 79 and stays;
    // one of 9 goes to the next line. The first word of a line is never moved, so a word too long
    // for any line runs over the edge instead of leaving an empty line before it.
    if (column > indent && column + 1 + length > columns) {
      lines.append(1, '\n').append(indent, ' ');
      column = indent;
    } else if (column > indent) {
      lines += ' ';
      ++column;
    }
    lines.append(text, at, length);
    column += length;
    // Steps over the blank. After the last word this lies past the end of the text, which ends the
    // loop.
    at = end + 1;
  }
  return lines + "\n";
}

// What each status means, for the help.
std::string status_table() {
  const std::string history = history_file_name;
  // The rows appear in the order written here, with no sorting. A new status needs its row added
  // by hand, as nothing ties this list to the status values.
  const std::pair<status, std::string> meanings[] = {
      {status_normal, "normal end, with or without the history update"},
      {status_usage, "an argument that is not understood"},
      {status_invalid_count, "the digit count cannot be read"},
      {status_write_error, "a write to pi.tst, pi.out or standard output failed; a report's chart cannot be written"},
      {status_history_io, "reading or appending to " + history +
                              " failed, or flushing it to the disk; a report lacks the memory for its histories"},
      {status_verification_failed, "the result failed its verification; the history is left alone"},
      {status_copies_unavailable, "the memory or the threads for the copies cannot be had"},
      {status_nothing_to_share, "--link: the histories hold no results, or none that fit a link"},
      {status_open_timing, "pi.tst cannot be opened or locked, or is one file with another of the run's, or another "
                           "run holds it"},
      {status_open_result, "pi.out cannot be opened, or is one file with another of the run's"},
      {status_open_history, history + " is missing, cannot be opened for reading, or is one file with another; a "
                                      "report's history cannot be read"},
      {status_close_history, history + " cannot be closed"},
      {status_append_history, history + " cannot be opened for appending"},
  };
  std::string table;
  // Six columns of code and the two blanks that wrapped() puts first make the indent of 8: 901 is
  // set after three blanks, and its meaning starts in the same column as the lines that continue
  // it. Changing one of these widths means changing the others.
  for (const auto& [code, meaning] : meanings) table += right_aligned(code, 6) + wrapped(meaning, 8);
  return table;
}

}  // namespace

// The digit limits, the greatest number of copies and the longest link follow their constants, but
// the digit counts listed for the reference digest are plain text and must be kept in step by
// hand. So must the layout: the blanks after the history's name are fixed, and its description
// lines up with those of pi.out and pi.tst only for a name of 11 characters.
std::string usage_text() {
  const std::string history = history_file_name;
  // Neighbouring literals are joined by the language, while + needs a std::string on one side. A
  // value put into the text therefore goes in as a std::string, with + before and after it.
  return "Usage: corvane [--copies N | --copies all]\n"
         "       corvane --report [--csv | --markdown] [--chart FILE.svg] [HISTORY...]\n"
         "       corvane --report --link PAGE_URL [HISTORY...]\n"
         "       corvane --environment\n"
         "       corvane --help | --version\n"
         "\n"
         "Corvane measures a computer's computing power: it computes pi with Machin's\n"
         "formula to " + std::to_string(min_digits) + ".." + std::to_string(max_digits) +
         " digits, in base-10000 words whose carries, quotients and\n"
         "remainders are IEEE binary32, and times the computation.\n"
         "\n"
         "It asks for the number of digits on standard input; in a script, give it there:\n"
         "    echo 16000 | corvane\n"
         "\n"
         "It works in the current directory:\n"
         "  pi.out       the result: arctan(1/5), arctan(1/239) and pi (written)\n"
         "  pi.tst       the timing record (written)\n"
         "  " + history + "  the benchmark history: its last line names your computing\n"
         "               environment; a run of at least one second appends its\n"
         "               benchmark value under that name (read, then appended to)\n"
         "Every run checks its pi.out against pi's known decimals and, at 1000, 2000,\n"
         "4000, ..., 256000 digits, against the reference digest of the whole file.\n"
         "\n"
         "Exit status (a POSIX shell sees it modulo 256):\n" +
         status_table() +
         "\n"
         "Options:\n"
         "  --copies N    run N copies of the computation at once, one a thread, for the\n"
         "                throughput of the whole machine (1.." + std::to_string(max_copies) + "); the copies check\n"
         "                each other, and the history line is marked [N copies]\n"
         "  --copies all  one copy for each processor this process may run on, within\n"
         "                its processor quota (a container's)\n"
         "  --report      compare the environments of the histories (" + history + " when\n"
         "                none is named), single runs and runs of copies apart: runs,\n"
         "                best, median, last, spread and relative speed\n"
         "  --csv         the report as CSV (RFC 4180)\n"
         "  --markdown    the report as Markdown tables\n"
         "  --chart FILE  also write the report as an SVG bar chart to FILE\n"
         "  --link URL    print a link to the page at URL that shows the histories'\n"
         "                results in its comparison, on any device (at most " + std::to_string(max_link_length) + "\n"
         "                characters: the environments nearest their kind's best first)\n"
         "  --environment print a name for this environment, to start a history:\n"
         "                corvane --environment > " + history + "\n"
         "  --help        show this text and end\n"
         "  --version     show the version and the build, to name the environment, and end\n"
         "\n"
         "The manual: man corvane (corvane.1 in the sources; corvane.txt on Windows).\n";
}

// The version, compiler, target, kernels and build type are asked for at each call, one labelled
// line each, so the text describes the running program.
std::string version_text() {
  return "corvane " + system::program_version() + "\n" +
         "compiler: " + system::compiler_name() + "\n" +
         "target: " + system::target_name() + "\n" +
         "kernels: " + kernel_name() + "\n" +
         "build type: " + system::build_type() + "\n" +
         "\n"
         "Copyright (C) 2026 The Corvane developers\n"
         "License: MIT\n";
}

}  // namespace corvane
