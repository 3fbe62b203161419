#include "run/arguments.hpp"

#include <getopt.h>

#include <charconv>

#include "engine/words.hpp"
#include "history/history_file.hpp"
#include "report/environment_name.hpp"
#include "report/report_command.hpp"
#include "system/system.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif
#ifndef CORVANE_BUILD_TYPE
#define CORVANE_BUILD_TYPE "unknown"
#endif

namespace corvane {
namespace {

std::string compiler() {
#if defined(__clang__)
  return "clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
         std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "gcc " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
  return "MSVC " + std::to_string(_MSC_FULL_VER);
#else
  return "unknown";
#endif
}

std::string target() {
#if defined(__x86_64__) || defined(_M_X64)
  std::string machine = "x86-64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  std::string machine = "AArch64";
#else
  std::string machine = "other processor";
#endif
#if defined(_WIN32)
  return machine + " Windows";
#elif defined(__linux__)
  return machine + " Linux";
#elif defined(__APPLE__)
  return machine + " macOS";
#else
  return machine + " POSIX";
#endif
}

// What each status means, for the help.
std::string status_table() {
  const std::string history = history_file_name;
  const std::pair<status, std::string> meanings[] = {
      {status_normal, "normal end, with or without the history update"},
      {status_usage, "an argument that is not understood"},
      {status_invalid_count, "the digit count cannot be read"},
      {status_write_error, "a write to pi.tst, pi.out or standard output failed"},
      {status_history_io, "reading or appending to " + history + " failed"},
      {status_verification_failed, "the result failed its verification; the history is left alone"},
      {status_open_timing, "pi.tst cannot be opened"},
      {status_open_result, "pi.out cannot be opened"},
      {status_open_history, history + " cannot be opened for reading"},
      {status_close_history, history + " cannot be closed"},
      {status_append_history, history + " cannot be opened for appending"},
  };
  std::string table;
  for (const auto& [code, meaning] : meanings) table += right_aligned(code, 6) + "  " + meaning + "\n";
  return table;
}

}  // namespace

std::string usage_text() {
  const std::string history = history_file_name;
  return "Usage: corvane [--copies N | --copies all]\n"
         "       corvane --report [--csv | --markdown] [--chart FILE.svg] [HISTORY...]\n"
         "       corvane --environment\n"
         "       corvane --help | --version\n"
         "\n"
         "Corvane measures a computer's computing power: it computes pi with Machin's\n"
         "formula to 4..256000 digits, in base-10000 words whose carries, quotients and\n"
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
         "                throughput of the whole machine (1..1024); the copies check\n"
         "                each other, and the history line is marked [N copies]\n"
         "  --copies all  one copy for each processor this process may run on\n"
         "  --report      compare the environments of the histories (" + history + " when\n"
         "                none is named): runs, best, median, last and relative speed\n"
         "  --csv         the report as CSV (RFC 4180)\n"
         "  --markdown    the report as a Markdown table\n"
         "  --chart FILE  also write the report as an SVG bar chart to FILE\n"
         "  --environment print a name for this environment, to start a history:\n"
         "                corvane --environment > " + history + "\n"
         "  --help        show this text and end\n"
         "  --version     show the version and the build, to name the environment, and end\n"
         "\n"
         "The manual: man corvane (corvane.1 in the sources; corvane.txt on Windows).\n";
}

std::string version_text() {
  return "corvane " CORVANE_VERSION "\n"
         "compiler: " + compiler() + "\n" +
         "target: " + target() + "\n" +
         "kernels: " + kernel_name() + "\n" +
         "build type: " CORVANE_BUILD_TYPE "\n"
         "\n"
         "Copyright (C) 2026 The Corvane developers\n"
         "License: MIT\n";
}

std::string refusal_line(std::string_view argument) {
  const bool option = argument.starts_with("-");
  return std::string("corvane: ") + (option ? "unknown option '" : "unexpected argument '") + std::string(argument) +
         "'; see 'corvane --help'";
}

std::optional<std::int32_t> copies_value(std::string_view text) {
  if (text == "all") return 0;
  std::int32_t copies = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), copies);
  if (error != std::errc() || end != text.data() + text.size() || copies < 1 || copies > max_copies)
    return std::nullopt;
  return copies;
}

