#pragma once
// One writer at a time: an advisory lock (flock) on a file that ddhost commands read, change and
// write back (a device state file, a data set), held for the whole command.
//
// The lock is taken on ".NAME.lock" beside the file the name resolves to (a link and its target
// share one lock), never on the file itself, which is replaced by a rename and would take the
// lock with it. The lock file holds the process id of its holder. A second command waits up to
// `wait` for the lock and then fails with a message naming the holder's process id. Taking the
// lock also removes temporary files that killed writers of the file left behind.
#include <chrono>
#include <string>

namespace files {

class FileLock {
 public:
  FileLock() = default;
  // Takes the lock of `path` (an existing file or one about to be created); throws FileError
  // when it is not free after `wait`, or when the lock file cannot be created.
  explicit FileLock(const std::string& path, std::chrono::milliseconds wait = default_wait());
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return fd_ >= 0; }
  void release();

  // How long a command waits for a lock: 10 seconds, or DDHOST_LOCK_WAIT_MS.
  static std::chrono::milliseconds default_wait();

 private:
  int fd_ = -1;
};

}  // namespace files
