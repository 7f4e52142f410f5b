/*
 * Prints an HTML page to PDF by running headless Chromium as a child process and reading back the
 * file it writes. find_chromium picks the program, and a TemporaryFolder holds the page, a fresh
 * browser profile and the PDF for the length of one call. pdf_of_html writes the page, starts
 * Chromium in its own process group, polls it for at most kLongest, then checks and returns the
 * bytes. Every failure is a PrintError, and the folder is removed on every way out, thrown or
 * returned.
 */
#include "print/pdf.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// Passed to posix_spawn so that Chromium inherits this process's environment, DISPLAY and HOME
// included.
extern char** environ;

namespace ddhost::print {

namespace {

constexpr auto kLongest = std::chrono::seconds(120);  // a Chromium that prints nothing in this is stopped

std::string find_chromium() {
  // A CHROMIUM that is set but not executable is refused outright; the PATH is searched only when
  // CHROMIUM is unset or empty.
  if (const char* named = std::getenv("CHROMIUM"); named != nullptr && *named != '\0') {
    if (::access(named, X_OK) != 0)
      throw PrintError(std::string("CHROMIUM names ") + named + ", which is not a program that can be run");
    return named;
  }
  const char* path = std::getenv("PATH");
  // With no PATH at all, /usr/bin and then /bin are searched; empty PATH entries are skipped.
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    // Within each directory chromium is tried before chromium-browser, and the first directory in
    // PATH order that holds either one wins.
    for (const char* name : {"chromium", "chromium-browser"}) {
      const auto candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  throw PrintError(
      "printing a PDF needs Chromium, and neither chromium nor chromium-browser is on the PATH (scripts/setup.sh "
      "installs chromium; CHROMIUM may name it); nothing was written");
}

// A private folder, removed with everything in it when this ends.
struct TemporaryFolder {
  std::filesystem::path path;
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ddhost-print.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700, so pattern
    // becomes the folder's real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw PrintError("no temporary folder for printing: " + pattern);
    path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  // Copying is deleted so that exactly one destructor removes the folder.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

}  // namespace

std::string pdf_of_html(const std::string& html) {
  const auto chromium = find_chromium();
  TemporaryFolder folder;
  // A profile folder of its own keeps Chromium from sharing, or waiting on the lock of, a profile
  // that a running browser is using.
  const auto page = folder.path / "sheet.html", pdf = folder.path / "sheet.pdf", profile = folder.path / "profile";
  {
    std::ofstream out(page, std::ios::binary);
    out << html;
    // The stream is scoped so that the page is closed and complete on disk before Chromium opens
    // it.
    if (!out.flush()) throw PrintError("could not write the page to print in " + folder.path.string());
  }
  std::vector<std::string> args = {chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-pdf-header-footer",
                                   "--user-data-dir=" + profile.string(),
                                   "--print-to-pdf=" + pdf.string()};
  // Chromium's sandbox cannot start as root: the page printed is our own, escaped.
  if (::geteuid() == 0) args.emplace_back("--no-sandbox");
  args.push_back("file://" + page.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Chromium's own chatter goes nowhere; standard output is the PDF's, when it goes there.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group id of 0 makes Chromium's pid its group id, so kill(-child, ...) later reaches
  // every helper process it started.
  posix_spawnattr_setpgroup(&attributes, 0);  // its helpers stopped with it
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, chromium.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw PrintError("could not start " + chromium + " to print the PDF; nothing was written");
  const auto until = std::chrono::steady_clock::now() + kLongest;
  int status = 0;
  for (;;) {
    // WNOHANG lets the loop check the deadline between polls, which are 50 ms apart.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // A waitpid error other than EINTR ends the wait with status still 0, so only the %PDF check
    // below decides the result.
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > until) {
      ::kill(-child, SIGKILL);
      ::waitpid(child, &status, 0);
      throw PrintError(chromium + " printed no PDF within " + std::to_string(kLongest.count()) + " s; nothing was written");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-child, SIGTERM);  // helpers it left behind
  std::ifstream in(pdf, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Success needs exit code 0 and bytes that begin with %PDF; a PDF that was never written reads
  // as empty and fails the check.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || bytes.rfind("%PDF", 0) != 0)
    throw PrintError(chromium + " did not print the PDF (exit " +
                     (WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : std::string("by a signal")) +
                     "); nothing was written");
  return bytes;
}

}  // namespace ddhost::print