std::optional<expected<void>> answer_arguments(const std::vector<std::string_view>& arguments, run_request& request) {
  if (arguments.empty()) return std::nullopt;
  std::vector<std::string> words{"corvane"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  enum { help = 'h', version = 'v', copies = 'c', report = 'r', csv = 'C', markdown = 'm', chart = 'g', environment = 'e' };
  static const option options[] = {{"help", no_argument, nullptr, help},
                                   {"version", no_argument, nullptr, version},
                                   {"copies", required_argument, nullptr, copies},
                                   {"report", no_argument, nullptr, report},
                                   {"csv", no_argument, nullptr, csv},
                                   {"markdown", no_argument, nullptr, markdown},
                                   {"chart", required_argument, nullptr, chart},
                                   {"environment", no_argument, nullptr, environment},
                                   {nullptr, 0, nullptr, 0}};
  // Our own messages: getopt's would name the program by argv[0].
  opterr = 0;
  optind = 0;  // a fresh scan, also when called again
  std::string answer;  // the one option that answers instead of a run
  auto answers = [&](const char* option) -> std::optional<failure> {
    if (!answer.empty() && answer != option)
      return refusal(status_usage,
                     "corvane: --" + answer + " and --" + option + " cannot go together; see 'corvane --help'");
    answer = option;
    return std::nullopt;
  };
  report_request report_wanted;
  bool reporting = false, copies_given = false;
  for (int found, which = -1; (found = ::getopt_long(static_cast<int>(words.size()), argv.data(), ":", options, &which)) != -1;
       which = -1) {
    const std::string_view word = argv[optind - 1];
    // getopt_long takes any unique beginning of a name ("--rep"); a script
    // must name an option in full, so that a later option cannot change
    // what it means.
    if (which >= 0) {
      const bool value_apart = options[which].has_arg == required_argument && optarg == argv[optind - 1];
      const std::string_view given = argv[optind - (value_apart ? 2 : 1)];
      if (given.substr(0, given.find('=')) != "--" + std::string(options[which].name))
        return refusal(status_usage, refusal_line(given));
    }
    switch (found) {
      case help: if (auto refused = answers("help")) return *refused; break;
      case version: if (auto refused = answers("version")) return *refused; break;
      case environment: if (auto refused = answers("environment")) return *refused; break;
      case report: reporting = true; break;
      case csv:
      case markdown: {
        const auto format = found == csv ? report_request::csv : report_request::markdown;
        if (report_wanted.format != report_request::table && report_wanted.format != format)
          return refusal(status_usage, "corvane: --csv and --markdown cannot go together; see 'corvane --help'");
        report_wanted.format = format;
        reporting = true;
        break;
      }
      case chart:
        if (*optarg == '\0') return refusal(status_usage, "corvane: --chart needs a file name; see 'corvane --help'");
        report_wanted.chart = optarg;
        reporting = true;
        break;
      case copies:
        if (const auto value = copies_value(optarg)) {
          request.copies = *value;
          copies_given = true;
        } else {
          return refusal(status_usage, "corvane: --copies takes a number from 1 to " + std::to_string(max_copies) +
                                           " or 'all', not '" + optarg + "'; see 'corvane --help'");
        }
        break;
      case ':':
        return refusal(status_usage,
                       std::string("corvane: option '").append(word).append("' needs a value; see 'corvane --help'"));
      default:
        return refusal(status_usage,
                       refusal_line(optopt ? std::string{'-', static_cast<char>(optopt)} : std::string(word)));
    }
  }
  if (reporting)
    if (auto refused = answers("report")) return *refused;
  if (copies_given && !answer.empty())
    return refusal(status_usage, "corvane: --copies and --" + answer + " cannot go together; see 'corvane --help'");
  for (int i = optind; i < static_cast<int>(words.size()); ++i) {
    if (!reporting) return refusal(status_usage, refusal_line(argv[i]));
    report_wanted.files.emplace_back(argv[i]);
  }
  if (answer == "help") return console_text(usage_text()), expected<void>{};
  if (answer == "version") return console_text(version_text()), expected<void>{};
  if (answer == "environment")
    return console_line(environment_name(system::environment_facts_now(), compiler())), expected<void>{};
  if (answer == "report") return run_report(report_wanted);
  return std::nullopt;
}

}  // namespace corvane
