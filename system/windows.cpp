// The system layer on Windows, in the Win32 API alone.  Files are written
// byte for byte as given, so "pi.out" has the same LF line ends as on any
// other system; a console is written in UTF-16, so that a UTF-8 name shows
// as itself whatever the console's code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "system/file_primitives.hpp"
#include "system/system.hpp"

namespace corvane::system {
namespace {

error error_of(DWORD code);

// The failure of the call that just failed.
error failed() { return error_of(::GetLastError()); }

HANDLE handle_of(const file& f) { return reinterpret_cast<HANDLE>(f.handle()); }
file file_of(HANDLE h) { return file{reinterpret_cast<std::intptr_t>(h)}; }

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A name as the wide calls take it.  Names are held in UTF-8, and each is
// opened by the wide calls alone: the ANSI ones would read it in the code
// page and open a file of another name (Ω becomes O, best fit) or none.
// Nothing for bytes that are no UTF-8, with the reason in GetLastError.
std::optional<std::wstring> wide_name(const char* name) {
  const int length = static_cast<int>(std::char_traits<char>::length(name));
  if (length == 0) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, length, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, length, result.data(), size);
  return result;
}

HANDLE open_handle(const char* name, DWORD access, DWORD disposition) {
  const auto wide = wide_name(name);
  if (!wide) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(wide->c_str(), access, share_all, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Opens or creates name with access.  A directory refuses it (it opens only
// with backup semantics).
result<file> open_or_create(const char* name, DWORD access) {
  const HANDLE h = open_handle(name, access, OPEN_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    error failure = error_of(code);
    failure.refused = code == ERROR_ACCESS_DENIED;
    return failure;
  }
  return file_of(h);
}

HANDLE std_handle(stream s) {
  switch (s) {
    case stream::input: return ::GetStdHandle(STD_INPUT_HANDLE);
    case stream::output: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case stream::error: return ::GetStdHandle(STD_ERROR_HANDLE);
  }
  return INVALID_HANDLE_VALUE;
}

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && ::GetConsoleMode(h, &mode) != 0;
}

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring wide(std::string_view text, UINT code_page, DWORD flags) {
  const int length = static_cast<int>(text.size());
  const int size = ::MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(code_page, flags, text.data(), length, result.data(), size);
  return result;
}

// UTF-8 as UTF-16.  Text that is no UTF-8 came from a history file that cmd
// wrote in the console's code page (echo My PC> corvane.dat), and is shown
// in that code page.
std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  std::wstring result = wide(text, CP_UTF8, MB_ERR_INVALID_CHARS);
  return result.empty() ? wide(text, ::GetConsoleOutputCP(), 0) : result;
}

result<void> write_console(HANDLE h, std::string_view text) {
  const std::wstring units = wide(text);
  std::size_t done = 0;
  while (done < units.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(units.size() - done, 16384));
    if (!::WriteConsoleW(h, units.data() + done, chunk, &written, nullptr) || written == 0) return failed();
    done += written;
  }
  return {};
}

// The system's words for an error code.  In UTF-16: a reason in the ANSI
// code page would be no UTF-8 (accents of a French or German Windows).
error error_of(DWORD code) {
  wchar_t text[512];
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text / sizeof *text, nullptr);
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.')) --length;
  return {length ? utf8(std::wstring_view(text, length)) : "error " + std::to_string(code)};
}

// Whether standard error takes the terminal sequences of the status line;
// older consoles refuse them, and the console API draws the line instead.
bool terminal_sequences() {
  static const bool accepted = [] {
    const HANDLE h = std_handle(stream::error);
    DWORD mode = 0;
    if (!::GetConsoleMode(h, &mode)) return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }();
  return accepted;
}

// Blanks the status line's row with the console API and puts the cursor at
// its start.
void blank_status_row(HANDLE h) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(h, &info)) return;
  const COORD start = {0, info.dwCursorPosition.Y};
  DWORD written = 0;
  ::FillConsoleOutputCharacterW(h, L' ', static_cast<DWORD>(info.dwSize.X), start, &written);
  ::SetConsoleCursorPosition(h, start);
}

}  // namespace

void prepare_process() {
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE h = ::GetStdHandle(which);
    ::SetLastError(NO_ERROR);
    const bool usable = h != nullptr && h != INVALID_HANDLE_VALUE &&
                        (::GetFileType(h) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR);
    if (usable) continue;
    const HANDLE null = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) ::SetStdHandle(which, null);
  }
}

std::vector<std::string> utf8_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(utf8(argv[i]));
  return arguments;
}

result<file> open_read_write(const char* name) { return open_or_create(name, GENERIC_READ | GENERIC_WRITE); }

result<file> open_for_reading(const char* name) {
  const HANDLE h = open_handle(name, GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    error failure = error_of(code);
    failure.missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return failure;
  }
  return file_of(h);
}

result<file> open_for_appending(const char* name) {
  // The right to write, and not only to append, so that a failed append can
  // be cut back; append_all writes at the end as O_APPEND does.
  return open_or_create(name, GENERIC_READ | GENERIC_WRITE);
}

