// The files of the Windows face.  Files are written byte for byte as
// given, so "pi.out" has the same LF line ends as on any other system.

#include <algorithm>
#include <cstring>
#include <utility>

#include "system/system.hpp"
#include "system/windows_files.hpp"

namespace corvane::system {
namespace {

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

}  // namespace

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

bool file_exists(const char* name) {
  const auto wide = wide_name(name);
  return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace corvane::system
