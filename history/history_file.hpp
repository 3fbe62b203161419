// The history file on the disk: the environment name read from its last
// line, and a new line appended and flushed to stable storage.  Failures are
// handed back, each to be told in its own words by the caller.
#pragma once

#include <string_view>

#include "history/history_text.hpp"
#include "system/system.hpp"

namespace corvane {

inline constexpr const char* history_file_name = "corvane.dat";

enum class history_failure {
  none,
  open_for_reading,    // missing, unreadable, or not a regular file
  read,                // a read error while scanning, or a failed append or flush
  close,               // closing after the scan
  open_for_appending,  // cannot be opened (or is no regular file) for appending
};

struct name_reading {
  history_failure failure = history_failure::none;
  history_name name;
};

// Reads the whole file for the name its last line gives, then closes it.
name_reading read_environment_name(const char* path);

struct append_opening {
  history_failure failure = history_failure::none;
  system::file file{};
};

// Opens or creates the file with every write going to its end.
append_opening open_for_appending(const char* path);

// Appends entry (the text after the name) as one line in the file's form,
// under a lock so that runs that finish together each see the other's line,
// then flushes it to the disk: a run that reports success has its line on
// stable storage.  Fails with history_failure::read.
history_failure append_line(system::file file, const history_name& name, std::string_view entry);

}  // namespace corvane