result<void> can_open_more(int) { return {}; }  // a process's handles have no limit that a user sets

namespace {

result<std::size_t> read_some_of(HANDLE h, char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(h, buffer, wanted, &got, nullptr)) {
    if (::GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
    return failed();
  }
  return std::size_t{got};
}

// Writes all of text at the file position, or at the end with `at_end`.
result<void> write_all_to(HANDLE h, std::string_view text, bool at_end) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    OVERLAPPED end{};
    end.Offset = end.OffsetHigh = 0xFFFFFFFF;  // the end of the file, whoever wrote last
    if (!::WriteFile(h, text.data(), chunk, &written, at_end ? &end : nullptr)) return failed();
    if (written == 0) return error_of(ERROR_WRITE_FAULT);
    text.remove_prefix(written);
  }
  return {};
}

}  // namespace

result<std::size_t> read_some(const file& f, char* buffer, std::size_t size) { return read_some_of(handle_of(f), buffer, size); }

result<void> write_all(const file& f, std::string_view text) { return write_all_to(handle_of(f), text, false); }

result<void> append_all(const file& f, std::string_view text) { return write_all_to(handle_of(f), text, true); }

result<void> truncate_to(const file& f, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(handle_of(f), FileEndOfFileInfo, &end, sizeof end)) return failed();
  return {};
}

result<void> make_empty(const file& f) {
  ::SetLastError(NO_ERROR);
  if (!is_regular(f)) {
    if (::GetLastError() == NO_ERROR) return {};  // a device or a pipe, left alone
    return failed();
  }
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(handle_of(f), start, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_of(f)))
    return failed();
  return {};
}

result<std::uint64_t> size_of(const file& f) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_of(f), &size)) return failed();
  return static_cast<std::uint64_t>(size.QuadPart);
}

result<std::size_t> read_at(const file& f, char* buffer, std::size_t size, std::uint64_t at) {
  OVERLAPPED from{};
  from.Offset = static_cast<DWORD>(at);
  from.OffsetHigh = static_cast<DWORD>(at >> 32);
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(handle_of(f), buffer, wanted, &got, &from)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return std::size_t{0};
    return failed();
  }
  return std::size_t{got};
}

// An unwritten end reads as NULs without a disk read (past the valid data
// length), so reading it back is cheap enough.
std::uint64_t data_end(const file&, std::uint64_t size) { return size; }

error cut_short() { return error_of(ERROR_HANDLE_EOF); }

namespace {

// The failure of the lock call that just failed: held by another, or none
// to be had on this file system (a redirector that gives no locks).
error lock_failure() {
  const DWORD code = ::GetLastError();
  error failure = error_of(code);
  failure.held = code == ERROR_LOCK_VIOLATION;
  failure.no_locks = code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION;
  return failure;
}

}  // namespace

// The whole file, from byte 0 for 2^64 - 1 bytes: wine and Samba make it a
// POSIX record lock from byte 0 to any end, which the Linux build's record
// lock on the whole file meets.
result<void> lock(const file& f) {
  OVERLAPPED whole{};
  if (!::LockFileEx(handle_of(f), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return lock_failure();
  return {};
}

result<void> try_lock(const file& f) {
  OVERLAPPED whole{};
  if (!::LockFileEx(handle_of(f), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole))
    return lock_failure();
  return {};
}

void unlock(const file& f) {
  OVERLAPPED whole{};
  ::UnlockFileEx(handle_of(f), 0, MAXDWORD, MAXDWORD, &whole);
}

result<void> flush_to_disk(const file& f) {
  if (!::FlushFileBuffers(handle_of(f))) return failed();
  return {};
}

result<void> file::close() {
  if (handle_ == no_handle) return {};
  const HANDLE h = reinterpret_cast<HANDLE>(std::exchange(handle_, no_handle));
  if (!::CloseHandle(h)) return failed();
  return {};
}

namespace {

// The attributes of an open disk file or directory.  Wine fails
// GetFileInformationByHandle on a handle that a Unix shell handed down (a
// redirection), and tells them through the newer call.
std::optional<DWORD> attributes_of(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(h, &info)) return info.dwFileAttributes;
  FILE_BASIC_INFO basic;
  if (::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) return basic.FileAttributes;
  return std::nullopt;
}

// Whether h is a disk file or directory; false with the reason in
// GetLastError when its type cannot be told.
bool on_disk(HANDLE h) {
  ::SetLastError(NO_ERROR);
  const DWORD type = ::GetFileType(h);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return false;
  return type == FILE_TYPE_DISK;
}

// What the system tells of the identity of an open disk file.  For a
// handle that a Unix shell handed down, wine tells the file ID (the inode)
// but a volume of 0; where no call tells anything, the file is still a
// file, which may be any other.
file_identity identity_of(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(h, &info))
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  FILE_ID_INFO id;
  if (::GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
    // The low 64 bits of the ID and of the serial number are what the call
    // above tells of a file on NTFS, so that both calls' identities compare.
    std::uint64_t index = 0;
    std::memcpy(&index, id.FileId.Identifier, sizeof index);
    const std::uint64_t volume = id.VolumeSerialNumber & 0xFFFFFFFFu;
    return {volume, index, volume == 0 ? file_identity::known::index_only : file_identity::known::whole};
  }
  return {0, 0, file_identity::known::nothing, failed().reason};
}

}  // namespace

