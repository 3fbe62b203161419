#include "run/copies.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/machin.hpp"
#include "rules/copy_rules.hpp"
#include "rules/run_script.hpp"
#include "rules/status_line.hpp"
#include "run/closing_step.hpp"
#include "run/copy_hooks.hpp"
#include "run/progress.hpp"
#include "run/run_steps.hpp"
#include "run/script_run.hpp"
#include "run/timing.hpp"
#include "system/countdown.hpp"
#include "system/system.hpp"
#include "text/console.hpp"
#include "text/free_form.hpp"
#include "text/general_real_field.hpp"

namespace corvane {
namespace {

using clock_type = std::chrono::steady_clock;

// A copy's four numbers at their full size, on pages of their own.
struct alignas(4096) copy_arrays : machin_arrays {};

// How far a copy is: the number of arctangents done, then π.
enum stage : int { started, arctan5_done, arctan239_done, pi_done };
static_assert(pi_done == static_cast<int>(std::size(machin_arctans)) + 1);

// One copy, on cache lines of its own: the copy's thread writes it, the
// coordinating thread reads it.
struct alignas(64) copy_state {
  // Default-initialised, so not zeroed: the run writes every word before it
  // reads it.  Nothing when the memory cannot be had.
  std::unique_ptr<copy_arrays> arrays{new (std::nothrow) copy_arrays};
  std::atomic<int> stage{started};
  std::atomic<std::uint32_t> pairs_done{0}, pairs{0};
  clock_type::time_point started_at, ended_at;
};

void report_pairs(void* context, std::uint32_t done, std::uint32_t pairs) {
  auto& state = *static_cast<copy_state*>(context);
  state.pairs.store(pairs, std::memory_order_relaxed);
  state.pairs_done.store(done, std::memory_order_relaxed);
}

// One copy's whole computation, from the common start.
void compute(copy_state& state, std::int32_t copy, std::int32_t n, int processor, system::countdown& ready,
             system::countdown& start, system::countdown& arctan5_checked, bool show_progress) {
  if (processor >= 0) system::bind_this_thread(processor);
  copy_arrays& a = *state.arrays;
  const series_hooks hooks{nullptr, show_progress ? report_pairs : nullptr, &state};
  ready.count_down();
  start.wait();
  state.started_at = clock_type::now();
  int done = started;
  for (const machin_arctan& arctan : machin_arctans) {
    compute_arctan(a, arctan, n, &hooks);
    after_copy_value(copy, std::to_string(arctan.denominator).c_str(), (a.*arctan.result).data(), n);
    state.stage.store(++done, std::memory_order_release);
  }
  // arctan(1/5) becomes π below: wait until it has been compared.
  arctan5_checked.wait();
  combine_to_pi(a, n);
  state.ended_at = clock_type::now();
  after_copy_value(copy, "pi", a.r5.data(), n);
  state.stage.store(pi_done, std::memory_order_release);
}

struct difference {
  std::int32_t copy = 0;  // 0: none yet
  const char* value = "";
  std::int32_t word = 0;
};

class coordinator {
 public:
  coordinator(std::vector<std::unique_ptr<copy_state>>& copies, std::int32_t n, bool show_progress)
      : copies_(copies), n_(n), show_progress_(show_progress) {}

  // Waits until every copy has passed `reached`, showing the slowest copy's
  // series on the status line.
  void wait_for(int reached) {
    const auto since = clock_type::now();
    for (;;) {
      const copy_state* slowest = nullptr;
      double slowest_share = 0;
      for (const auto& state : copies_) {
        const int stage = state->stage.load(std::memory_order_acquire);
        if (stage >= reached) continue;
        const std::uint32_t pairs = state->pairs.load(std::memory_order_relaxed);
        const double share = stage + (pairs ? double(state->pairs_done.load(std::memory_order_relaxed)) / pairs : 0);
        if (!slowest || share < slowest_share) slowest = state.get(), slowest_share = share;
      }
      if (!slowest) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (show_progress_ && clock_type::now() >= next_update_ && slowest_share < double(arctan239_done)) {
        next_update_ = clock_type::now() + status_line_interval;
        const std::uint32_t pairs = slowest->pairs.load(std::memory_order_relaxed);
        const std::uint32_t done = slowest->pairs_done.load(std::memory_order_relaxed);
        if (pairs > 0 && done < pairs)
          show_progress(series_scenes[static_cast<int>(slowest_share)].arctan.denominator, done, pairs,
                        std::chrono::duration<double>(clock_type::now() - since).count());
      }
    }
  }

