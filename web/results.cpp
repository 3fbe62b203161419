// The entry points of the page's helper Worker for a run: the digit count
// as the console reads it, the closing steps of a run (its duration, the
// copies' comparison, the verdict and the value), and the line it appends
// to the history, all by the program's own rules and texts.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <emscripten/emscripten.h>

#include "engine/machin.hpp"
#include "engine/words.hpp"
#include "history/appended_line.hpp"
#include "history/history_file.hpp"
#include "history/history_name.hpp"
#include "history/line_layout.hpp"
#include "history/value_texts.hpp"
#include "report/environment_name.hpp"
#include "rules/copy_rules.hpp"
#include "rules/count_reader.hpp"
#include "rules/digit_count.hpp"
#include "rules/score.hpp"
#include "rules/script_steps.hpp"
#include "rules/status_line.hpp"
#include "rules/timing_records.hpp"
#include "text/free_form.hpp"
#include "text/message_line.hpp"
#include "text/general_real_field.hpp"
#include "text/terminal_text.hpp"
#include "verify/verification.hpp"
#include "web/compared_values.hpp"
#include "web/reply.hpp"

namespace {

using namespace corvane;

std::string_view bytes_of(const char* data, std::uint32_t size) { return {data, size}; }

// The most copies the page starts when the browser says it has fewer
// processors: each is a Worker with a module instance of its own, and a
// phone holds about so many.
constexpr std::int32_t page_copies_limit = 64;
static_assert(page_copies_limit <= max_copies);

// The duration as the clock of a plain run keeps it.
float binary32_seconds(double seconds) { return static_cast<float>(seconds); }

history_name name_of(std::string_view history) {
  last_line_scanner scanner;
  scanner.feed(history);
  return scanner.name();
}

// The name of a run's result line as the value line shows it.
std::string shown_name(const char* name, std::int32_t copies) {
  const history_name environment = name_of(std::string(name) + "\n");
  return terminal_text(display_name(copies == 1 ? environment : rate_name(environment, copies)));
}

}  // namespace

// What the page takes from the program rather than knowing it twice: how
// often a status line is redrawn, the name field's width, the most copies,
// the values a copy hands over in their order, and the series' denominators.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_page_facts() {
  std::string values = "[";
  for (const char* value : web::compared_values) values += (values.size() > 1 ? "," : "") + web::json_string(value);
  std::string denominators = "[";
  for (const series_scene& scene : series_scenes)
    denominators += (denominators.size() > 1 ? "," : "") + std::to_string(scene.arctan.denominator);
  return web::reply()
      .text("historyName", history_file_name)
      .number("statusInterval", static_cast<double>(status_line_interval.count()))
      .number("nameWidth", static_cast<double>(name_width))
      .number("copiesLimit", page_copies_limit)
      .number("maxCopies", max_copies)
      .raw("values", values + "]")
      .raw("denominators", denominators + "]")
      .hand_over();
}

// The count typed in the page, read as the console reads it; a comma or a
// slash before any digit keeps `previous`, the count read before (none
// when it is below 0: the console's count before any answer then).
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_count(const char* typed, std::int32_t previous) {
  input_stream in(std::string(typed) + "\n");
  std::int32_t count = previous < 0 ? count_before_any_answer : previous;
  web::reply answer;
  if (read_count(in, count) == read_outcome::failed) return answer.flag("ok", false).text("message", "Invalid value specified.").hand_over();
  answer.number("entered", count);
  if (count < min_digits)
    return answer.flag("ok", false).text("message", "Too few digits: " + std::to_string(min_digits) + " is minimum.").hand_over();
  if (count > max_digits) return answer.flag("ok", false).text("message", too_large_line(max_digits)).hand_over();
  const word_counts counts = derive_counts(count);
  return answer.flag("ok", true)
      .number("digits", counts.accepted_digits)
      .number("workingWords", counts.working_words)
      .text("line", free_form({counts.accepted_digits, " has been accepted."}))
      .hand_over();
}

namespace {

// The closing steps of a run in the page, after every computing Worker has
// ended: what each step shows, kept for the page's answer.  The page shows
// the verdict beside the value, so a wrong one ends no step.
class page_steps final : public closing_steps {
 public:
  // `words`: the copies one after another, each its three values of n + 1
  // words (word 0 unused).
  page_steps(const word* words, std::int32_t copies, std::int32_t n, std::int32_t accepted_digits, float duration,
             double visible, const char* name, std::string result_file)
      : words_(words), copies_(copies), n_(n), accepted_digits_(accepted_digits), duration_(duration),
        visible_(visible), name_(name), result_file_(std::move(result_file)) {}

  expected<void> trailer() override {
    answer_.text("durationRecord", duration_record(duration_));
    return {};
  }

  void after_trailer() override {}

  expected<void> write(std::string_view text) override {
    result_file_ += text;
    return {};
  }

  // Every copy's arctan(1/5), then arctan(1/239), then π against copy 1's.
  std::optional<failure> pi_written() override {
    for (int v = 0; v < 3; ++v)
      for (std::int32_t k = 1; k < copies_; ++k)
        if (const std::int32_t at = first_difference(value(0, v), value(k, v), n_))
          return run_failure(status_verification_failed, copy_difference_text(k + 1, web::compared_values[v], at));
    return std::nullopt;
  }

  expected<void> verify() override {
    const verdict v = verify_result_file(result_file_, accepted_digits_);
    if (v.outcome == verdict::right)
      answer_.flag("verified", true).text("verdict", verified_text(accepted_digits_));
    else
      answer_.flag("verified", false).text("verdict", failure_text(v, accepted_digits_));
    return {};
  }

