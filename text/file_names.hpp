// The names of the files a run keeps in the current directory, as its
// lines and messages name them.
#pragma once

namespace corvane {

// The history of benchmark values, which every run that counts adds to.
inline constexpr const char* history_file_name = "corvane.dat";

}  // namespace corvane
