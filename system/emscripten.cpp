// The system layer under Node.js, for the WebAssembly build: the files, the
// streams and the clock are POSIX's (system/posix_files.cpp,
// posix_console.cpp and posix.cpp, on Node's own file system),
// and what emscripten's POSIX emulation would only pretend is asked of Node
// itself.  The lock is a real flock(2) lock, taken on the file's descriptor
// by util-linux's flock(1), whose lock stays with the descriptor when it
// ends: so a Node run and a native run keep each other out.  Where flock(1)
// is missing there is no lock, as on a file system without locks.
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "system/posix_files.hpp"
#include "system/system.hpp"

namespace corvane::system {
namespace {

// flock(1) on the Node descriptor behind an emscripten one: 0 taken, -1 held
// by another, -2 no flock(1) to run, else the errno value of the failure.
EM_JS(int, node_flock, (int fd, int wait, int release), {
  const stream = FS.getStream(fd);
  if (!stream || stream.nfd === undefined) return ERRNO_CODES.EBADF;
  const args = release ? ["--unlock", "3"] : wait ? ["--exclusive", "3"] : ["--exclusive", "--nonblock", "3"];
  const run = require("child_process").spawnSync("flock", args, {stdio: ["ignore", "ignore", "ignore", stream.nfd]});
  if (run.error) return run.error.code === "ENOENT" ? -2 : ERRNO_CODES[run.error.code] || ERRNO_CODES.EIO;
  return run.status === 0 ? 0 : run.status === 1 ? -1 : ERRNO_CODES.ENOLCK;
});

// 0, or the errno value of the failure.
EM_JS(int, node_fsync, (int fd), {
  const stream = FS.getStream(fd);
  if (!stream || stream.nfd === undefined) return ERRNO_CODES.EBADF;
  try {
    require("fs").fsyncSync(stream.nfd);
    return 0;
  } catch (e) {
    return ERRNO_CODES[e.code] || ERRNO_CODES.EIO;
  }
});

// 1 when Node's descriptor fd (a standard stream's, which emscripten only
// wraps) is a regular file, with its device and its inode's high and low
// halves in words[0..2], as emscripten's stat gives them for a name; else 0.
EM_JS(int, node_regular_identity, (int fd, unsigned* words), {
  try {
    const info = require("fs").fstatSync(fd);
    if (!info.isFile()) return 0;
    HEAPU32[words >> 2] = info.dev >>> 0;
    HEAPU32[(words >> 2) + 1] = Math.floor(info.ino / 4294967296) >>> 0;
    HEAPU32[(words >> 2) + 2] = info.ino >>> 0;
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, node_isatty, (int fd), { return require("tty").isatty(fd) ? 1 : 0; });

EM_JS(int, node_on_windows, (), { return process.platform === "win32" ? 1 : 0; });

EM_JS(double, node_cpu_seconds, (), {
  const used = process.cpuUsage();
  return (used.user + used.system) / 1e6;
});

EM_JS(int, node_parallelism, (), {
  const os = require("os");
  return os.availableParallelism ? os.availableParallelism() : os.cpus().length;
});

EM_JS(int, node_columns, (int error), {
  const s = error ? process.stderr : process.stdout;
  return s.isTTY && s.columns ? s.columns : 0;
});

// A text of Node's in memory of malloc's, which the caller frees.
EM_JS(char*, node_fact, (int which), {
  const os = require("os");
  const cpus = os.cpus();
  const text = [
    "Node.js " + process.versions.node,
    cpus.length ? cpus[0].model : "",
    String(cpus.length),
    String(os.totalmem()),
  ][which];
  const size = lengthBytesUTF8(text) + 1;
  const memory = _malloc(size);
  stringToUTF8(text, memory, size);
  return memory;
});

std::string fact(int which) {
  char* text = node_fact(which);
  std::string value = text ? text : "";
  std::free(text);
  return value;
}

// A lock call's result: taken, held by another, or failed with its
// reason; without flock(1) there is no lock to be had.
result<void> locked(int result) {
  if (result == -2) {
    error none{"no flock command here"};
    none.no_locks = true;
    return none;
  }
  if (result == -1) {
    error held = error_of(EWOULDBLOCK);
    held.held = true;
    return held;
  }
  if (result != 0) {
    error failure = error_of(result);
    failure.no_locks = result == ENOLCK;
    return failure;
  }
  return {};
}

}  // namespace

// Node's descriptor goes with emscripten's, and flock(1)'s lock with it.
result<void> file::close() {
  if (handle_ == no_handle) return {};
  return close_descriptor(static_cast<int>(std::exchange(handle_, no_handle)));
}

result<void> lock(const file& f) { return locked(node_flock(static_cast<int>(f.handle()), 1, 0)); }

result<void> try_lock(const file& f) { return locked(node_flock(static_cast<int>(f.handle()), 0, 0)); }

void unlock(const file& f) { node_flock(static_cast<int>(f.handle()), 0, 1); }

result<void> flush_to_disk(const file& f) {
  if (const int failure = node_fsync(static_cast<int>(f.handle()))) return error_of(failure);
  return {};
}

std::optional<file_identity> regular_file_identity(stream s) {
  unsigned words[3] = {};
  if (!node_regular_identity(s == stream::input ? 0 : s == stream::output ? 1 : 2, words)) return std::nullopt;
  return file_identity{words[0], (std::uint64_t{words[1]} << 32) | words[2]};
}

bool is_terminal(stream s) { return node_isatty(s == stream::input ? 0 : s == stream::output ? 1 : 2) == 1; }

// Node reads a Windows console as a Windows program does.
std::string end_of_input_keys() { return node_on_windows() ? "Ctrl+Z then Enter" : "Ctrl+D"; }

// Node opens the real files and keeps no limit of the user's: a Node that
// started under `ulimit -n` has the descriptors it needs.
result<void> can_open_more(int) { return {}; }

double process_cpu_seconds() { return node_cpu_seconds(); }

// Node's count of the processors this process may use (its affinity, on
// Linux); a WebAssembly thread cannot be bound to one.
std::vector<int> usable_processors() {
  std::vector<int> processors;
  for (int cpu = 0; cpu < std::max(node_parallelism(), 1); ++cpu) processors.push_back(cpu);
  return processors;
}

bool bind_this_thread(int) { return false; }

// Node tells the processor time of the process, not of a thread, nor
// where a thread runs; a build without threads runs no copies anyway.
std::optional<double> thread_cpu_seconds() { return std::nullopt; }
std::optional<int> current_processor() { return std::nullopt; }

// Node reads no control group's quota.
std::optional<double> processor_quota() { return std::nullopt; }

int terminal_columns(stream s) { return node_columns(s == stream::error ? 1 : 0); }

environment_facts environment_facts_now() {
  environment_facts facts;
  facts.system = fact(0);
  facts.processor = fact(1);
  facts.logical_processors = std::atoi(fact(2).c_str());
  facts.memory_gb = std::atof(fact(3).c_str()) / (1u << 30);
  return facts;
}

}  // namespace corvane::system
