#include "run/copy_team.hpp"

#include <functional>
#include <system_error>

#include "rules/copy_texts.hpp"
#include "run/copy_hooks.hpp"
#include "system/system.hpp"

namespace corvane {
namespace {

void report_pairs(void* context, std::uint32_t done, std::uint32_t pairs) {
  auto& state = *static_cast<copy_state*>(context);
  state.pairs.store(pairs, std::memory_order_relaxed);
  state.pairs_done.store(done, std::memory_order_relaxed);
}

// The processor a thread ran on, looked at now and then: one only when it
// was the same each time the system told it.
class processor_seen {
 public:
  void look() {
    const std::optional<int> now = system::current_processor();
    if (!now || (seen_ && *seen_ != *now)) varied_ = true;
    if (!seen_) seen_ = now;
  }
  std::optional<int> throughout() const { return varied_ ? std::nullopt : seen_; }

 private:
  std::optional<int> seen_;
  bool varied_ = false;
};

// One copy's whole computation, from the common start.
void compute(copy_state& state, std::int32_t copy, std::int32_t n, int processor, copy_team& team,
             bool show_progress) {
  if (processor >= 0) system::bind_this_thread(processor);
  copy_arrays& a = *state.arrays;
  const series_hooks hooks{nullptr, show_progress ? report_pairs : nullptr, &state};
  team.ready.count_down();
  team.start.wait();
  state.started_at = copy_clock::now();
  const std::optional<double> cpu_started = system::thread_cpu_seconds();
  processor_seen where;
  where.look();
  int done = started;
  for (const machin_arctan& arctan : machin_arctans) {
    compute_arctan(a, arctan, n, &hooks);
    where.look();
    after_copy_value(copy, std::to_string(arctan.denominator).c_str(), (a.*arctan.result).data(), n);
    state.stage.store(++done, std::memory_order_release);
  }
  // arctan(1/5) becomes π below: wait until it has been compared.
  const copy_clock::time_point waiting = copy_clock::now();
  team.arctan5_checked.wait();
  state.waited = copy_clock::now() - waiting;
  combine_to_pi(a, n);
  state.ended_at = copy_clock::now();
  const std::optional<double> cpu_ended = system::thread_cpu_seconds();
  where.look();
  if (cpu_started && cpu_ended) state.cpu_seconds = *cpu_ended - *cpu_started;
  state.processor = where.throughout();
  after_copy_value(copy, "pi", a.r5.data(), n);
  state.stage.store(pi_done, std::memory_order_release);
}

}  // namespace

failure copies_unavailable(std::string reason) {
  return run_failure(status_copies_unavailable, "Not enough memory or threads for the copies.", std::move(reason));
}

namespace {

// The team of a failed run, held to the end of the process.
copy_team* left_running = nullptr;

}  // namespace

failure leave_to_process_end(std::unique_ptr<copy_team> team, failure f) {
  for (std::thread& thread : team->threads) thread.detach();
  left_running = team.release();
  return f;
}

// The library tells of memory it cannot have by std::bad_alloc, which ends
// here as a value.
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

expected<void> start_threads(copy_team& team, std::int32_t n, const std::vector<int>& processors,
                             bool show_progress) {
  const auto copies = static_cast<std::int32_t>(team.states.size());
  for (std::int32_t k = 0; k < copies; ++k) {
    // The library tells of a thread it cannot start by std::system_error, and
    // of the memory for it by std::bad_alloc.
    std::optional<std::string> refused;
    try {
      team.threads.emplace_back(compute, std::ref(*team.states[k]), k + 1, n, processors.empty() ? -1 : processors[k],
                                std::ref(team), show_progress);
    } catch (const std::system_error& error) {
      refused = error.code().message();
    } catch (const std::bad_alloc&) {
      refused = "no memory for it";
    }
    if (refused) return copies_unavailable(copies_thread_reason(k + 1, copies, *refused));
  }
  return {};
}

}  // namespace corvane
