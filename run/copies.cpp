#include "run/copies.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/copy_rules.hpp"
#include "rules/copy_texts.hpp"
#include "rules/run_script.hpp"
#include "run/copy_results.hpp"
#include "run/copy_team.hpp"
#include "run/copy_watch.hpp"
#include "run/run_steps.hpp"
#include "run/script_run.hpp"
#include "run/timing.hpp"
#include "system/system.hpp"
#include "text/console.hpp"

namespace corvane {
namespace {

// The copies on their threads, which the run starts at their gate and
// awaits stage by stage; copy 1's words go to "pi.out".
class copy_computations final : public timed_computations {
 public:
  copy_computations(copy_team& team, std::int32_t n, std::int32_t processors, bool show_progress)
      : team_(team), processors_(processors), watch_(team.states, show_progress), comparison_(team.states, n) {
    for (std::size_t i = 0; i < std::size(machin_arctans); ++i)
      lengths_[i] = expansion_length(n, machin_arctans[i].denominator);
  }

  // Whether every copy's thread has ended: until then a failure leaves them running.
  bool joined() const { return joined_; }

  std::int32_t count() const override { return static_cast<std::int32_t>(team_.states.size()); }

  void start() override {
    team_.ready.wait();  // every copy bound to its processor and at the gate
    span_ = clock_start();
    team_.start.count_down();
  }

  void series(std::size_t scene) override {
    show_expansion_length(lengths_[scene]);
    watch_.wait_for(static_cast<int>(scene) + 1);
  }

  void series_written(std::size_t scene) override {
    comparison_.compare(series_scenes[scene].arctan.result, series_scenes[scene].name);
    if (static_cast<int>(scene) + 1 == arctan5_done) team_.arctan5_checked.count_down();
  }

  void pass(pi_pass) override {}  // each copy takes its passes itself

  measured_time stop() override {
    for (std::thread& thread : team_.threads) thread.join();
    joined_ = true;
    times_ = times_of(team_.states);
    return copies_stop_at(span_, times_.last_end, judge_copies(times_.spans, processors_));
  }

  void after_trailer() override { console_line(copy_durations_line(times_.fastest, times_.slowest)); }

  std::optional<copy_difference> copies_difference() override {
    comparison_.compare(&machin_arrays::r5, "pi");
    const copy_difference& d = comparison_.found();
    if (d.copy == 0) return std::nullopt;
    return copy_difference{d.copy, d.value, d.word, team_.states[static_cast<std::size_t>(d.copy - 1)]->processor};
  }

  const word* first_words(word_array machin_arrays::*value) const override {
    return (team_.states[0]->arrays.get()->*value).data();
  }

 private:
  copy_team& team_;
  std::int32_t processors_;  // the processors the copies share
  copy_watch watch_;
  copy_comparison comparison_;
  std::int32_t lengths_[std::size(machin_arctans)];
  clock_span span_{};
  copy_times times_;
  bool joined_ = false;
};

}  // namespace

expected<void> run_copies(const word_counts& counts, std::int32_t requested, bool show_progress) {
  const std::vector<int> processors = system::usable_processors();
  const processor_limit limit =
      processor_limit_of(static_cast<std::int32_t>(processors.size()), system::processor_quota());
  const std::int32_t copies = requested == 0 ? limit.processors : requested;
  const bool bound = copies <= limit.affinity;
  const std::int32_t n = counts.working_words;
  console_line(copies_line(copies, limit.processors));
  if (requested == 0)
    if (const auto line = processor_limit_line(limit)) console_line(*line);

  // Everything each copy needs, before the files are opened and the clock
  // starts: a run that cannot have it leaves the last run's files alone.
  auto memory = copies_memory(copies);
  if (!memory) return std::move(memory).error();
  auto team = std::move(*memory);
  if (auto started = start_threads(*team, n, bound ? processors : std::vector<int>{}, show_progress); !started)
    return leave_to_process_end(std::move(team), std::move(started).error());

  copy_computations run(*team, n, std::min(copies, limit.processors), show_progress);
  auto outcome = carry_out_run(run, counts);
  if (!outcome && !run.joined()) return leave_to_process_end(std::move(team), std::move(outcome).error());
  return outcome;
}

}  // namespace corvane
