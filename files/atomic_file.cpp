#include "files/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace files {

std::string (*test_hooks::temporary_suffix)() = nullptr;

namespace {

std::string why(int error) { return std::strerror(error); }

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw FileError(path + ": " + what);
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The prefix of every temporary file a writer of `name` makes: ".NAME.ddhost.".
std::string temporary_prefix(const std::string& name) { return "." + name + ".ddhost."; }

// The temporary file of the write in progress, removed by the signal handler. A plain buffer:
// the handler may only use what is safe in a signal handler.
char g_temporary[PATH_MAX + 1];
volatile sig_atomic_t g_temporary_set = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

void on_signal(int signal) {
  if (g_temporary_set) ::unlink(g_temporary);
  g_temporary_set = 0;
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    if (kSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
  ::raise(signal);
}

// While it lives, the signals that end a process remove the temporary file first.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& temporary) {
    if (temporary.size() > PATH_MAX) return;
    std::memcpy(g_temporary, temporary.c_str(), temporary.size() + 1);
    struct sigaction action{};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    g_temporary_set = 1;
    // Only signals that would end the process: one it ignores (SIGHUP under nohup) or handles
    // itself (a server reading its settings again on SIGHUP) ends nothing, so it removes nothing
    // and stays as it was.
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
      if (::sigaction(kSignals[i], nullptr, &g_previous[i]) != 0 || (g_previous[i].sa_flags & SA_SIGINFO) != 0 ||
          g_previous[i].sa_handler != SIG_DFL)
        continue;
      installed_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
  }
  ~RemovedOnSignal() {
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
      if (installed_[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_temporary_set = 0;
  }
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  bool installed_[sizeof kSignals / sizeof kSignals[0]] = {};
};

std::string random_suffix() {
  if (test_hooks::temporary_suffix != nullptr) return test_hooks::temporary_suffix();
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::string out;
  for (int i = 0; i < 12; ++i) out += kLetters[device() % (sizeof kLetters - 1)];
  return out;
}

bool write_all(int fd, std::string_view content) {
  for (std::size_t at = 0; at < content.size();) {
    const auto n = ::write(fd, content.data() + at, content.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string writable_target(const std::string& path) {
  if (path.empty()) throw FileError("an empty file name");
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) fail(path, "cannot be examined (" + why(errno) + ")");
    // A new file: its folder must be there.
    struct stat folder{};
    if (::stat(folder_of(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
      fail(path, "its folder " + folder_of(path) + " does not exist");
    return path;
  }
  std::string target = path;
  if (S_ISLNK(st.st_mode)) {
    // In a folder anyone may write to but only owners may delete from (/tmp), a link another
    // user put there may aim at any file of ours: followed only when it is our own or the
    // folder owner's, as the kernel's protected_symlinks does where it is switched on.
    struct stat folder{};
    if (::stat(folder_of(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        (folder.st_mode & S_IWOTH) != 0 && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid)
      fail(path, "is a link another user made in a shared folder (" + folder_of(path) +
                     "); ddhost writes through no such link");
    char resolved[PATH_MAX + 1];
    if (::realpath(path.c_str(), resolved) == nullptr)
      fail(path, "is a link to a file that does not exist; ddhost creates no file through a link");
    target = resolved;
    if (::stat(target.c_str(), &st) != 0) fail(path, "cannot be examined (" + why(errno) + ")");
  }
  if (S_ISDIR(st.st_mode)) fail(path, "is a folder, not a file");
  if (!S_ISREG(st.st_mode)) fail(path, "is not a regular file (a device, a FIFO or a socket); nothing was written");
  return target;
}

void check_not_read_only(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)
    fail(path, "read-only: make it writable first; the file is unchanged");
}

void write_atomically(const std::string& path, std::string_view content, bool owner_only) {
  const auto target = writable_target(path);
  check_not_read_only(target);
  remove_stale_temporaries(target);
  struct stat old{};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  const std::string folder = folder_of(target);
  const std::string base = folder + "/" + temporary_prefix(name_of(target)) + std::to_string(::getpid()) + ".";
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = base + random_suffix();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) fail(path, "cannot be written (" + why(errno) + "); the file is unchanged");
  }
  if (fd < 0) fail(path, "cannot be written (no free temporary name); the file is unchanged");
  RemovedOnSignal guard(temporary);
  auto give_up = [&](const std::string& what, int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    fail(path, what + " (" + why(error) + "); the file is unchanged");
  };
  if (!write_all(fd, content)) give_up("cannot be written", errno);
  // The target's mode and owner; a new file's mode is what the umask leaves of 0666.
  mode_t mode = 0;
  if (owner_only) {
    mode = 0600;  // secrets: only the owner, whatever the file had
  } else if (exists) {
    mode = old.st_mode & 07777;
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
      give_up("its owner cannot be kept", errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) give_up("its mode cannot be kept", errno);
  if (::fsync(fd) != 0) give_up("cannot be written", errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(path, "cannot be written (" + why(error) + "); the file is unchanged");
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(path, "cannot be replaced (" + why(error) + "); the file is unchanged");
  }
  // The rename itself on disk.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

int remove_stale_temporaries(const std::string& path) {
  const std::string folder = folder_of(path), prefix = temporary_prefix(name_of(path));
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    // ".NAME.ddhost.PID.SUFFIX": the writer's process id, then the random part.
    const auto rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || rest.find_first_not_of("0123456789") != dot) continue;
    const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;  // still running
    const std::string full = folder + "/" + name;
    struct stat st{};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::unlink(full.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

std::string read_small_file(const std::string& path, std::size_t largest, std::string_view what) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the check below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(path, "cannot be read (" + why(errno) + ")");
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    fail(path, "cannot be read (" + why(error) + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(path, "is not a regular file, so not " + std::string(what));
  }
  if (static_cast<std::uintmax_t>(st.st_size) > largest) {
    ::close(fd);
    fail(path, std::to_string(st.st_size) + " bytes, larger than " + std::string(what) + " can be (" +
                   std::to_string(largest) + ")");
  }
  std::string content(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t at = 0;
  while (at < content.size()) {
    const auto n = ::read(fd, content.data() + at, content.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      fail(path, "cannot be read (" + why(error) + ")");
    }
    if (n == 0) break;
    at += static_cast<std::size_t>(n);
  }
  ::close(fd);
  content.resize(at);
  return content;
}

}  // namespace files
