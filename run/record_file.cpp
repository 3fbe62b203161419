/*
 * Opens an output file of the run, checks that it can serve, and then rewrites and rereads it.
 * Opening leaves the content alone: the file is emptied only by the first write. The successful
 * writes add up to a byte count, and that count bounds the later reading back.
 */
#include "run/record_file.hpp"

#include <utility>

#include "files/locks.hpp"
#include "files/one_file_text.hpp"
#include "files/reads.hpp"
#include "text/console.hpp"

namespace corvane {

expected<record_file, std::string> record_file::open(const char* name, const record_file* other) {
  auto file = files::writable_file::open_record(name);
  if (!file) return std::string(name) + ": " + file.error().reason;
  if (!system::is_regular(file->file())) return std::string(name) + " is not a regular file";
  // Compared before the lock is tried, so that one file under two names is reported as that and
  // not as a lock conflict.
  if (other && system::same_file(file->file(), other->file_.file()))
    return files::one_file_line(other->named(), {name, {}});
  // Taken before either file is emptied, and held while the run holds the
  // file: its closing releases it.
  const files::lock_outcome locked = files::try_to_lock(file->file());
  using lock = files::lock_outcome::kind;
  if (locked.what == lock::held_by_another_run)
    return std::string("another run is using pi.tst and pi.out in this directory");
  if (locked.what == lock::failed) return "cannot lock " + std::string(name) + ": " + locked.reason;
  record_file opened(name, std::move(*file));
  // If neither file can be locked, the first one speaks and the second stays silent; if only the
  // second cannot, it speaks itself.
  opened.locked_ = locked.locked();
  // Said once for the run's files, which share the directory.
  if (!locked.locked() && (!other || other->locked_))
    error_message(std::string(name) + " cannot be locked here (" + locked.reason +
                  "), so a second run in this directory would not be seen");
  return opened;
}

system::result<void> record_file::write(std::string_view text) {
  if (!emptied_) {
    if (auto emptied = file_.make_empty(); !emptied) return emptied;
    // Set only after the emptying succeeded, so a call after a failure tries it again and does not
    // write over old content.
    emptied_ = true;
  }
  if (auto written = file_.write_all(text); !written) return written;
  written_ += text.size();
  return {};
}

system::result<std::string> record_file::read_back() const {
  // The extra byte exposes a file that has grown: after 100 bytes written 101 are asked for, and a
  // longer file returns all 101.
  return files::read_range(file_.file(), 0, static_cast<std::size_t>(written_) + 1);
}

expected<void> write_record_text(record_file& file, std::string_view text) {
  if (auto written = file.write(text); !written)
    return run_failure(status_write_error, "Write error.",
                       "cannot write " + std::string(file.name()) + ": " + written.error().reason);
  return {};
}

}  // namespace corvane
