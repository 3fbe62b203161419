// A name for this computing environment, for the first line of a history:
// the system, the compiler, "@", the processor, its logical processors and
// the memory, as in 'Cygwin gfortran 64 bit @ i5-7500 3.4 GHz 16 GB RAM'.
#pragma once

#include <string>
#include <string_view>

#include "system/system.hpp"

namespace corvane {

// The name in at most 50 bytes, without a control character, whatever
// bytes the facts hold (a control stands as a blank): when the whole is too long, the least
// telling parts go first (the memory, the processor count, the system's
// version, the system, the compiler's minor version), and the processor is
// cut last.
std::string environment_name(const system::environment_facts& facts, std::string_view compiler);

// The name of the environment this program runs in, built by this compiler.
std::string this_environment_name();

}  // namespace corvane
