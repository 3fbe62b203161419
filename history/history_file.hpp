// Its rule: the name is read and the line appended under one lock, and an
// append is cut back when it fails and flushed when it succeeds.
//
// The history file on the disk, as the closing step of a run uses it: the
// environment name read from its last line and a new line appended, both
// under one lock, so that a line another run adds in between is never lost;
// an append that fails is cut back, and one that succeeds is flushed to
// stable storage.  Failures are handed back, each to be told in its own
// words by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "files/one_file.hpp"
#include "files/writable_file.hpp"
#include "history/history_name.hpp"
#include "status/expected.hpp"
#include "system/system.hpp"
#include "text/file_names.hpp"

namespace corvane {

struct history_failure {
  enum kind {
    open_for_reading,    // missing, unreadable, or not a regular file
    read,                // a read error while scanning, or a failed append or flush
    close,               // closing after the scan
    open_for_appending,  // cannot be opened (or is no regular file) for appending
  } step;
  std::string reason;  // the line for standard error: the file and what the system said
  // The standard streams that are the file itself: no line may reach them.
  std::vector<system::stream> streams_of_the_file = {};
};

// The file is opened twice: a handle for reading, which is opened, checked
// and closed for the statuses of a file that cannot be opened for reading
// (1002) or closed (1003), and a handle for appending (1004), which holds
// the lock and through which the name is read and the line appended.  A
// script tells each failure by its status, so each keeps a step of its own.
class history_file {
 public:
  // Opens the file for reading, then for appending, and takes its lock.
  // While another run holds the lock it waits, and calls `waiting` once
  // when that has lasted a second.  A file that is one of `others` is
  // refused as unreadable before it is read or locked: its lock may be
  // the caller's own, and wait for ever.  `others` are the caller's files
  // in their order, among which the history stands before
  // others[history_place]; of two that are one, the earlier is named first.
  static expected<history_file, history_failure> open(const char* path, const std::function<void()>& waiting,
                                                      const std::vector<files::named_file>& others = {},
                                                      std::size_t history_place = 0);

  // Why the closing step would not record a value, told before a run
  // computes: the file is opened for reading and for appending as `open`
  // opens it (a regular file, readable, writable), with room for
  // `more_files` besides, and closed again.  "is not a regular file",
  // "cannot be read (Permission denied)"; nothing when it would do now.
  static std::optional<std::string> unrecorded_reason(const char* path, int more_files);

  // The name of the last line, read from the file's start and end alone
  // where that can tell it.  The file is closed for reading after it.
  expected<history_name, history_failure> read_name();

  // Appends entry (the text after the name) as one line in the file's
  // form and flushes it to the disk; on a failed write the file is cut back
  // to what it held, or where that fails, the part that was written gets
  // a line end of its own and the reason tells what stays.  The lock is
  // released either way.
  expected<void, history_failure> append(const history_name& name, std::string_view entry);

 private:
  history_file(const char* path, system::file reading, files::writable_file appending)
      : path_(path), reading_(std::move(reading)), appending_(std::move(appending)) {}

  // The file's last bytes, as many as tell how a line is appended, when
  // its size could be told.
  system::result<std::string> tail(const system::result<std::uint64_t>& size) const;

  // Ends the line of a failed append's part that cannot be cut back (why
  // is `cut_back_error`); the line for standard error that tells what stays.
  std::string end_leftover_line(const history_name& name, const system::error& cut_back_error);

  // "cannot VERB corvane.dat REST: " and the system's reason, why.
  history_failure failure(history_failure::kind step, std::string_view verb, const system::error& why,
                          std::string_view rest = "") const;

  const char* path_;
  system::file reading_;
  files::writable_file appending_;
};

}  // namespace corvane