bool is_regular(const file& f) {
  if (!on_disk(handle_of(f))) return false;
  const auto attributes = attributes_of(handle_of(f));
  return attributes && !(*attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool same_file(const file& a, const file& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  if (!::GetFileInformationByHandle(handle_of(a), &first) || !::GetFileInformationByHandle(handle_of(b), &second))
    return false;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

std::optional<file_identity> regular_file_identity(const file& f) {
  if (!is_regular(f)) return std::nullopt;
  return identity_of(handle_of(f));
}

std::optional<file_identity> regular_file_identity(const char* name) {
  // No right to read or write is asked: the open reaches a file that
  // another holds, and a pipe or device is told apart by its type.
  const HANDLE h = open_handle(name, 0, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  return regular_file_identity(file_of(h));
}

std::optional<file_identity> regular_file_identity(stream s) {
  const HANDLE h = std_handle(s);
  if (h == nullptr || h == INVALID_HANDLE_VALUE || !on_disk(h)) return std::nullopt;
  // A disk file whose attributes are not told is no directory: a stream is
  // never taken for no file while it may be one of the program's.
  const auto attributes = attributes_of(h);
  if (attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return identity_of(h);
}

bool is_terminal(stream s) { return is_console(std_handle(s)); }

// A console's line input ends at a Ctrl+Z that starts a line, once Enter
// hands the line over.
std::string end_of_input_keys() { return "Ctrl+Z then Enter"; }

std::size_t read_input(char* buffer, std::size_t size) {
  const auto got = read_some_of(std_handle(stream::input), buffer, size);
  return got ? *got : 0;
}

result<void> write_text(stream s, std::string_view text) {
  const HANDLE h = std_handle(s);
  if (is_console(h)) return write_console(h, text);
  return write_all_to(h, text, false);
}

void show_status(std::string_view text) {
  const HANDLE h = std_handle(stream::error);
  if (terminal_sequences()) {
    static_cast<void>(write_console(h, std::string("\r").append(text).append("\033[K")));
    return;
  }
  blank_status_row(h);
  static_cast<void>(write_console(h, text));
}

void erase_status() {
  const HANDLE h = std_handle(stream::error);
  if (terminal_sequences())
    static_cast<void>(write_console(h, "\r\033[K"));
  else
    blank_status_row(h);
}

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  return local;
}

double process_cpu_seconds() {
  FILETIME created, ended, kernel, user;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {  // counted in units of 100 ns
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

bool file_exists(const char* name) {
  const auto wide = wide_name(name);
  return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

int terminal_columns(stream s) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(std_handle(s), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

namespace {

// The processor's brand string, as cpuid tells it.
std::string brand_string() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned words[12] = {};
  unsigned top = 0, b = 0, c = 0, d = 0;
  __cpuid(0x80000000u, top, b, c, d);
  if (top < 0x80000004u) return "";
  for (unsigned leaf = 0; leaf < 3; ++leaf)
    __cpuid(0x80000002u + leaf, words[4 * leaf], words[4 * leaf + 1], words[4 * leaf + 2], words[4 * leaf + 3]);
  std::string brand(reinterpret_cast<const char*>(words), sizeof words);
  brand = brand.substr(0, brand.find('\0'));
  const std::size_t first = brand.find_first_not_of(' ');
  return first == std::string::npos ? "" : brand.substr(first);
#else
  return "";
#endif
}

// The version as the kernel tells it: GetVersionEx answers what the
// program's manifest claims, RtlGetVersion what runs.
std::string windows_version() {
  using rtl_get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  const auto get = ntdll ? reinterpret_cast<rtl_get_version>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                         : nullptr;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!get || get(&version) != 0) return "Windows";
  const DWORD build = version.dwBuildNumber;
  const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
  std::string name = "Windows ";
  if (major == 10) name += build >= 22000 ? "11" : "10";
  else if (major == 6 && minor <= 3) name += minor == 0 ? "Vista" : minor == 1 ? "7" : minor == 2 ? "8" : "8.1";
  else name += std::to_string(major) + "." + std::to_string(minor);
  return name + " build " + std::to_string(build);
}

}  // namespace

environment_facts environment_facts_now() {
  environment_facts facts;
  facts.system = windows_version();
  facts.processor = brand_string();
  const DWORD processors = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  facts.logical_processors = processors > 0 ? static_cast<int>(processors) : 1;
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  facts.memory_gb = ::GlobalMemoryStatusEx(&memory) ? static_cast<double>(memory.ullTotalPhys) / (1u << 30) : 0;
  return facts;
}

}  // namespace corvane::system
