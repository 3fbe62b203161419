// What a Linux system tells of itself in its text files (/proc/cpuinfo,
// /etc/os-release), read by pure functions, text in and text out, so that
// every platform's build can test them; the POSIX face reads the files.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace corvane::system
