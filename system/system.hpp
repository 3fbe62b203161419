// The operating system as the program uses it: files in the current
// directory, the standard streams and the local time.  One implementation a
// platform (system/posix.cpp, system/windows.cpp); nothing else in the
// program talks to the system directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::system {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
struct file {
  std::intptr_t handle;
};

// Opens or creates a file for reading and writing, or opens it for reading
// alone when writing is refused.  Nothing when it cannot be opened at all; a
// directory in its place counts as that.  The content is left as it is.
std::optional<file> open_record(const char* name);

// Opens an existing file for reading.
std::optional<file> open_for_reading(const char* name);

// Opens or creates a file whose writes all go to its end, or opens it for
// reading alone when writing is refused.
std::optional<file> open_for_appending(const char* name);

// Up to size bytes from the current position: the count read, 0 at the end
// of the file, -1 on a read error.
std::ptrdiff_t read_some(file f, char* buffer, std::size_t size);

// Writes all of text, going on after partial writes; false on failure.
bool write_all(file f, std::string_view text);

// Empties a regular file and leaves other files (a device, a pipe) alone.
bool make_empty(file f);

// The whole content of a file, from its start; nothing on a read error.
std::optional<std::string> read_whole(file f);

// The size of a regular file in bytes; nothing when it cannot be told.
std::optional<std::uint64_t> size_of(file f);

// The last up to `count` bytes of a regular file; nothing on a read error.
std::optional<std::string> last_bytes(file f, std::size_t count);

// An exclusive lock on the whole file, held until unlock or close.
bool lock(file f);
void unlock(file f);

// Writes the file's data through to stable storage.
bool flush_to_disk(file f);

bool close(file f);

// Whether the file is a regular file (not a directory, a device or a pipe).
bool is_regular(file f);

enum class stream { input, output, error };

bool is_terminal(stream s);

// Up to size bytes of standard input: the count, or 0 at its end or on an error.
std::size_t read_input(char* buffer, std::size_t size);

// Writes UTF-8 text to standard output or standard error as it stands; a
// console shows it as UTF-8.
void write_text(stream s, std::string_view text);

// The self-updating status line of a terminal on standard error: shows text
// from the start of the line, erasing what stood there; erase_status blanks it.
void show_status(std::string_view text);
void erase_status();

// The local date and time now.
std::tm local_time_now();

}  // namespace corvane::system