  // The value as the history would keep it, shown whether or not it does.
  expected<void> history() override {
    const bool due = history_due(duration_);
    answer_.flag("due", due);
    if (!due) answer_.text("notice", short_run_notice());
    else answer_.text("valueLine", benchmark_line(shown_name(name_, copies_), benchmark_value(accepted_digits_, duration_, copies_)));
    if (visible_ < 1.0) answer_.text("warning", message_line(disturbed_clock_text(visible_, duration_)));
    return {};
  }

  const std::string& result_file() const { return result_file_; }
  web::reply& answer() { return answer_; }

 private:
  const word* value(std::int32_t copy, int v) const {
    return words_ + (static_cast<std::size_t>(copy) * 3 + v) * (n_ + 1);
  }

  const word* words_;
  std::int32_t copies_, n_, accepted_digits_;
  float duration_;
  double visible_;
  const char* name_;
  std::string result_file_;
  web::reply answer_;
};

}  // namespace

// What a finished run shows, by the closing steps of the program's run:
// pi.out whole, from `measured_file` (what the computation of copy 1 wrote)
// and π's block; the duration record; the copies' first difference or the
// verdict on pi.out; and the benchmark value (the rate of `copies`) under
// `name` when the run was long enough, whether or not the history keeps
// it.  `words` holds the copies' values as corvane_words numbers them.
// `visible` is the share of the run during which the page was shown; a
// hidden page is slowed by the browser, which the warning says.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_closing(const word* words, std::int32_t copies, std::int32_t n,
                                                           std::int32_t accepted_digits, double seconds, double visible,
                                                           const char* name, const char* measured_file,
                                                           std::uint32_t measured_size) {
  const float duration = binary32_seconds(seconds);
  const word_counts counts = derive_counts(accepted_digits);
  page_steps steps(words, copies, n, accepted_digits, duration, visible, name,
                   std::string(bytes_of(measured_file, measured_size)));
  const word* pi = words + static_cast<std::size_t>(web::compared_values.size() - 1) * (n + 1);
  const auto closed = carry_out_closing_steps(steps, pi, counts.result_words);
  if (!closed)
    return web::reply().text("resultFile", steps.result_file()).flag("verified", false)
        .text("verdict", closed.error().message).hand_over();
  return steps.answer().text("resultFile", steps.result_file()).hand_over();
}

// The text to append to `history` (corvane.dat as it stands in the
// browser) for a run: a line with `name` first when the history's last
// name is another, then the result line under that name, marked for copies.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_history_append(const char* history, std::uint32_t history_size,
                                                                  const char* name, std::int32_t accepted_digits,
                                                                  std::int32_t copies, double seconds) {
  const std::string_view before = bytes_of(history, history_size);
  std::string text(before);
  std::string appended;
  const auto append = [&](const std::string& line) {
    const history_name current = name_of(text);
    const std::string_view last = text.size() < tail_bytes_needed ? std::string_view(text)
                                                                  : std::string_view(text).substr(text.size() - tail_bytes_needed);
    const std::string piece = separator_before_append(current, last, text.size()) + line;
    text += piece;
    appended += piece;
  };
  if (display_name(name_of(text)) != display_name(name_of(std::string(name) + "\n"))) append(std::string(name) + "\n");
  const float value = benchmark_value(accepted_digits, binary32_seconds(seconds), copies);
  const history_name environment = name_of(text);
  const history_name entry_name = copies == 1 ? environment : rate_name(environment, copies);
  append(encoded_line(entry_name, history_entry(value)));
  return web::reply()
      .text("appended", appended)
      .text("benchmarkLine", benchmark_line(terminal_text(display_name(entry_name)), value))
      .hand_over();
}

// The environment name that a run copies from `history` (corvane.dat as it
// stands in the browser), as the console shows it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_history_name(const char* history, std::uint32_t history_size) {
  return web::hand_over(display_name(name_of(bytes_of(history, history_size))));
}

// The history as the page shows it: each line as the report shows a name,
// so that a bidi control or a terminal control in one stands as U+FFFD and
// reorders nothing after it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_history_view(const char* history, std::uint32_t history_size) {
  const std::string_view text = bytes_of(history, history_size);
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);  // a CR LF line end is a line end, not a control
    shown += terminal_text(line);
    if (end < text.size()) shown += '\n';
    at = end + 1;
  }
  return web::hand_over(shown);
}

// The name as the history will hold it: its first 50 bytes of UTF-8, cut
// between characters, without trailing blanks; and whether it ends in the
// marker " [N copies]" of a rate line, which no name may: the history would
// read it back as a rate line of another name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_kept_name(const char* name) {
  const history_name kept = name_of(std::string(name) + "\n");
  // The marker is ASCII, so each byte as a unit finds it in any name.
  const std::string_view typed = name;
  const std::u16string units(typed.begin(), typed.end());
  return web::reply()
      .text("kept", display_name(kept))
      .flag("rateMarker", without_rate_marker(units).has_value())
      .hand_over();
}

// A name for this browser's environment, cut to 50 characters by the rules
// of `corvane --environment`: the system, the browser, "@", the logical
// processors and the memory.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_environment_name(const char* system, const char* browser,
                                                                    int logical_processors, double memory_gb) {
  const system::environment_facts facts{system, "", logical_processors, memory_gb};
  return web::hand_over(environment_name(facts, browser));
}

// The status line of a series, as a terminal shows it during a run.
extern "C" EMSCRIPTEN_KEEPALIVE const char* corvane_progress_text(std::int32_t denominator, std::uint32_t pairs_done,
                                                                 std::uint32_t pairs, double elapsed) {
  return web::hand_over(progress_text(denominator, pairs_done, pairs, elapsed));
}
