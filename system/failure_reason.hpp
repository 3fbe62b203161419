// Inside the system layer: the reason that last_error gives, kept by a
// platform's face that is built on the POSIX one (system/emscripten.cpp).
#pragma once

namespace corvane::system {

// Keeps an errno value as the reason of the last failed call.
void keep_failure_reason(int error);

}  // namespace corvane::system
