// Alone in its file, so that a definition linked ahead of corvane_run
// leaves it out.
#include "run/copy_hooks.hpp"

namespace corvane {

void after_copy_value(std::int32_t, const char*, word*, std::int32_t) {}

}  // namespace corvane
