#include "history/history_file.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "files/locks.hpp"
#include "files/one_file_text.hpp"
#include "files/reads.hpp"
#include "history/appended_line.hpp"
#include "history/name_from_end.hpp"

namespace corvane {
namespace {

// The failure of an open: why the system refused, or with no reason, that
// the file is of the wrong kind.
history_failure open_failure(history_failure::kind step, const char* path,
                             const std::optional<system::error>& refused = std::nullopt) {
  return {step, std::string(path) + (refused ? ": " + refused->reason : " is not a regular file")};
}

// The line for standard error after a failed append that could not be cut
// back: why, and what stays of the line in the file.
std::string leftover_text(const char* path, const std::string& cut_back_error,
                          const std::optional<std::string>& line_end_error) {
  const std::string text = "the failed append could not be cut back (" + cut_back_error + ")";
  if (line_end_error)
    return text + " nor its line ended (" + *line_end_error + "); its part of a line stays at the end of " + path +
           ", and no later run takes it for the name";
  return text + "; its part of a line stays in " + path +
         " as a line of its own, the name follows it again, and no later run takes it for the name";
}

}  // namespace

system::result<std::string> history_file::tail(const system::result<std::uint64_t>& size) const {
  if (!size) return size.error();
  return files::last_bytes(appending_.file(), tail_bytes_needed);
}

std::string history_file::end_leftover_line(const history_name& name, const system::error& cut_back_error) {
  const auto size = system::size_of(appending_.file());
  const auto last = tail(size);
  const auto ended =
      last ? appending_.append_all(separator_before_append(name, *last, *size) + encoded_name_line(name))
           : system::result<void>(last.error());
  return leftover_text(path_, cut_back_error.reason, ended ? std::nullopt : std::optional(ended.error().reason));
}

history_failure history_file::failure(history_failure::kind step, std::string_view verb, const system::error& why,
                                      std::string_view rest) const {
  return {step, "cannot " + std::string(verb) + " " + path_ + std::string(rest) + ": " + why.reason};
}

expected<history_file, history_failure> history_file::open(const char* path, const std::function<void()>& waiting,
                                                           const std::vector<files::named_file>& others,
                                                           std::size_t history_place) {
  auto reading = system::open_for_reading(path);
  if (!reading) return open_failure(history_failure::open_for_reading, path, reading.error());
  if (!system::is_regular(*reading)) {
    // A directory or a device is no history; a device may never end.
    return open_failure(history_failure::open_for_reading, path);
  }
  std::vector<files::named_file> named = others;
  history_place = std::min(history_place, named.size());
  named.insert(named.begin() + static_cast<std::ptrdiff_t>(history_place),
               {path, system::regular_file_identity(*reading)});
  if (const auto other = files::first_shared_with(named, history_place)) {
    const auto [earlier, later] = std::minmax(*other, history_place);
    return history_failure{history_failure::open_for_reading, files::one_file_line(named[earlier], named[later]),
                           files::streams_sharing({named[history_place]})};
  }
  auto appending = files::writable_file::open_for_appending(path);
  if (!appending) return open_failure(history_failure::open_for_appending, path, appending.error());
  if (!system::is_regular(appending->file())) return open_failure(history_failure::open_for_appending, path);
  files::lock_waiting(appending->file(), waiting);
  return history_file(path, std::move(*reading), std::move(*appending));
}

std::optional<std::string> history_file::unrecorded_reason(const char* path, int more_files) {
  const auto reading = system::open_for_reading(path);
  if (!reading) return "cannot be read (" + reading.error().reason + ")";
  if (!system::is_regular(*reading)) return "is not a regular file";
  const auto appending = files::writable_file::open_for_appending(path);
  if (!appending) return "cannot be opened for writing (" + appending.error().reason + ")";
  if (const auto& refusal = appending->write_refusal()) return "cannot be written (" + refusal->reason + ")";
  if (auto room = system::can_open_more(more_files); !room)
    return "cannot be opened beside the run's files (" + room.error().reason + ")";
  return std::nullopt;
}

expected<history_name, history_failure> history_file::read_name() {
  // Read through the locked handle: on Windows a lock keeps out every other
  // handle, this process's own too.
  // Its start and its end tell the name, unless the end holds no line that
  // settles it: then the whole file is read.
  // NUL bytes at its end are not read: they tell nothing, and may be a hole
  // of gigabytes that a crash left.
  std::optional<history_name> name;
  std::uint64_t named_part = UINT64_MAX;  // the whole file, when its part is not known
  const auto size = system::size_of(appending_.file());
  const auto text_size = files::size_without_trailing_nuls(appending_.file());
  const auto head = files::read_range(appending_.file(), 0, encoding_head_size);
  if (size && text_size && head) {
    named_part = named_part_size(*size, *text_size, *head);
    name = name_from_end(named_part, [&](std::uint64_t at, std::size_t count) -> std::optional<std::string> {
      auto bytes = files::read_range(appending_.file(), at, count);
      if (!bytes) return std::nullopt;  // the whole file is read then, and tells its own failure
      return std::move(*bytes);
    });
  }
  if (!name) {
    last_line_scanner scanner;
    const auto feed = [&](std::string_view bytes) { scanner.feed(bytes); };
    if (auto read = files::read_from(appending_.file(), 0, feed, named_part); !read)
      return failure(history_failure::read, "read", read.error());
    name = scanner.name();
  }
  if (auto closed = reading_.close(); !closed) return failure(history_failure::close, "close", closed.error());
  return *name;
}

expected<void, history_failure> history_file::append(const history_name& name, std::string_view entry) {
  std::optional<history_failure> failed;
  const auto size = system::size_of(appending_.file());
  const auto last = tail(size);
  if (!last) {
    failed = failure(history_failure::read, "read", last.error());
  } else if (auto appended = appending_.append_all(separator_before_append(name, *last, *size) +
                                                                encoded_line(name, entry));
             !appended) {
    failed = failure(history_failure::read, "append to", appended.error());
    // No part of a line may stay open: the next line would continue it.
    const auto now = system::size_of(appending_.file());
    const bool grown = !now || *now != *size;  // nothing reaches a file opened for reading alone
    if (grown)
      if (auto cut = appending_.truncate_to(*size); !cut)
        failed->reason.append("\n").append(end_leftover_line(name, cut.error()));
  } else if (auto flushed = system::flush_to_disk(appending_.file()); !flushed) {
    failed = failure(history_failure::read, "flush", flushed.error(), " to the disk");
  }
  system::unlock(appending_.file());
  if (failed) return *std::move(failed);
  return {};
}

}  // namespace corvane
