// The processors on Windows: the process's processor time, which
// processors it may use, what its job's rate limit allows it, and where a
// thread runs.
#include <cstdint>
#include <optional>
#include <vector>

#include "system/system.hpp"
#include "system/windows_files.hpp"

namespace corvane::system {

double process_cpu_seconds() {
  FILETIME created, ended, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {  // counted in units of 100 ns
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

std::optional<double> thread_cpu_seconds() {
  FILETIME created, ended, kernel, user;
  if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user)) return std::nullopt;
  auto seconds = [](const FILETIME& t) {  // counted in units of 100 ns
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

// The process's processor group only: up to 64 processors.
std::vector<int> usable_processors() {
  DWORD_PTR process = 0, system = 0;
  std::vector<int> processors;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
    for (int cpu = 0; cpu < static_cast<int>(sizeof process * 8); ++cpu)
      if (process & (DWORD_PTR{1} << cpu)) processors.push_back(cpu);
  if (processors.empty()) processors.push_back(0);
  return processors;
}

bool bind_this_thread(int processor) {
  return ::SetThreadAffinityMask(::GetCurrentThread(), DWORD_PTR{1} << processor) != 0;
}

// Numbered within the thread's processor group, as the affinity mask is.
std::optional<int> current_processor() { return static_cast<int>(::GetCurrentProcessorNumber()); }

// A hard cap on the processor rate of the job the process runs in (as a
// Windows container's), in hundredths of a percent of all the processors.
std::optional<double> processor_quota() {
  JOBOBJECT_CPU_RATE_CONTROL_INFORMATION rate{};
  if (!::QueryInformationJobObject(nullptr, JobObjectCpuRateControlInformation, &rate, sizeof rate, nullptr))
    return std::nullopt;
  const DWORD capped = JOB_OBJECT_CPU_RATE_CONTROL_ENABLE | JOB_OBJECT_CPU_RATE_CONTROL_HARD_CAP;
  if ((rate.ControlFlags & capped) != capped || rate.CpuRate == 0) return std::nullopt;
  const DWORD processors = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return static_cast<double>(rate.CpuRate) / 10000.0 * static_cast<double>(processors > 0 ? processors : 1);
}

}  // namespace corvane::system
