// The standard streams of the POSIX faces, which the native face and the
// Node.js face (system/emscripten.cpp) share: what the terminal is told of
// is Node's own there.
#include <cerrno>
#include <csignal>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "system/posix_files.hpp"
#include "system/system.hpp"

namespace corvane::system {
namespace {

// Blanks the terminal line from the cursor to its end.
constexpr std::string_view erase_to_line_end = "\033[K";

}  // namespace

int descriptor(stream s) {
  switch (s) {
    case stream::input: return STDIN_FILENO;
    case stream::output: return STDOUT_FILENO;
    case stream::error: return STDERR_FILENO;
  }
  return -1;
}

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open takes the lowest free descriptor: this one.
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) ::close(null);
    }
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the file-size limit then fails with EFBIG
  std::signal(SIGPIPE, SIG_IGN);  // a write to a closed pipe then fails with EPIPE
}

std::size_t read_input(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking standard input: nothing typed yet, which is no end.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (::poll(&input, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

result<void> write_text(stream s, std::string_view text) { return write_all_to(descriptor(s), text); }

// A status line that does not get there is no failure: the next one tries again.
void show_status(std::string_view text) {
  static_cast<void>(write_text(stream::error, std::string("\r").append(text).append(erase_to_line_end)));
}

void erase_status() { static_cast<void>(write_text(stream::error, std::string("\r").append(erase_to_line_end))); }

#if !defined(__EMSCRIPTEN__)  // Node's face tells these its own way (system/emscripten.cpp)
bool is_terminal(stream s) { return ::isatty(descriptor(s)) == 1; }

std::string end_of_input_keys() { return "Ctrl+D"; }

int terminal_columns(stream s) {
  winsize size{};
  return ::ioctl(descriptor(s), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}
#endif

}  // namespace corvane::system
