// The locks of a run against every kind of lock another program may take:
// flock (other runs here, the Node.js build), a process's record lock (what
// wine and Samba make of a Windows program's LockFileEx) and an
// open-file-description lock.  Each keeps a run out of pi.tst and pi.out and
// makes it wait for the history, and the run's own locks keep each kind out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/end_to_end/e2e.hpp"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class lock_kind { whole_file, process_record, description_record };

struct kind_case {
  const char* name;
  lock_kind kind;
};
const kind_case kinds[] = {
    {"flock", lock_kind::whole_file},
    {"a process's record lock", lock_kind::process_record},
    {"an open-file-description lock", lock_kind::description_record},
};

// Takes an exclusive lock of `kind` on all of fd's file; false when another
// holds one that conflicts.
bool take_lock(int fd, lock_kind kind) {
  if (kind == lock_kind::whole_file) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, kind == lock_kind::process_record ? F_SETLK : F_OFD_SETLK, &whole) == 0;
}

// Polls for `ready` for up to five minutes.
bool eventually(const std::function<bool()>& ready) {
  for (const auto end = std::chrono::steady_clock::now() + 300s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms))
    if (ready()) return true;
  return false;
}

// Whether /proc/locks shows a process waiting for a lock on the file.
bool lock_awaited(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  const std::string wanted = ":" + std::to_string(info.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);)
    if (line.find("-> ") != std::string::npos && line.find(wanted) != std::string::npos) return true;
  return false;
}

// While a run holds its files (stopped by the fault shim at a moment of its
// closing or of its computation), no lock of any kind can be had on them.
TEST(LocksTest, ARunsLocksKeepOutEveryKind) {
  struct moment {
    const char* name;
    const char* pause;  // the shim's variable
    const char* at;     // the file whose write or flush waits
    std::vector<const char*> locked;
  };
  const moment moments[] = {
      {"computing", "FAULT_PAUSE_WRITE", "pi.out", {"pi.tst", "pi.out"}},
      {"appending to the history", "FAULT_PAUSE_FSYNC", "corvane.dat", {"corvane.dat"}},
  };
  for (const moment& m : moments) {
    SCOPED_TRACE(m.name);
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    const run_options options = held_run(dir, {std::string(m.pause) + "=" + m.at});
    run_result r;
    std::thread run([&] { r = run_corvane(dir.path(), long_run_input, options); });
    const bool paused = wait_until_held(dir);
    EXPECT_TRUE(paused);
    if (paused)
      for (const char* name : m.locked)
        for (const kind_case& k : kinds) {
          const int fd = ::open((dir / name).c_str(), O_RDWR | O_CLOEXEC);
          ASSERT_GE(fd, 0) << name;
          EXPECT_FALSE(take_lock(fd, k.kind)) << k.name << " on " << name;
          ::close(fd);
        }
    release_run(dir);
    run.join();
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(lines_of(read_file(dir / "corvane.dat")).size(), 2u);
  }
}

// A lock of any kind on pi.tst or pi.out refuses a run at once; the files
// stay as they were.
TEST(LocksTest, ALockOfEveryKindRefusesARun) {
  struct held_file {
    const char* name;
    const char* console;
    int status;
  };
  const held_file files[] = {{"pi.tst", " Error opening pi.tst", 1000}, {"pi.out", " Error opening pi.out", 1001}};
  for (const held_file& f : files)
    for (const kind_case& k : kinds) {
      SCOPED_TRACE(std::string(k.name) + " on " + f.name);
      temp_dir dir;
      write_file(dir / "corvane.dat", "Desk\n");
      write_file(dir / f.name, "another run's\n");
      const int fd = ::open((dir / f.name).c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(take_lock(fd, k.kind));
      const run_result r = run_corvane(dir.path(), long_run_input);
      ::close(fd);
      expect_failure(r, f.console, f.status, "corvane: another run is using pi.tst and pi.out in this directory");
      EXPECT_EQ(read_file(dir / f.name), "another run's\n");
      EXPECT_EQ(read_file(dir / "corvane.dat"), "Desk\n");
    }
}

// A lock of any kind on the history makes the run wait, and the name line
// added under it is the name the run copies.
TEST(LocksTest, TheHistoryWaitsForALockOfEveryKind) {
  for (const kind_case& k : kinds) {
    SCOPED_TRACE(k.name);
    temp_dir dir;
    write_file(dir / "corvane.dat", "Old name\n");
    const int held = ::open((dir / "corvane.dat").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(take_lock(held, k.kind));
    run_result r;
    std::atomic<bool> ended = false;
    std::thread run([&] {
      r = run_corvane(dir.path(), long_run_input);
      ended = true;
    });
    EXPECT_TRUE(eventually([&] { return ended || lock_awaited(dir / "corvane.dat"); }));
    EXPECT_FALSE(ended) << "the run did not wait for the lock";
    EXPECT_EQ(::write(held, "New name\n", 9), 9);
    ::close(held);
    run.join();
    expect_name_added_under_the_lock(r, dir / "corvane.dat");
  }
}

// Where the file system has no locks (an NFS mount without its lock
// manager), the run goes on unlocked, says once why another run here would
// not be seen, and records its value without waiting for the history.
TEST(LocksTest, AFileSystemWithoutLocksRunsUnlockedAndSaysSo) {
  const std::pair<const char*, std::string> failures[] = {
      {"ENOLCK", std::strerror(ENOLCK)}, {"EOPNOTSUPP", std::strerror(EOPNOTSUPP)}, {"ENOSYS", std::strerror(ENOSYS)}};
  for (const auto& [code, reason] : failures) {
    SCOPED_TRACE(code);
    temp_dir dir;
    write_file(dir / "corvane.dat", "Desk\n");
    run_options options;
    options.preload = CORVANE_FAULT_SHIM;
    options.environment = {std::string("FAULT_NO_LOCKS=") + code};
    const run_result r = run_corvane(dir.path(), long_run_input, options);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "corvane: pi.tst cannot be locked here (" + reason +
                         "), so a second run in this directory would not be seen\n");
    EXPECT_EQ(lines_of(read_file(dir / "corvane.dat")).size(), 2u);
    EXPECT_EQ(lines_of(read_file(dir / "pi.tst")).size(), 4u);
  }
}

}  // namespace
}  // namespace corvane::test
