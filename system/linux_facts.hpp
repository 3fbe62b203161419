// What a Linux system tells of itself in its text files (/proc/cpuinfo,
// /etc/os-release, the control groups' files), read by pure functions, text in and text out, so that
// every platform's build can test them; the POSIX face reads the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/build_info.hpp"

namespace corvane::system {

// The processor model of a Linux /proc/cpuinfo text as the family writes
// it: the "model name"; on AArch64 the core that the implementer and part
// numbers name ("Neoverse-N1"); on s390x the IBM Z machine of the machine
// type ("IBM z15"); on riscv64 the "uarch" and the base of the "isa" string
// ("sifive,u74-mc rv64imafdc").  The family's name ("AArch64") where the
// text tells none of that, as under qemu-user, which shows the host's file.
std::string processor_of_cpuinfo(std::string_view cpuinfo, architecture family);

// "Debian 12" from an os-release text: the first word of NAME, VERSION_ID.
std::string system_of_os_release(std::string_view os_release);

// The processors' worth of time a control group's quota allows, as 1.5
// for 150 ms of every 100 ms: of a cgroup v2 "cpu.max" text ("150000
// 100000"), or of cgroup v1's "cpu.cfs_quota_us" and "cpu.cfs_period_us"
// texts.  Nothing for no quota ("max", -1) or a text of another form.
std::optional<double> quota_of_cpu_max(std::string_view cpu_max);
std::optional<double> quota_of_cfs(std::string_view quota_us, std::string_view period_us);

// The control groups of a /proc/self/cgroup text: the cgroup v2 group
// ("0::/a/b") and the v1 group of the cpu controller ("4:cpu,cpuacct:/a");
// "" for one that the text does not name.
struct cgroups {
  std::string unified;
  std::string cpu;
};
cgroups cgroups_of(std::string_view proc_self_cgroup);

// A group and the groups above it, to "/": a quota of any of them holds.
std::vector<std::string> group_and_parents(std::string_view group);

}  // namespace corvane::system
