// The statuses the program ends with.  Every layer may name them; only main
// ends the process with one (POSIX keeps its low 8 bits: 901 is seen as 133).
#pragma once

namespace corvane {

enum status : int {
  status_normal = 0,                // with or without the history update
  status_usage = 2,                 // an argument that is not understood
  status_invalid_count = 901,       // the digit count cannot be read
  status_write_error = 903,         // a write to pi.tst, pi.out, standard output or a chart failed
  status_history_io = 912,          // reading or appending to the history failed
  status_verification_failed = 950,
  status_copies_unavailable = 960,  // the memory or the threads for the copies cannot be had
  status_nothing_to_share = 970,    // a link of results was asked for histories without one that fits
  status_open_timing = 1000,        // pi.tst cannot be opened
  status_open_result = 1001,        // pi.out cannot be opened
  status_open_history = 1002,       // the history cannot be opened for reading
  status_close_history = 1003,
  status_append_history = 1004,
};

}  // namespace corvane
