#include "run/arguments.hpp"

#include <getopt.h>

#include <charconv>

#include "engine/words.hpp"
#include "report/environment_name.hpp"
#include "report/report_command.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif
#ifndef CORVANE_BUILD_TYPE
#define CORVANE_BUILD_TYPE "unknown"
#endif

namespace corvane {
namespace {

constexpr int status_usage = 2;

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

}  // namespace

std::string usage_text() {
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
         "  corvane.dat  the benchmark history: its last line names your computing\n"
         "               environment; a run of at least one second appends its\n"
         "               benchmark value under that name (read, then appended to)\n"
         "Every run checks its pi.out against pi's known decimals and, at 1000, 2000,\n"
         "4000, ..., 256000 digits, against the reference digest of the whole file.\n"
         "\n"
         "Exit status (a POSIX shell sees it modulo 256):\n"
         "     0  normal end, with or without the history update\n"
         "     2  an argument that is not understood\n"
         "   901  the digit count cannot be read\n"
         "   903  a write to pi.tst, pi.out or standard output failed\n"
         "   912  reading or appending to corvane.dat failed\n"
         "   950  the result failed its verification; the history is left alone\n"
         "  1000  pi.tst cannot be opened\n"
         "  1001  pi.out cannot be opened\n"
         "  1002  corvane.dat cannot be opened for reading\n"
         "  1003  corvane.dat cannot be closed\n"
         "  1004  corvane.dat cannot be opened for appending\n"
         "\n"
         "Options:\n"
         "  --copies N    run N copies of the computation at once, one a thread, for the\n"
         "                throughput of the whole machine (1..1024); the copies check\n"
         "                each other, and the history line is marked [N copies]\n"
         "  --copies all  one copy for each processor this process may run on\n"
         "  --report      compare the environments of the histories (corvane.dat when\n"
         "                none is named): runs, best, median, last and relative speed\n"
         "  --csv         the report as CSV (RFC 4180)\n"
         "  --markdown    the report as a Markdown table\n"
         "  --chart FILE  also write the report as an SVG bar chart to FILE\n"
         "  --environment print a name for this environment, to start a history:\n"
         "                corvane --environment > corvane.dat\n"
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

std::optional<int> answer_arguments(const std::vector<std::string_view>& arguments, run_request& request) {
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
  auto answers = [&](const char* option) {
    if (!answer.empty() && answer != option) {
      error_line("corvane: --" + answer + " and --" + option + " cannot go together; see 'corvane --help'");
      return false;
    }
    answer = option;
    return true;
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
      if (given.substr(0, given.find('=')) != "--" + std::string(options[which].name)) {
        error_line(refusal_line(given));
        return status_usage;
      }
    }
    switch (found) {
      case help: if (!answers("help")) return status_usage; break;
      case version: if (!answers("version")) return status_usage; break;
      case environment: if (!answers("environment")) return status_usage; break;
      case report: reporting = true; break;
      case csv:
      case markdown: {
        const auto format = found == csv ? report_request::csv : report_request::markdown;
        if (report_wanted.format != report_request::table && report_wanted.format != format) {
          error_line("corvane: --csv and --markdown cannot go together; see 'corvane --help'");
          return status_usage;
        }
        report_wanted.format = format;
        reporting = true;
        break;
      }
      case chart:
        if (*optarg == '\0') {
          error_line("corvane: --chart needs a file name; see 'corvane --help'");
          return status_usage;
        }
        report_wanted.chart = optarg;
        reporting = true;
        break;
      case copies:
        if (const auto value = copies_value(optarg)) {
          request.copies = *value;
          copies_given = true;
        } else {
          error_line("corvane: --copies takes a number from 1 to " + std::to_string(max_copies) + " or 'all', not '" +
                     optarg + "'; see 'corvane --help'");
          return status_usage;
        }
        break;
      case ':':
        error_line(std::string("corvane: option '").append(word).append("' needs a value; see 'corvane --help'"));
        return status_usage;
      default:
        error_line(refusal_line(optopt ? std::string{'-', static_cast<char>(optopt)} : std::string(word)));
        return status_usage;
    }
  }
  if (reporting && !answers("report")) return status_usage;
  if (copies_given && !answer.empty()) {
    error_line("corvane: --copies and --" + answer + " cannot go together; see 'corvane --help'");
    return status_usage;
  }
  for (int i = optind; i < static_cast<int>(words.size()); ++i) {
    if (!reporting) {
      error_line(refusal_line(argv[i]));
      return status_usage;
    }
    report_wanted.files.emplace_back(argv[i]);
  }
  if (answer == "help") return console_text(usage_text()), 0;
  if (answer == "version") return console_text(version_text()), 0;
  if (answer == "environment") return console_line(environment_name(system::environment_facts_now(), compiler())), 0;
  if (answer == "report") return run_report(report_wanted);
  return std::nullopt;
}

}  // namespace corvane
