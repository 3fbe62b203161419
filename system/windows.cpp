// The system layer on Windows, in the Win32 API alone: the process, its
// arguments in UTF-8, the local time and the machine's facts, and what the
// face's other files share (system/windows_files.hpp).  Its files, console,
// locks and processors are in windows_files.cpp, windows_console.cpp,
// windows_locks.cpp and windows_processors.cpp.
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <string>
#include <vector>

#include "system/system.hpp"
#include "system/windows_files.hpp"

namespace corvane::system {

// Reads the calling thread's last error, so it must run before another system call can replace
// that code.
error failed() { return error_of(::GetLastError()); }

std::optional<std::wstring> wide_name(const char* name) {
  const int length = static_cast<int>(std::char_traits<char>::length(name));
  // MultiByteToWideChar fails on a length of 0, so without this return an empty name would be
  // taken for bytes that are no UTF-8.
  if (length == 0) return std::wstring();
  // This call only measures; the next one fills. Under the flag, bytes that are no UTF-8 give a
  // size of 0. The length leaves out the terminator, which the wstring supplies itself: Ω, two
  // bytes, gives a size of 1.
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, length, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, length, result.data(), size);
  return result;
}

HANDLE std_handle(stream s) {
  switch (s) {
    case stream::input: return ::GetStdHandle(STD_INPUT_HANDLE);
    case stream::output: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case stream::error: return ::GetStdHandle(STD_ERROR_HANDLE);
  }
  return INVALID_HANDLE_VALUE;
}

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
  return result;
}

error error_of(DWORD code) {
  wchar_t text[512];
  // No arguments are passed, so inserts such as %1 must be left as they stand. The loop then trims
  // the end: "Access is denied.\r\n" becomes "Access is denied".
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text / sizeof *text, nullptr);
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.')) --length;
  // A code with no message, or with one too long for the buffer, leaves a length of 0 and is told
  // by its number, as "error 1234".
  return {length ? utf8(std::wstring_view(text, length)) : "error " + std::to_string(code)};
}

std::vector<std::string> utf8_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(utf8(argv[i]));
  return arguments;
}

result<void> can_open_more(int) { return {}; }  // a process's handles have no limit that a user sets

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  // Windows' localtime_s takes the result first and the time second, the reverse of the C
  // standard's.
  std::tm local{};
  ::localtime_s(&local, &now);
  return local;
}

namespace {

// The processor's brand string, as cpuid tells it.
std::string brand_string() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned words[12] = {};
  unsigned top = 0, b = 0, c = 0, d = 0;
  // Leaf 0x80000000 answers with the highest extended leaf. The brand string lies in leaves
  // 0x80000002 to 0x80000004, so a lower top means there is none to read.
  __cpuid(0x80000000u, top, b, c, d);
  if (top < 0x80000004u) return "";
  for (unsigned leaf = 0; leaf < 3; ++leaf)
    __cpuid(0x80000002u + leaf, words[4 * leaf], words[4 * leaf + 1], words[4 * leaf + 2], words[4 * leaf + 3]);
  // Three leaves of four registers make 48 bytes. A string that fills them all has no NUL, hence
  // the explicit length; find then gives npos and substr keeps the whole.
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
  // ntdll is loaded in every Windows process, so its handle is only looked up and needs no
  // release.
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  const auto get = ntdll ? reinterpret_cast<rtl_get_version>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                         : nullptr;
  OSVERSIONINFOW version{};
  // The call tells the structure's version by this size, so it must be set first.
  version.dwOSVersionInfoSize = sizeof version;
  if (!get || get(&version) != 0) return "Windows";
  const DWORD build = version.dwBuildNumber;
  const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
  std::string name = "Windows ";
  // Windows 11 still reports major version 10, and only the build tells it apart: 19045 gives
  // "Windows 10 build 19045", 22631 gives "Windows 11 build 22631".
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
  // Counts the processors of all groups, where usable_processors sees one group only. A failed
  // call returns 0, which becomes 1 below.
  const DWORD processors = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  facts.logical_processors = processors > 0 ? static_cast<int>(processors) : 1;
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  // In units of 2^30 bytes, so 17179869184 bytes give 16; 0 stands for a size that could not be
  // told.
  facts.memory_gb = ::GlobalMemoryStatusEx(&memory) ? static_cast<double>(memory.ullTotalPhys) / (1u << 30) : 0;
  return facts;
}

}  // namespace corvane::system
