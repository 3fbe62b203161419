// Results in a link: the frame written and read back, every kind of damage
// told and never read as results, and the environments chosen for a link.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "history/result_lines.hpp"
#include "report/report_text.hpp"
#include "report/share_choice.hpp"
#include "report/share_link.hpp"

namespace corvane {
namespace {

// Values are kept as text, in plain and exponent notation alike. The third name has bytes outside
// ASCII, and its literal is split before "code" because c is a hexadecimal digit and would be read
// as part of the escape. The final 2 is the count of environments left out.
const shared_results sample{{{"Desk PC", {"86634.05", "86116.61"}},
                             {"Laptop [4 copies]", {"158612.3"}},
                             {"\xc3\x9cn\xc3\xaf" "code \xe2\x80\xae" "name", {"0.3932160E+08", "600.0000"}}},
                            2};

std::string fragment_text(const shared_results& results) { return share_fragment(results); }

TEST(ShareLinkTest, ResultsComeBackAsTheyWereWritten) {
  // Besides the sample, the extremes: an empty name with a single value, and a name of 150
  // characters with 300 values and a large left-out count.
  const shared_results cases[] = {
      sample,
      {{{"", {"1.0"}}}, 0},
      {{{std::string(150, 'x'), std::vector<std::string>(300, "123456.7")}}, 1000000},
  };
  for (const shared_results& results : cases) {
    const std::string fragment = share_fragment(results);
    EXPECT_EQ(fragment.rfind("results=1.", 0), 0u);
    // These characters can all stand in the fragment of a URL without percent-escapes, so a link
    // survives copying unchanged.
    EXPECT_EQ(fragment.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=.", 0), std::string::npos);
    // Allows 20 bytes for what the frame holds besides its environments. The sum is an upper
    // estimate, hence the comparison with "at most" below rather than equality.
    std::size_t size = 20;
    for (const auto& environment : results.environments) size += payload_size(environment);
    EXPECT_LE(fragment.size(), fragment_length(size));
    const share_reading read = read_share_fragment(fragment);
    EXPECT_EQ(read.damage, share_damage::none);
    EXPECT_EQ(read.results, results);
  }
}

TEST(ShareLinkTest, EachDamageIsToldAndNoResultIsRead) {
  const std::string good = fragment_text(sample);
  std::string flipped = good;
  // The middle character becomes A, or B where it is A already, so the text is sure to differ from
  // the good one.
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  struct row {
    std::string fragment;
    share_damage damage;
  };
  // The prefix "results=1." is 10 characters long, so good.substr(10) is what follows it. In the
  // row with the asterisk, characters 10 to 29 are kept and character 30 is replaced, so the
  // length stays right and only the content is damaged. A version of 2 or of twenty digits, too
  // large for 64 bits, counts as a later format, while "01" and "x" count as altered.
  const row rows[] = {
      {"", share_damage::not_a_link},
      {"section-2", share_damage::not_a_link},
      {good.substr(0, good.size() - 1), share_damage::cut_short},
      {good.substr(0, good.size() - 2), share_damage::cut_short},
      {good.substr(0, good.size() - 3), share_damage::cut_short},
      {good.substr(0, 12), share_damage::cut_short},
      {"results=1", share_damage::cut_short},
      {flipped, share_damage::altered},
      {good + "A", share_damage::cut_short},  // a length no frame has
      {good + "AAAA", share_damage::altered},
      {"results=1." + good.substr(10, 20) + "*" + good.substr(31), share_damage::altered},
      {"results=01." + good.substr(10), share_damage::altered},
      {"results=x." + good.substr(10), share_damage::altered},
      {"results=2." + good.substr(10), share_damage::later_format},
      {"results=99999999999999999999." + good.substr(10), share_damage::later_format},
      {"results=1." + std::string(max_link_length, 'A'), share_damage::too_long},
  };
  for (const row& r : rows) {
    // Shortened because the last row is longer than max_link_length and would flood a failure
    // message.
    SCOPED_TRACE(r.fragment.substr(0, 80));
    const share_reading read = read_share_fragment(r.fragment);
    EXPECT_EQ(read.damage, r.damage);
    EXPECT_TRUE(read.results.environments.empty());
    // A fragment that is no link at all, such as a section anchor, has no message; every other
    // damage in the table must have one.
    EXPECT_EQ(share_damage_text(r.damage).empty(), r.damage == share_damage::not_a_link);
  }
}

// Whatever one character of a link becomes, or wherever it is cut, the
// link is read as the same results or as none.
TEST(ShareLinkTest, NoChangedLinkIsReadAsOtherResults) {
  const std::string good = fragment_text(sample);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.=%";
  // The generator's output is reduced with % and not through a standard distribution, whose
  // results may differ between libraries.
  std::mt19937 random(20261219);  // a fixed seed: the same cases every run
  for (int trial = 0; trial < 20000; ++trial) {
    std::string changed = good;
    const int changes = 1 + trial % 3;
    for (int c = 0; c < changes; ++c)
      changed[random() % changed.size()] = alphabet[random() % alphabet.size()];
    // Every seventh trial is cut as well, to a length from 0 to one less than the full one.
    if (trial % 7 == 0) changed.resize(random() % changed.size());
    // A draw can put back the character that was there; such a link is undamaged and would wrongly
    // fail the assertion below.
    if (changed == good) continue;
    const share_reading read = read_share_fragment(changed);
    ASSERT_NE(read.damage, share_damage::none) << changed;
  }
}

// A history of `environments` environments named by their rank, each with `runs` runs.
share_collector history(int environments, int runs) {
  share_collector collector;
  // Environment e scores 90000 - 100e - r in run r, so run 1 of Machine 2 has 89799.00. With no
  // more than 100 runs each, every value of a machine lies above those of the next, and the number
  // in the name is the rank.
  for (int e = 0; e < environments; ++e)
    for (int r = 0; r < runs; ++r)
      collector.add({true, "Machine " + std::to_string(e), std::to_string(90000 - 100 * e - r) + ".00",
                     90000.0 - 100 * e - r});
  return collector;
}

TEST(ShareChoiceTest, TheBestEnvironmentsThatFitGoFirstAndTheRestAreCounted) {
  const auto all = history(3, 2).link("https://example.org/corvane/");
  ASSERT_TRUE(all);
  EXPECT_EQ(all->link.rfind("https://example.org/corvane/#results=1.", 0), 0u);
  EXPECT_EQ(all->environments, 3);
  EXPECT_EQ(all->left_out, 0);

  const auto cut = history(400, 3).link("https://example.org/corvane/");
  ASSERT_TRUE(cut);
  EXPECT_LE(cut->link.size(), max_link_length);
  // The lower bound catches a choice that stops too early: fewer than 80 characters may stay
  // unused.
  EXPECT_GT(cut->link.size(), max_link_length - 80);
  // Each environment is either in the link or counted as left out, so none disappears silently.
  EXPECT_EQ(cut->environments + cut->left_out, 400);
  const share_reading read = read_share_fragment(cut->link.substr(cut->link.find('#') + 1));
  ASSERT_EQ(read.damage, share_damage::none);
  EXPECT_EQ(read.results.left_out, cut->left_out);
  // Names running from 0 without a gap show that the best ones were kept, in order of rank.
  for (std::size_t i = 0; i < read.results.environments.size(); ++i)
    EXPECT_EQ(read.results.environments[i].name, "Machine " + std::to_string(i));
  EXPECT_EQ(left_out_text(cut->left_out),
            std::to_string(cut->left_out) + " more environments were left out of the link, whose room the better "
                                            "ones took.");
  EXPECT_EQ(left_out_text(1), "1 more environment was left out of the link, whose room the better ones took.");

  // Without any results the outcome is an error, not a link to an empty list.
  const auto none = share_collector().link("https://example.org/");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().code, status_nothing_to_share);
}

// The rows of a link are the rows of its history: the report is read from
// the history itself, not from the link, as the oracle.
TEST(ShareChoiceTest, RowsOfALinkAreTheRowsOfItsHistory) {
  // The values test both order and notation: 0.1586124E+06 is 158612.4, just above the 158612.3
  // before it, and 41102.50 and 41102.5 are equal numbers with different text. The first line is a
  // name without a value.
  const std::string file =
      "Desk PC\n"
      "Desk PC                                              86634.05    \n"
      "Desk PC                                              86116.61    \n"
      "Desk PC [4 copies]                                   158612.3    \n"
      "Desk PC [4 copies]                                 0.1586124E+06\n"
      "Old box                                              41102.50    \n"
      "Old box                                             41102.5     \n";
  share_collector collector;
  history_summary summary;
  // The lambdas capture nothing; the collector or summary reaches them through the void pointer,
  // so each must outlive its reader's last call.
  result_line_reader reader(
      [](void* c, const result_line& l) { static_cast<share_collector*>(c)->add(l); }, &collector);
  result_line_reader oracle([](void* s, const result_line& l) { static_cast<history_summary*>(s)->add(l); }, &summary);
  reader.feed(file);
  reader.finish();
  oracle.feed(file);
  oracle.finish();
  const auto link = collector.link("http://192.168.1.2:8000/");
  ASSERT_TRUE(link);
  const share_reading read = read_share_fragment(link->link.substr(link->link.find('#') + 1));
  ASSERT_EQ(read.damage, share_damage::none);
  // Comparing the CSV text checks the rows and their order at once.
  EXPECT_EQ(csv_report(shared_rows(read.results)), csv_report(summary.rows()));
}

}  // namespace
}  // namespace corvane
