// How the process ends: main alone ends it, telling a failure that reached
// it.  A failure of the run shows one free-form line on the console and the
// full status on standard error, as the process status keeps only its low
// 8 bits on POSIX.
#pragma once

#include "status/expected.hpp"
#include "status/status.hpp"

namespace corvane {

// Tells a failure and gives the status to end with.
int end_with(const failure& f);

// The status of a program that ended its work normally: 903 instead of 0
// when standard output lost a line, told on standard error.  The files and
// the history are complete by then.
int final_status();

// The status of a program whose work came to `outcome`.
int final_status(const expected<void>& outcome);

}  // namespace corvane
