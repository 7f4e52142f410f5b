#pragma once
// A file replaced whole, or not at all.
//
// The new content goes to a temporary file created exclusively (O_CREAT|O_EXCL|O_NOFOLLOW) in
// the target's own folder under a name nobody can predict (".NAME.ddhost.PID.XXXXXX"), is
// flushed to disk, given the target's mode and owner, and renamed over the target; then the
// folder is flushed. Whatever fails, the temporary file is removed and the target is as it was;
// the message names the file the user gave, never the temporary one. A SIGINT, SIGTERM, SIGHUP
// or SIGQUIT while the temporary file exists removes it before the process ends; a temporary
// file left by a process that was killed outright is removed by the next writer (or locker) of
// the same target.
//
// Links: a target that is a symbolic link is written through to the file it names (resolved
// once, whole path), so the link stays a link; a link that names no existing file is refused
// (nothing is created through a link), and so is a link in a sticky world-writable folder (/tmp)
// that another user made (neither we nor the folder's owner). A file its owner made read-only is
// refused, not replaced. A signal the process ignores stays ignored while a write is under way. A target that exists but is not a regular file (a
// directory, a device node, a FIFO, a socket) is refused.
#include <stdexcept>
#include <string>
#include <string_view>

namespace files {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The path a write of `path` replaces: `path` itself, or the file a link names. Throws FileError
// for a target that may not be written (not a regular file, a link to nothing, a folder that
// does not exist). Commands call it before they send anything, so that a bad target is refused
// before the device is touched.
std::string writable_target(const std::string& path);

// Refuses (FileError) an existing file whose owner may not write it: "read-only: make it
// writable first". write_atomically checks it; commands check it before they send anything.
void check_not_read_only(const std::string& path);

// Replaces the file with `content` as described above; `owner_only`: mode 0600, whatever the
// file had (a file of secrets).
void write_atomically(const std::string& path, std::string_view content, bool owner_only = false);

// Removes temporary files in the target's folder that a writer of this target left when it was
// killed (name ".NAME.ddhost.PID.*", PID no longer running, a regular file of this user).
// Returns how many were removed.
int remove_stale_temporaries(const std::string& path);

// Reads a regular file of at most `largest` bytes (a FIFO, a device or a file of gigabytes is
// refused, with `what` naming what the file should have been).
std::string read_small_file(const std::string& path, std::size_t largest, std::string_view what);

namespace test_hooks {
// The random part of the temporary names, when set: tests make the names known in advance to
// plant links at them.
extern std::string (*temporary_suffix)();
}  // namespace test_hooks

}  // namespace files