  // Compares one value of every copy with copy 1's, keeping the first difference.
  void compare(word_array machin_arrays::*value, const char* name) {
    const word* first = (copies_[0]->arrays.get()->*value).data();
    for (std::size_t k = 1; k < copies_.size() && found_.copy == 0; ++k)
      if (const std::int32_t at = first_difference(first, (copies_[k]->arrays.get()->*value).data(), n_))
        found_ = {static_cast<std::int32_t>(k + 1), name, at};
  }

  const difference& found() const { return found_; }

 private:
  std::vector<std::unique_ptr<copy_state>>& copies_;
  std::int32_t n_;
  bool show_progress_;
  clock_type::time_point next_update_ = clock_type::now();
  difference found_;
};

// The console line of the fastest and the slowest copy's own duration.
std::string copy_durations_line(float fastest, float slowest) {
  std::string line = "Copies took from ";  // appended: gcc 12 warns falsely on "..." + string
  return line.append(general_real_field(fastest, duration_field)).append(" to ").append(general_real_field(slowest, duration_field)).append(" seconds");
}

}  // namespace

std::string copies_line(std::int32_t copies, std::int32_t processors) {
  if (copies == 1) return free_form({copies, " copy runs on a processor of its own."});
  if (copies <= processors) return free_form({copies, " copies run at once, each on a processor of its own."});
  return free_form({copies, " copies run at once and share", processors, processors == 1 ? " processor." : " processors."});
}

std::string copies_memory_reason(std::int32_t copy, std::int32_t copies) {
  return "the memory for copy " + std::to_string(copy) + " of " + std::to_string(copies) +
         " cannot be had; this process's limits let about " + std::to_string(copy - 1) + " copies start";
}

std::string copies_thread_reason(std::int32_t copy, std::int32_t copies, std::string_view why) {
  return "the thread of copy " + std::to_string(copy) + " of " + std::to_string(copies) +
         " cannot be started (" + std::string(why) + "); this process's limits let " + std::to_string(copy - 1) +
         " copies start";
}

failure copies_unavailable(std::string reason) {
  return run_failure(status_copies_unavailable, "Not enough memory or threads for the copies.", std::move(reason));
}

namespace {

// The copies and what they wait on, which must outlive every copy's thread.
struct copy_team {
  explicit copy_team(std::int32_t copies) : ready(copies) {}

