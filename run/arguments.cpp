#include "run/arguments.hpp"

#include <charconv>
#include <optional>
#include <string>

#include "report/share_choice.hpp"
#include "system/option_scan.hpp"

namespace corvane {
namespace {

enum key : int {
  key_help = 'h',
  key_version = 'v',
  key_copies = 'c',
  key_report = 'r',
  key_csv = 'C',
  key_markdown = 'm',
  key_chart = 'g',
  key_environment = 'e',
  key_link = 'l',
};

// Each long option, and whether it takes a value.
constexpr system::long_option options[] = {
    {"help", false, key_help},       {"version", false, key_version},   {"copies", true, key_copies},
    {"report", false, key_report},   {"csv", false, key_csv},           {"markdown", false, key_markdown},
    {"chart", true, key_chart},      {"environment", false, key_environment}, {"link", true, key_link},
};

failure refused(const std::string& why) { return refusal(status_usage, why + "; see 'corvane --help'"); }

failure refused_option(std::string_view option) { return refused("unknown option '" + std::string(option) + "'"); }

// An argument after the options (or after "--"), however it starts.
failure refused_argument(std::string_view argument) {
  return refused("unexpected argument '" + std::string(argument) + "'");
}

// The copies of `--copies TEXT`: 1..max_copies, or 0 for "all"; nothing for
// any other text.
std::optional<std::int32_t> copies_value(std::string_view text) {
  if (text == "all") return 0;
  std::int32_t copies = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), copies);
  if (error != std::errc() || end != text.data() + text.size() || copies < 1 || copies > max_copies)
    return std::nullopt;
  return copies;
}

// getopt_long takes any unique beginning of a name ("--rep"); a script must
// name an option in full, so that a later option cannot change what it
// means.  `found` is a long option that getopt_long just found.
std::optional<failure> shortened_name(char* const* argv, const system::found_option& found) {
  const system::long_option& which = options[found.long_index];
  const bool value_apart = which.takes_value && found.value == argv[found.next - 1];
  const std::string_view given = argv[found.next - (value_apart ? 2 : 1)];
  if (given.substr(0, given.find('=')) != "--" + std::string(which.name)) return refused_option(given);
  return std::nullopt;
}

// What the options read so far ask for.
class reading {
 public:
  // Takes the option getopt_long found, given as `word`, with its value.
  std::optional<failure> take(const system::found_option& found, std::string_view word) {
    const char* value = found.value;
    switch (found.key) {
      case key_help: return answers("help");
      case key_version: return answers("version");
      case key_environment: return answers("environment");
      case key_report: reporting_ = true; return std::nullopt;
      case key_csv: return take_format(report_request::csv);
      case key_markdown: return take_format(report_request::markdown);
      case key_chart:
        if (*value == '\0') return refused("--chart needs a file name");
        report_.chart = value;
        reporting_ = true;
        return std::nullopt;
      case key_link:
        if (const std::string fault = page_address_fault(value); !fault.empty()) return refused(fault);
        report_.link = value;
        reporting_ = true;
        return std::nullopt;
      case key_copies:
        copies_ = copies_value(value);
        if (!copies_)
          return refused("--copies takes a number from 1 to " + std::to_string(max_copies) + " or 'all', not '" +
                         value + "'");
        return std::nullopt;
      case ':': return refused("option '" + std::string(word) + "' needs a value");
      default:
        return refused_option(found.unknown_short ? std::string{'-', static_cast<char>(found.unknown_short)}
                                                  : std::string(word));
    }
  }

  // The command, with the arguments after the options.
  expected<command> finish(char* const* rest, char* const* end) {
    if (reporting_)
      if (auto clash = answers("report")) return *clash;
    if (!report_.link.empty() && (report_.format != report_request::table || !report_.chart.empty()))
      return refused("--link gives a link instead of a table: it goes with no --csv, --markdown or --chart");
    if (copies_ && !answer_.empty()) return refused("--copies and --" + answer_ + " cannot go together");
    for (; rest != end; ++rest) {
      if (!reporting_) return refused_argument(*rest);
      report_.files.emplace_back(*rest);
    }
    if (answer_ == "help") return command{help_request{}};
    if (answer_ == "version") return command{version_request{}};
    if (answer_ == "environment") return command{environment_request{}};
    if (answer_ == "report") return command{report_};
    return command{run_request{copies_.value_or(1)}};
  }

 private:
  // The one option that answers instead of a run.
  std::optional<failure> answers(const std::string& option) {
    if (!answer_.empty() && answer_ != option)
      return refused("--" + answer_ + " and --" + option + " cannot go together");
    answer_ = option;
    return std::nullopt;
  }

  std::optional<failure> take_format(enum report_request::format format) {
    if (report_.format != report_request::table && report_.format != format)
      return refused("--csv and --markdown cannot go together");
    report_.format = format;
    reporting_ = true;
    return std::nullopt;
  }

  std::string answer_;  // "help", "version", "environment", "report"; empty for a run
  report_request report_;
  bool reporting_ = false;
  std::optional<std::int32_t> copies_;
};

}  // namespace

expected<command> read_command(const std::vector<std::string_view>& arguments) {
  std::vector<std::string> words{"corvane"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  system::option_scan scan(argc, argv.data(), options);
  reading read;
  while (const auto found = scan.next()) {
    if (found->long_index >= 0)
      if (auto shortened = shortened_name(argv.data(), *found)) return *shortened;
    if (auto refused = read.take(*found, argv[found->next - 1])) return *refused;
  }
  return read.finish(argv.data() + scan.operands(), argv.data() + argc);
}

}  // namespace corvane
