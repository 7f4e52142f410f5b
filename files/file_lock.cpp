#include "files/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "files/atomic_file.hpp"

namespace files {

namespace {

std::string lock_path(const std::string& target) {
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "/." + name + ".lock";
}

// The holder's process id as the lock file records it; empty when it cannot be told.
std::string holder_of(int fd) {
  char text[32] = {};
  const auto n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  std::string pid(text, static_cast<std::size_t>(n));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return {};
  return pid;
}

}  // namespace

std::chrono::milliseconds FileLock::default_wait() {
  if (const char* env = std::getenv("DDHOST_LOCK_WAIT_MS"); env != nullptr && *env != '\0') {
    char* end = nullptr;
    const long ms = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && ms >= 0 && ms <= 600000) return std::chrono::milliseconds(ms);
  }
  return std::chrono::seconds(10);
}

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait) {
  const auto target = writable_target(path);
  const auto lock = lock_path(target);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // Opened without truncating and without following a link; O_NONBLOCK: a FIFO put there must
  // not hold the command. Only a regular file of ours (or root's) with one name is our lock file:
  // a hard link there names someone's file that writing the holder's process id would change,
  // and another user's file holds a process id that means nothing here.
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666 & ~mask);
  if (fd_ < 0) throw FileError(path + ": cannot be locked for this command (" + lock + ": " + std::strerror(errno) + ")");
  struct stat st{};
  std::string wrong;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) wrong = "is not a regular file";
  else if (st.st_nlink != 1) wrong = "has " + std::to_string(st.st_nlink) + " links, so it names another file too";
  else if (st.st_uid != ::geteuid() && st.st_uid != 0) wrong = "belongs to another user";
  if (!wrong.empty()) {
    release();
    throw FileError(path + ": cannot be locked for this command (" + lock + " " + wrong +
                    "; remove it if no ddhost command runs on this file); nothing was written");
  }
  const auto until = std::chrono::steady_clock::now() + wait;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int error = errno;
      release();
      throw FileError(path + ": cannot be locked for this command (" + std::strerror(error) + ")");
    }
    if (std::chrono::steady_clock::now() >= until) {
      const auto holder = holder_of(fd_);
      release();
      throw FileError(path + ": in use by another command" + (holder.empty() ? "" : " (process " + holder + ")") +
                      "; waited " + std::to_string(wait.count() / 1000.0).substr(0, 4) +
                      " s. Try again when it has ended.");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
  remove_stale_temporaries(target);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor releases the lock
  fd_ = -1;
}

}  // namespace files