  std::vector<std::unique_ptr<copy_state>> states;
  system::countdown ready, start{1}, arctan5_checked{1};
  std::vector<std::thread> threads;
};

// A failure while the copies compute goes up to main at once: a copy cannot
// be stopped inside a series, and waiting for the copies would hold the
// failure back for the rest of the run.  The copies and all they use are
// left to the end of the process: held here, they stay reachable and are
// never destroyed under the running threads.
copy_team* left_running = nullptr;

failure leave_to_process_end(std::unique_ptr<copy_team> team, failure f) {
  for (std::thread& thread : team->threads) thread.detach();
  left_running = team.release();
  return f;
}

// The memory of every copy, before any thread starts; the library tells of
// memory it cannot have by std::bad_alloc, which ends here as a value.
expected<std::unique_ptr<copy_team>> copies_memory(std::int32_t copies) {
  std::unique_ptr<copy_team> team(new (std::nothrow) copy_team(copies));
  if (!team) return copies_unavailable(copies_memory_reason(1, copies));
  try {
    team->states.reserve(static_cast<std::size_t>(copies));
    team->threads.reserve(static_cast<std::size_t>(copies));
  } catch (const std::bad_alloc&) {
    return copies_unavailable(copies_memory_reason(1, copies));
  }
  for (std::int32_t k = 1; k <= copies; ++k) {
    std::unique_ptr<copy_state> state(new (std::nothrow) copy_state);
    if (!state || !state->arrays) return copies_unavailable(copies_memory_reason(k, copies));
    team->states.push_back(std::move(state));  // within the reserved room: no allocation
  }
  return team;
}

// Starts each copy's thread, which waits at the gate; `processors` names a
// processor for each copy, or is empty when they are to share.
expected<void> start_threads(copy_team& team, std::int32_t n, const std::vector<int>& processors,
                             bool show_progress) {
  const auto copies = static_cast<std::int32_t>(team.states.size());
  for (std::int32_t k = 0; k < copies; ++k) {
    // The library tells of a thread it cannot start by std::system_error, and
    // of the memory for it by std::bad_alloc.
    std::optional<std::string> refused;
    try {
      team.threads.emplace_back(compute, std::ref(*team.states[k]), k + 1, n, processors.empty() ? -1 : processors[k],
                                std::ref(team.ready), std::ref(team.start), std::ref(team.arctan5_checked),
                                show_progress);
    } catch (const std::system_error& error) {
      refused = error.code().message();
    } catch (const std::bad_alloc&) {
      refused = "no memory for it";
    }
    if (refused) return copies_unavailable(copies_thread_reason(k + 1, copies, *refused));
  }
  return {};
}

// The copies' own spans: the last end, and the fastest and the slowest duration.
struct copy_times {
  clock_type::time_point last_end;
  float fastest = 0, slowest = 0;
};

copy_times times_of(const std::vector<std::unique_ptr<copy_state>>& states) {
  copy_times times{states[0]->ended_at};
  for (const auto& state : states) {
    times.last_end = std::max(times.last_end, state->ended_at);
    const float own = std::chrono::duration<float>(state->ended_at - state->started_at).count();
    times.fastest = times.fastest == 0 ? own : std::min(times.fastest, own);
    times.slowest = std::max(times.slowest, own);
  }
  return times;
}

// The copies on their threads, which the run starts at their gate and
// awaits stage by stage; copy 1's words go to "pi.out".
class copy_computations final : public timed_computations {
 public:
  copy_computations(copy_team& team, std::int32_t n, std::int32_t threads, bool show_progress)
      : team_(team), threads_(threads), watch_(team.states, n, show_progress) {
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
    watch_.compare(series_scenes[scene].arctan.result, series_scenes[scene].name);
    if (static_cast<int>(scene) + 1 == arctan5_done) team_.arctan5_checked.count_down();
  }

  void pass(pi_pass) override {}  // each copy takes its passes itself

  measured_time stop() override {
    for (std::thread& thread : team_.threads) thread.join();
    joined_ = true;
    times_ = times_of(team_.states);
    return clock_stop_at(span_, times_.last_end, threads_);
  }

  void after_trailer() override { console_line(copy_durations_line(times_.fastest, times_.slowest)); }

  std::optional<copy_difference> copies_difference() override {
    watch_.compare(&machin_arrays::r5, "pi");
    const difference& d = watch_.found();
    if (d.copy == 0) return std::nullopt;
    return copy_difference{d.copy, d.value, d.word};
  }

  const word* first_words(word_array machin_arrays::*value) const override {
    return (team_.states[0]->arrays.get()->*value).data();
  }

 private:
  copy_team& team_;
  std::int32_t threads_;  // the threads that share the process time
  coordinator watch_;
  std::int32_t lengths_[std::size(machin_arctans)];
  clock_span span_{};
  copy_times times_;
  bool joined_ = false;
};

}  // namespace

expected<void> run_copies(const word_counts& counts, std::int32_t requested, bool show_progress) {
  const std::vector<int> processors = system::usable_processors();
  const auto available = static_cast<std::int32_t>(processors.size());
  const std::int32_t copies = requested == 0 ? available : requested;
  const bool bound = copies <= available;
  const std::int32_t n = counts.working_words;
  console_line(copies_line(copies, available));

  // Everything each copy needs, before the files are opened and the clock
  // starts: a run that cannot have it leaves the last run's files alone.
  auto memory = copies_memory(copies);
  if (!memory) return std::move(memory).error();
  auto team = std::move(*memory);
  if (auto started = start_threads(*team, n, bound ? processors : std::vector<int>{}, show_progress); !started)
    return leave_to_process_end(std::move(team), std::move(started).error());

  copy_computations run(*team, n, std::min(copies, available), show_progress);
  auto outcome = carry_out_run(run, counts);
  if (!outcome && !run.joined()) return leave_to_process_end(std::move(team), std::move(outcome).error());
  return outcome;
}

}  // namespace corvane
