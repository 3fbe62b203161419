// The standard streams of the Windows face.  A console is written in
// UTF-16, so that a UTF-8 name shows as itself whatever the console's code
// page; the status line is drawn with terminal sequences, or with the
// console API where the console refuses them.

#include <algorithm>
#include <string>

#include "system/system.hpp"
#include "system/windows_files.hpp"

namespace corvane::system {
namespace {

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && ::GetConsoleMode(h, &mode) != 0;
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

int terminal_columns(stream s) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(std_handle(s), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace corvane::system
