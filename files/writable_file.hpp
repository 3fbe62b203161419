// Its rule: a write to a file opened for reading alone fails with the
// refusal that kept it from being opened for writing.
//
// A file the program writes (the history, pi.tst and pi.out, a chart),
// opened for writing where the system lets it, and for reading alone where
// writing is refused: such a file is still read, checked and locked as one
// of the run's files, and each write to it fails with the refusal, the
// reason the user can act on, not with the words of a write to a file open
// for reading ("Bad file descriptor", "Invalid parameter").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "system/system.hpp"

namespace corvane::files {

class writable_file {
 public:
  // Opens or creates the file for reading and writing; its content is left
  // as it is.
  static system::result<writable_file> open_record(const char* name);

  // Opens or creates the file for reading and appending.
  static system::result<writable_file> open_for_appending(const char* name);

  const system::file& file() const { return file_; }

  // Closes it now, for the failure that only a close tells.
  system::result<void> close() { return file_.close(); }

  // Why writing was refused; nothing when it was opened for writing.
  const std::optional<system::error>& write_refusal() const { return refusal_; }

  // The writes of system/, each failing with the refusal on a file opened
  // for reading alone.
  system::result<void> write_all(std::string_view text);
  system::result<void> append_all(std::string_view text);
  system::result<void> truncate_to(std::uint64_t size);
  system::result<void> make_empty();

 private:
  writable_file(system::file file, std::optional<system::error> refusal)
      : file_(std::move(file)), refusal_(std::move(refusal)) {}

  // The file that `open` opened, or with writing refused, the file opened
  // for reading alone.
  static system::result<writable_file> open_or_read(const char* name, system::result<system::file> opened);

  system::result<void> told(system::result<void> written) const;

  system::file file_;
  std::optional<system::error> refusal_;
};

}  // namespace corvane::files
