// The close of a run in the page's helper Worker, after every computing
// Worker has ended: the closing steps of the program's run over the
// copies' words and copy 1's pi.out, and what the close decided, for the
// page to show and to append.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <emscripten/emscripten.h>

#include "engine/machin.hpp"
#include "history/history_name.hpp"
#include "rules/closing.hpp"
#include "rules/copy_rules.hpp"
#include "rules/script_steps.hpp"
#include "rules/timing_records.hpp"
#include "text/message_line.hpp"
#include "text/terminal_text.hpp"
#include "web/compared_values.hpp"
#include "web/history_names.hpp"
#include "web/reply.hpp"

namespace {

using namespace corvane;

// The copies' words one after another, each its three values of n + 1
// words (word 0 unused), in the order of web::compared_values.
class copies_words {
 public:
  copies_words(const word* words, std::int32_t copies, std::int32_t n) : words_(words), copies_(copies), n_(n) {}

  const word* value(std::int32_t copy, std::size_t v) const {
    return words_ + (static_cast<std::size_t>(copy) * web::compared_values.size() + v) * (n_ + 1);
  }

  // Every copy's arctan(1/5), then arctan(1/239), then π against copy 1's.
  std::optional<copy_difference> first_difference() const {
    for (std::size_t v = 0; v < web::compared_values.size(); ++v)
      for (std::int32_t k = 1; k < copies_; ++k)
        if (const std::int32_t at = corvane::first_difference(value(0, v), value(k, v), n_))
          return copy_difference{k + 1, web::compared_values[v], at};
    return std::nullopt;
  }

 private:
  const word* words_;
  std::int32_t copies_, n_;
};

// The closing steps' texts kept for the page: pi.out whole and the
// duration record.
class page_close final : public closing_steps {
 public:
  explicit page_close(std::string measured_file) : result_file_(std::move(measured_file)) {}

  void announce(const char*) override {}

  expected<void> write(std::string_view text) override {
    result_file_ += text;
    return {};
  }

  expected<void> trailer(float seconds) override {
    duration_record_ = duration_record(seconds);
    return {};
  }

  expected<std::string> written_result_file() override { return result_file_; }

  const std::string& result_file() const { return result_file_; }
  const std::string& duration() const { return duration_record_; }

 private:
  std::string result_file_;
  std::string duration_record_;
};

// The value line or the short-run notice, as the close decided; the value
// under `name`, the rate of its copies, whether or not the history keeps it.
std::string value_text(const closing& decided, const char* name) {
  if (!decided.value) return decided.notice.value_or("");
  const history_name environment = web::typed_name(name);
  const std::int32_t copies = decided.value->copies;
  return decided.value->line(terminal_text(display_name(copies == 1 ? environment : rate_name(environment, copies))));
}

}  // namespace

// What a finished run shows and records, by the closing steps of the
// program's run: pi.out whole, from `measured_file` (what the computation
// of copy 1 wrote) and π's block; the duration record; the verdict, on the
// copies' first difference or on pi.out; the value line or the short-run
// notice; the warning of a disturbed clock; and the value to append when
// one is due.  `words` holds the copies' values as corvane_words numbers
// them.  `visible` is the share of the run during which the page was
// shown; a hidden page is slowed by the browser, which the warning says.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_closing(const word* words, std::int32_t copies, std::int32_t n,
                                                           std::int32_t accepted_digits, double seconds, double visible,
                                                           const char* name, const char* measured_file,
                                                           std::uint32_t measured_size) {
  const copies_words values(words, copies, n);
  // The duration as the clock of a plain run keeps it.
  const closing_facts facts{accepted_digits, copies, static_cast<float>(seconds), {visible, span_share::time_shown},
                            values.first_difference()};
  page_close steps{std::string(web::bytes_of(measured_file, measured_size))};
  const word* pi = values.value(0, web::compared_values.size() - 1);
  const auto closed = carry_out_closing_steps(steps, facts, pi, derive_counts(accepted_digits).result_words);
  web::reply answer;
  answer.text("resultFile", steps.result_file()).text("durationRecord", steps.duration());
  if (!closed)  // the page's steps write to strings, which cannot fail
    return answer.flag("verified", false).text("verdict", closed.error().message).flag("historyDue", false).hand_over();
  answer.flag("verified", closed->verdict.right).text("verdict", closed->verdict.text);
  answer.text("valueLine", value_text(*closed, name));
  answer.text("warning", closed->warning ? message_line(*closed->warning) : "");
  answer.flag("historyDue", closed->value.has_value());
  if (closed->value) answer.number("value", closed->value->value);
  return answer.hand_over();
}
