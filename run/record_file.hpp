// Its rule: a regular file, locked for the run, that its first write empties.
//
// An output file of the run ("pi.tst", "pi.out"): a regular file, opened
// once for reading and writing (or for reading alone when writing is
// refused), held under an exclusive lock until the run ends (where the file
// system has locks), and rewritten from its start by the first record
// written to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "files/one_file.hpp"
#include "files/writable_file.hpp"
#include "status/expected.hpp"
#include "system/system.hpp"

namespace corvane {

class record_file {
 public:
  // One owner: a copy would keep an `emptied_` flag of its own, and a
  // write through it would empty the file a second time.
  record_file(const record_file&) = delete;
  record_file& operator=(const record_file&) = delete;
  record_file(record_file&&) = default;
  record_file& operator=(record_file&&) = default;

  // The file, or why it cannot serve: it cannot be opened, it is no
  // regular file, it is `other` itself, another run holds it, or it cannot
  // be locked.  Where the file system has no locks it serves unlocked, and
  // standard error says so once for the run's files.  Its content is left
  // as it is.
  static expected<record_file, std::string> open(const char* name, const record_file* other = nullptr);

  // Writes text as it stands, after emptying the file on the first call; a
  // file opened for reading alone always fails.
  system::result<void> write(std::string_view text);

  // The file's content as this run wrote it, read from the disk: at most one
  // byte more than was written.
  system::result<std::string> read_back() const;

  const char* name() const { return name_; }

  // The file as the rule of one file per name knows it.
  files::named_file named() const { return {name_, system::regular_file_identity(file_.file())}; }

 private:
  record_file(const char* name, files::writable_file file) : name_(name), file_(std::move(file)) {}

  const char* name_;
  files::writable_file file_;
  bool emptied_ = false;
  bool locked_ = false;
  std::uint64_t written_ = 0;
};

// Writes text to the file; a failed write is the run's "Write error." (903),
// the same for either file, with the system's reason.
expected<void> write_record_text(record_file& file, std::string_view text);

}  // namespace corvane
