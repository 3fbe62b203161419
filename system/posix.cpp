// The native POSIX process: the descriptors it may still open and the
// machine's facts; and the local time, which the Node.js face shares.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "system/build_info.hpp"
#include "system/linux_facts.hpp"
#include "system/posix_files.hpp"
#include "system/system.hpp"

namespace corvane::system {

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

#if !defined(__EMSCRIPTEN__)  // Node's face tells these its own way (system/emscripten.cpp)
result<void> can_open_more(int count) {
  std::vector<int> taken;
  for (int fd; static_cast<int>(taken.size()) < count && (fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)) >= 0;)
    taken.push_back(fd);
  const bool room = static_cast<int>(taken.size()) == count;
  const error reason = room ? error{} : failed();
  for (const int fd : taken) ::close(fd);
  if (!room) return reason;
  return {};
}

environment_facts environment_facts_now() {
  environment_facts facts;
  facts.system = system_of_os_release(text_of("/etc/os-release", SIZE_MAX));
  if (facts.system.empty()) {
    utsname name{};
    if (::uname(&name) == 0) facts.system = std::string(name.sysname) + " " + name.release;
  }
  facts.processor = processor_of_cpuinfo(text_of("/proc/cpuinfo", SIZE_MAX), build_architecture());
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  facts.logical_processors = online > 0 ? static_cast<int>(online) : 1;
  const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
  facts.memory_gb = pages > 0 && page > 0 ? static_cast<double>(pages) * static_cast<double>(page) / (1u << 30) : 0;
  return facts;
}

#endif

}  // namespace corvane::system

