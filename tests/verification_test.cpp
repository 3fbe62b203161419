/*
 * Tests the check of a finished result file: the hash code, the verdict reached and the sentences
 * that tell it. Result files are made for a digit count, left as they are or damaged at a known
 * byte, and given to the verifier with the count to check against. One helper maps decimals to
 * byte offsets, so that the tests can hit a chosen decimal and count a block independently of the
 * verifier.
 */
#include "verify/verification.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "verify/sha256.hpp"
#include "tests/support/computed_result_file.hpp"
#include "tests/support/exact_pi.hpp"

namespace corvane {
namespace {

// Each message gets a fresh hasher, since update adds to what was fed before.
std::string digest_of(const std::string& message) {
  sha256 digest;
  digest.update(message);
  return digest.hex_digest();
}

// The example vectors of FIPS 180-4 (one block, two blocks, and a million
// bytes fed in uneven pieces), and the empty message.
TEST(Sha256Test, StandardVectors) {
  EXPECT_EQ(digest_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(digest_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(digest_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(digest_of("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
  sha256 million;
  const std::string piece(997, 'a');
  // A million is no multiple of 997: 1003 full pieces make 999991 bytes, and the min cuts the last
  // to 9. A piece is 15 blocks of 64 bytes and 37 more, so the first already ends inside a block
  // and its rest must carry over to the next update.
  for (int done = 0; done < 1000000; done += 997) million.update(std::string_view(piece).substr(0, std::min(997, 1000000 - done)));
  EXPECT_EQ(million.hex_digest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // The second call would differ if the padding of the first stayed in the running state.
  EXPECT_EQ(million.hex_digest(), million.hex_digest()) << "a digest leaves the message as it is";
}

// Where each decimal of the π block stands in the file.
std::vector<std::size_t> pi_decimal_offsets(const std::string& content) {
  // The last marker in the content is taken, and element i is the offset of decimal i + 1. The
  // content must hold a marker: without one, rfind gives npos, and adding 5 wraps round to offset
  // 4. Any byte but a blank or a line end counts as a decimal, even a NUL.
  std::vector<std::size_t> offsets;
  for (std::size_t i = content.rfind("Pi=3.") + 5; i < content.size(); ++i)
    if (content[i] != '\n' && content[i] != ' ') offsets.push_back(i);
  return offsets;
}

// Whole strings are compared, so a table of another length fails as well as one with a wrong
// digit.
TEST(VerificationTest, TheKnownDecimalsAreThoseOfTheExactOracle) {
  EXPECT_EQ(std::string(pi_decimals), test::pi_decimals(known_pi_decimals));
}

// Every count from 4 to 1300 has all its decimals but the last group right,
// up to the 1193rd: the rule the check applies holds for each of them.
TEST(VerificationTest, EveryCountUpTo1300PassesItsOwnCheck) {
  const std::string truth = test::pi_decimals(1300);
  for (std::int32_t digits = 4; digits <= 1300; digits += 4) {
    const std::string content = test::computed_result_file(digits);
    const verdict v = verify_result_file(content, digits);
    ASSERT_EQ(v.outcome, verdict::right) << digits << " digits: decimal " << v.decimal;
    const std::int32_t checked = checked_decimals(digits);
    std::string block;
    for (const std::size_t at : pi_decimal_offsets(content)) block += content[at];
    ASSERT_EQ(block.size(), static_cast<std::size_t>(digits));
    // The verdict alone could be right for a wrong reason, so the same decimals are compared with
    // the oracle directly: none for 4 digits, 4 for 8 digits, 1193 for 1300.
    ASSERT_EQ(block.substr(0, checked), truth.substr(0, checked)) << digits << " digits";
  }
}

TEST(VerificationTest, ChecksTheKnownDecimalsAndTheDigest) {
  const std::string right = test::computed_result_file(1000);
  EXPECT_EQ(verify_result_file(right, 1000).outcome, verdict::right);
  const std::vector<std::size_t> decimal = pi_decimal_offsets(right);
  ASSERT_EQ(decimal.size(), 1000u);

  struct row {
    const char* change;
    std::size_t offset;  // of the changed byte
    std::int32_t digits;  // of the check
    verdict::kind outcome;
    std::int32_t decimal;
  };
  // decimal[995] is decimal 996, the last one checked for 1000 digits. decimal[996] opens the last
  // group, where a change shows in the digest alone.
  const row rows[] = {
      {"the first decimal", decimal[0], 1000, verdict::wrong_decimal, 1},
      {"decimal 500", decimal[499], 1000, verdict::wrong_decimal, 500},
      {"the last checked decimal", decimal[995], 1000, verdict::wrong_decimal, 996},
      {"the last group, unchecked: the digest", decimal[996], 1000, verdict::wrong_digest, 0},
      {"a word of arctan(1/5): the digest", 30, 1000, verdict::wrong_digest, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.change);
    std::string wrong = right;
    // The new byte is sure to differ, and a digit stays a digit: 4 becomes 5, 9 becomes 0. The
    // file keeps its length, so the count of decimals gives nothing away.
    wrong[r.offset] = wrong[r.offset] == '9' ? '0' : static_cast<char>(wrong[r.offset] + 1);
    const verdict v = verify_result_file(wrong, r.digits);
    EXPECT_EQ(v.outcome, r.outcome);
    if (r.outcome == verdict::wrong_decimal) {
      EXPECT_EQ(v.decimal, r.decimal);
    }
  }
  std::string starred = right;
  // A character that is no digit counts as a wrong decimal too. Index 8 is decimal 9, and the
  // first of the four stars is the one named.
  starred.replace(decimal[8], 4, "****");
  EXPECT_EQ(verify_result_file(starred, 1000).decimal, 9);
}

// A file that is not the run's (cut short, of another count, without a π
// block) is told as such: a decimal is named wrong only where one of the
// checked decimals is there and is not π's.
TEST(VerificationTest, AFileOfAnotherCountIsNotTheRuns) {
  const std::string right = test::computed_result_file(1000);
  const std::vector<std::size_t> decimal = pi_decimal_offsets(right);
  const std::string longer = test::computed_result_file(1004);
  std::string wrong_fifth = right;
  wrong_fifth[decimal[4]] = wrong_fifth[decimal[4]] == '9' ? '0' : static_cast<char>(wrong_fifth[decimal[4]] + 1);
  struct row {
    const char* file;
    std::string content;
    std::int32_t digits;  // of the check
    verdict::kind outcome;
    std::int32_t decimal;  // for wrong_decimal
    std::size_t count;     // for wrong_count
  };
  // Cutting at decimal[990] keeps indices 0 to 989, hence a count of 990. A wrong checked decimal
  // outranks a wrong count, as wrong_fifth against 4000 shows. NUL bytes after 1004 decimals end
  // the count, and the later marker is ignored; after only 20 they stand where decimal 21 is due,
  // so that decimal is wrong.
  const row rows[] = {
      {"cut short inside the checked decimals", right.substr(0, decimal[990]) + "\n", 1000, verdict::wrong_count, 0, 990},
      {"cut short in its last group", longer.substr(0, longer.size() - 3) + "\n", 1004, verdict::wrong_count, 0, 1002},
      {"one group too long", longer, 1000, verdict::wrong_count, 0, 1004},
      {"a shorter run's, its decimals right", right, 4000, verdict::wrong_count, 0, 1000},
      {"a shorter run's, a decimal wrong", wrong_fifth, 4000, verdict::wrong_decimal, 5, 0},
      {"another run's over this one's, NUL bytes after it", longer + std::string(40, '\0') + "Pi=3.1415\n", 1000,
       verdict::wrong_count, 0, 1004},
      {"NUL bytes among the checked decimals", right.substr(0, decimal[20]) + std::string(40, '\0'), 1000,
       verdict::wrong_decimal, 21, 0},
      {"empty", "", 4, verdict::no_pi_block, 0, 0},
      {"the arctangents alone", right.substr(0, right.rfind("Pi=3.")), 1000, verdict::no_pi_block, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    const verdict v = verify_result_file(r.content, r.digits);
    EXPECT_EQ(v.outcome, r.outcome);
    if (r.outcome == verdict::wrong_decimal) {
      EXPECT_EQ(v.decimal, r.decimal);
    }
    if (r.outcome == verdict::wrong_count) {
      EXPECT_EQ(v.count, r.count);
      // The helper would start at a later marker and count NUL bytes as decimals, so its count is
      // compared only for content without them.
      const bool clean = r.content.find('\0') == std::string::npos;
      EXPECT_EQ(v.other_bytes, !clean);
      if (clean) {
        EXPECT_EQ(v.count, pi_decimal_offsets(r.content).size()) << "the count of the block as it stands";
      }
    }
  }
  // The file refused above for 1000 digits is right for its own count.
  EXPECT_EQ(verify_result_file(longer, 1004).outcome, verdict::right);
}

TEST(VerificationTest, Texts) {
  // The braces fill outcome, decimal, count and other_bytes in that order; a member left out takes
  // its default.
  EXPECT_EQ(failure_text({verdict::wrong_decimal, 17}, 1000), "Verification failed: decimal 17 of pi is wrong.");
  EXPECT_EQ(failure_text({verdict::wrong_digest}, 16000),
            "Verification failed: the digits differ from the reference for 16000 digits.");
  EXPECT_EQ(failure_text({verdict::wrong_count, 0, 8000}, 32000),
            "Verification failed: pi.out is not this run's: its pi block holds 8000 decimals, not 32000.");
  EXPECT_EQ(failure_text({verdict::wrong_count, 0, 1}, 8),
            "Verification failed: pi.out is not this run's: its pi block holds 1 decimal, not 8.");
  EXPECT_EQ(failure_text({verdict::wrong_count, 0, 8000, true}, 32000),
            "Verification failed: pi.out is not this run's: its pi block holds 8000 decimals and then bytes that are "
            "none, not 32000.");
  EXPECT_EQ(failure_text({verdict::no_pi_block}, 16000),
            "Verification failed: pi.out is not this run's: it holds no pi block.");
  EXPECT_EQ(verified_text(16000),
            "corvane: pi.out verified: \u03c0 right to the 1193rd decimal; all 16000 digits match the reference");
  EXPECT_EQ(verified_text(1004),
            "corvane: pi.out verified: \u03c0 right to the 1000th decimal; 1004 digits have no reference to compare with");
  EXPECT_EQ(verified_text(4), "corvane: pi.out verified: no decimal of \u03c0 to check; 4 digits have no reference to compare with");
  // 11, 12, 13 and 112 take "th" in spite of their last digit, while 21 and 1001 follow it.
  const std::pair<int, const char*> ordinals[] = {{1, "1st"},     {2, "2nd"},       {3, "3rd"},     {4, "4th"},
                                                  {11, "11th"},   {12, "12th"},     {13, "13th"},   {21, "21st"},
                                                  {112, "112th"}, {1193, "1193rd"}, {1001, "1001st"}};
  for (const auto& [n, text] : ordinals) EXPECT_EQ(ordinal(n), text);
}

// The values follow the smaller of digits - 4 and 1193: 1196 gives 1192, but 1200 gives 1193 and
// not 1196.
TEST(VerificationTest, ChecksOnlyWhatEachCountHasRight) {
  EXPECT_EQ(checked_decimals(4), 0);
  EXPECT_EQ(checked_decimals(8), 4);
  EXPECT_EQ(checked_decimals(1000), 996);
  EXPECT_EQ(checked_decimals(1196), 1192);
  EXPECT_EQ(checked_decimals(1200), 1193);
  EXPECT_EQ(checked_decimals(256000), 1193);
  for (std::int32_t digits : {1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000})
    EXPECT_EQ(reference_digest(digits).size(), 64u) << digits;
  EXPECT_EQ(reference_digest(1004), "");
}

}  // namespace
}  // namespace corvane
