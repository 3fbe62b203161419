// The command line read into a command, and each refusal with its reason,
// before anything is run or printed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "run/arguments.hpp"

namespace corvane {
namespace {

// Builds the expected request of a row, so that the row spells out only what its arguments change.
// The defaults are what a bare --report must give: the table format, no chart and no link.
report_request report_of(std::vector<std::string> files, enum report_request::format format = report_request::table,
                         std::string chart = "", std::string link = "") {
  // The order is files, format, chart, link. Chart and link are both strings, so exchanging them
  // would still compile and show only as failing rows.
  return {std::move(files), format, std::move(chart), std::move(link)};
}

// Each argument gets a space before it, so {"--copies", "4"} gives " --copies 4" and an empty list
// gives an empty string. The text only labels a failing row.
std::string joined(const std::vector<std::string_view>& arguments) {
  std::string text;
  for (std::string_view a : arguments) text.append(" ").append(a);
  return text;
}

TEST(CommandLineTest, ArgumentsBecomeTheCommandTheyAskFor) {
  struct row {
    std::vector<std::string_view> arguments;
    command asked;
  };
  const row rows[] = {
      {{}, run_request{1}},
      {{"--copies", "4"}, run_request{4}},
      {{"--copies=1024"}, run_request{1024}},
      {{"--copies", "all"}, run_request{0}},
      {{"--copies", "2", "--copies", "3"}, run_request{3}},  // the last one counts
      {{"--help"}, help_request{}},
      {{"--help", "--help"}, help_request{}},
      {{"--version"}, version_request{}},
      {{"--environment"}, environment_request{}},
      {{"--report"}, report_of({})},
      {{"--report", "a.dat", "b.dat"}, report_of({"a.dat", "b.dat"})},
      {{"a.dat", "--report", "b.dat"}, report_of({"a.dat", "b.dat"})},  // options may follow the files
      {{"--report", "--", "--csv"}, report_of({"--csv"})},                // a file named like an option
      {{"--csv"}, report_of({}, report_request::csv)},                    // a format asks for a report
      {{"--markdown", "--markdown"}, report_of({}, report_request::markdown)},
      {{"--chart", "c.svg"}, report_of({}, report_request::table, "c.svg")},
      {{"--report", "--csv", "--chart=c.svg", "h.dat"}, report_of({"h.dat"}, report_request::csv, "c.svg")},
      {{"--report", "--link", "https://x.org/c/", "h.dat"}, report_of({"h.dat"}, report_request::table, "", "https://x.org/c/")},
      {{"--link=HTTP://x.org/?a=b"}, report_of({}, report_request::table, "", "HTTP://x.org/?a=b")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(joined(r.arguments));
    const expected<command> read = read_command(r.arguments);
    // Ends the test at a refusal, since the lines below dereference the result.
    ASSERT_TRUE(read) << read.error().reason;
    // The index tells which kind of request was read, so a wrong kind shows as two numbers; the
    // comparison after it covers the contents too, but reports only true or false.
    EXPECT_EQ(read->index(), r.asked.index());
    EXPECT_TRUE(*read == r.asked);
  }
}

TEST(CommandLineTest, ArgumentsThatAreNotUnderstoodAreRefusedWithTheirReason) {
  struct row {
    std::vector<std::string_view> arguments;
    std::string_view reason;  // before "; see 'corvane --help'"
  };
  // A clash need not name its options in the order typed: --report --help is answered with "--help
  // and --report". A format counts as a report, so --environment --csv names --report although it
  // was not given. Names must match whole and in case, which is why --env and --Help are unknown.
  const row rows[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--Help"}, "unknown option '--Help'"},
      {{"--copies="}, "--copies takes a number from 1 to 1024 or 'all', not ''"},
      {{"--copies", "ALL"}, "--copies takes a number from 1 to 1024 or 'all', not 'ALL'"},
      {{"--copies", "+2"}, "--copies takes a number from 1 to 1024 or 'all', not '+2'"},
      {{"--chart"}, "option '--chart' needs a value"},
      {{"--csv", "--markdown"}, "--csv and --markdown cannot go together"},
      {{"--report", "--link"}, "option '--link' needs a value"},
      {{"--link="}, "--link needs the page's address, such as https://example.org/corvane/"},
      {{"--link", "corvane.dat"}, "--link takes the page's address from http:// or https://, not 'corvane.dat'"},
      {{"--link", "https://x.org/#results=1.AA"},
       "--link takes the page's address without a fragment ('#'): the link's results go there"},
      {{"--link", "https://x.org/a b"},
       "--link takes an address of visible ASCII characters (others in %XX form, as a browser copies it)"},
      {{"--link", "https://x.org/\xe2\x80\xae"},
       "--link takes an address of visible ASCII characters (others in %XX form, as a browser copies it)"},
      {{"--link", "https://x.org/", "--csv"},
       "--link gives a link instead of a table: it goes with no --csv, --markdown or --chart"},
      {{"--report", "--help"}, "--help and --report cannot go together"},
      {{"--environment", "--csv"}, "--environment and --report cannot go together"},
      {{"--version", "--environment"}, "--version and --environment cannot go together"},
      {{"--copies", "2", "--report"}, "--copies and --report cannot go together"},
      {{"--copies", "2", "--help"}, "--copies and --help cannot go together"},
      {{"--help", "x"}, "unexpected argument 'x'"},
      {{"--", "x"}, "unexpected argument 'x'"},
      // After "--" nothing is an option, whatever it looks like.
      {{"--", "--report"}, "unexpected argument '--report'"},
      {{"--", "-x"}, "unexpected argument '-x'"},
      {{"--help", "--", "--version"}, "unexpected argument '--version'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--env"}, "unknown option '--env'"},
      {{"--report", "--char", "c.svg"}, "unknown option '--char'"},
      {{"--report", "--char=c.svg"}, "unknown option '--char=c.svg'"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(joined(r.arguments));
    const expected<command> read = read_command(r.arguments);
    // A row that is accepted ends the test here, because error() below needs a refusal to read
    // from.
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, status_usage);
    // The common ending is added here, so the first row expects "unknown option '-x'; see 'corvane
    // --help'".
    EXPECT_EQ(read.error().reason, std::string(r.reason) + "; see 'corvane --help'");
    EXPECT_EQ(read.error().message, "") << "a refusal has no console line";
  }
}

}  // namespace
}  // namespace corvane
