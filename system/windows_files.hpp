// Inside the system layer: what the Windows face's files
// (system/windows.cpp, windows_files.cpp, windows_console.cpp,
// windows_locks.cpp, windows_processors.cpp) share: <windows.h> as they
// include it, handles, errors, and names in UTF-16.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "system/system.hpp"

namespace corvane::system {

// The system's words for an error code.  In UTF-16: a reason in the ANSI
// code page would be no UTF-8 (accents of a French or German Windows).
error error_of(DWORD code);

// The failure of the call that just failed.
error failed();

inline HANDLE handle_of(const file& f) { return reinterpret_cast<HANDLE>(f.handle()); }
inline file file_of(HANDLE h) { return file{reinterpret_cast<std::intptr_t>(h)}; }

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A name as the wide calls take it.  Names are held in UTF-8, and each is
// opened by the wide calls alone: the ANSI ones would read it in the code
// page and open a file of another name (Ω becomes O, best fit) or none.
// Nothing for bytes that are no UTF-8, with the reason in GetLastError.
std::optional<std::wstring> wide_name(const char* name);

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8(std::wstring_view text);

HANDLE std_handle(stream s);

// Up to size bytes at the file position: the count, 0 at the end.
result<std::size_t> read_some_of(HANDLE h, char* buffer, std::size_t size);

// Writes all of text at the file position, or at the end with `at_end`.
result<void> write_all_to(HANDLE h, std::string_view text, bool at_end);

}  // namespace corvane::system
