/*
 * Pairs an opened file with the refusal that kept it from being opened for writing. Both openers
 * go through open_or_read, which keeps that refusal beside a reading handle; each write then
 * passes its result through told, which puts the refusal in place of the write's own error.
 */
#include "files/writable_file.hpp"

namespace corvane::files {

system::result<writable_file> writable_file::open_or_read(const char* name, system::result<system::file> opened) {
  if (opened) return writable_file(std::move(*opened), std::nullopt);
  // Only a refusal leads to the second open; another failure goes back as it is.
  if (!opened.error().refused) return opened.error();
  auto reading = system::open_for_reading(name);
  // A name that is missing now was missing before: the refusal is why it
  // was not created.
  if (!reading) return reading.error().missing ? opened.error() : reading.error();
  return writable_file(std::move(*reading), opened.error());
}

system::result<writable_file> writable_file::open_record(const char* name) {
  return open_or_read(name, system::open_read_write(name));
}

system::result<writable_file> writable_file::open_for_appending(const char* name) {
  return open_or_read(name, system::open_for_appending(name));
}

// The write has been tried by now: a success passes unchanged even when a refusal is held.
system::result<void> writable_file::told(system::result<void> written) const {
  if (!written && refusal_) return *refusal_;
  return written;
}

system::result<void> writable_file::write_all(std::string_view text) { return told(system::write_all(file_, text)); }

system::result<void> writable_file::append_all(std::string_view text) { return told(system::append_all(file_, text)); }

system::result<void> writable_file::truncate_to(std::uint64_t size) { return told(system::truncate_to(file_, size)); }

system::result<void> writable_file::make_empty() { return told(system::make_empty(file_)); }

}  // namespace corvane::files
