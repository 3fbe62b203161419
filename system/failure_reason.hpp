// Inside the system layer: an errno value as the error a call hands back,
// for the faces built on the POSIX one (system/emscripten.cpp).
#pragma once

#include "system/system.hpp"

namespace corvane::system {

error error_of(int code);

}  // namespace corvane::system
