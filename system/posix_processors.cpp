// The processors on POSIX systems: the process's processor time, which
// processors it may use, what a control group's quota allows it (Linux),
// and where a thread runs.
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <vector>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "system/linux_facts.hpp"
#include "system/posix_files.hpp"
#include "system/system.hpp"

namespace corvane::system {

double process_cpu_seconds() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

std::optional<double> thread_cpu_seconds() {
  timespec used{};
  if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) != 0) return std::nullopt;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

#if defined(__linux__)
std::vector<int> usable_processors() {
  std::vector<int> processors;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0)
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) processors.push_back(cpu);
  if (processors.empty()) processors.push_back(0);
  return processors;
}

bool bind_this_thread(int processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  return ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set) == 0;
}

std::optional<int> current_processor() {
  const int processor = ::sched_getcpu();
  if (processor < 0) return std::nullopt;
  return processor;
}

namespace {

// A small text file of the kernel's; "" when it cannot be read.
std::string kernel_text(const std::string& path) { return text_of(path.c_str(), 4096); }

void keep_smaller(std::optional<double>& quota, std::optional<double> another) {
  if (another && (!quota || *another < *quota)) quota = another;
}

}  // namespace

// The smallest quota of the process's groups and the groups above them,
// in the hierarchy mounted at /sys/fs/cgroup: in a container, whose own
// group is the root of what it sees, that is the container's quota.
std::optional<double> processor_quota() {
  const cgroups groups = cgroups_of(kernel_text("/proc/self/cgroup"));
  std::optional<double> quota;
  for (const std::string& group : group_and_parents(groups.unified)) {
    const std::string folder = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
    keep_smaller(quota, quota_of_cpu_max(kernel_text(folder + "/cpu.max")));
  }
  for (const std::string& group : group_and_parents(groups.cpu))
    for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
      const std::string folder = mount + (group == "/" ? std::string() : group);
      keep_smaller(quota, quota_of_cfs(kernel_text(folder + "/cpu.cfs_quota_us"),
                                       kernel_text(folder + "/cpu.cfs_period_us")));
    }
  return quota;
}
#else
std::vector<int> usable_processors() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  std::vector<int> processors;
  for (int cpu = 0; cpu < (online > 0 ? online : 1); ++cpu) processors.push_back(cpu);
  return processors;
}

bool bind_this_thread(int) { return false; }  // no portable binding: the system places the threads

std::optional<int> current_processor() { return std::nullopt; }

std::optional<double> processor_quota() { return std::nullopt; }
#endif

}  // namespace corvane::system
