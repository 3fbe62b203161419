// Inside the system layer: what the faces built on POSIX's file calls
// (the native one, system/posix*.cpp, and system/emscripten.cpp) take from
// system/posix_files.cpp and system/posix_console.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "system/system.hpp"

namespace corvane::system {

int fd_of(const file& f);

// The descriptor of a standard stream.
int descriptor(stream s);

// An errno value as the error a call hands back; failed() for the call that
// just failed.
error error_of(int code);
error failed();

// Writes all of text to fd, going on after partial writes.
result<void> write_all_to(int fd, std::string_view text);

// The text of a small file of the system's (/proc, /sys, /etc), at most
// `limit` bytes: what came before a read error, "" where it cannot be opened.
std::string text_of(const char* path, std::size_t limit);

// Closes a descriptor that a file owned.
result<void> close_descriptor(int fd);

// The identity of the regular file open as fd; nothing for another kind.
std::optional<file_identity> regular_file_identity_of(int fd);

}  // namespace corvane::system
