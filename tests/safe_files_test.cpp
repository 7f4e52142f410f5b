// Files written whole and one writer at a time: the shared atomic writer and the file lock, with
// the links, names and file kinds a careless or hostile neighbour may prepare around a target.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "files/atomic_file.hpp"
#include "files/file_lock.hpp"

namespace fs = std::filesystem;
using files::FileError;

namespace {

class SafeFiles : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/safe-files-XXXXXX";
    dir_ = ::mkdtemp(name);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  static std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Every name in the folder but the ones given.
  std::vector<std::string> others(std::initializer_list<std::string> known) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const auto n = e.path().filename().string();
      if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
  }
  fs::path dir_;
};

TEST_F(SafeFiles, ReplacesTheContentAndKeepsTheMode) {
  put(at("s.state"), "old");
  ::chmod(at("s.state").c_str(), 0600);
  files::write_atomically(at("s.state"), "new");
  EXPECT_EQ(content(at("s.state")), "new");
  struct stat st{};
  ASSERT_EQ(::stat(at("s.state").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(others({"s.state"}), std::vector<std::string>{}) << "a temporary file was left";
}

TEST_F(SafeFiles, ANewFileTakesTheUmask) {
  const mode_t old = ::umask(027);
  files::write_atomically(at("new.json"), "x");
  ::umask(old);
  struct stat st{};
  ASSERT_EQ(::stat(at("new.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Links planted at the very names the writer tries first (made known through the test hook):
// created exclusively and without following links, the writer takes the next name, and the
// file a link names is never written.
TEST_F(SafeFiles, PreparedLinksAtTemporaryNamesAreNotFollowed) {
  put(at("victim"), "keep");
  put(at("s.state"), "old");
  static int calls;
  calls = 0;
  files::test_hooks::temporary_suffix = [] {
    ++calls;
    return std::string(calls <= 3 ? "planted" : "free") + std::to_string(calls);
  };
  for (int i = 1; i <= 3; ++i)
    fs::create_symlink(at("victim"), at(".s.state.ddhost." + std::to_string(::getpid()) + ".planted" + std::to_string(i)));
  files::write_atomically(at("s.state"), "new");
  files::test_hooks::temporary_suffix = nullptr;
  EXPECT_EQ(calls, 4) << "the planted names were tried first";
  EXPECT_EQ(content(at("victim")), "keep");
  EXPECT_EQ(content(at("s.state")), "new");
}

// A file its owner made read-only is refused, and left as it was.
TEST_F(SafeFiles, AReadOnlyFileIsRefused) {
  put(at("a.json"), "old");
  ::chmod(at("a.json").c_str(), 0444);
  try {
    files::write_atomically(at("a.json"), "new");
    ADD_FAILURE() << "written";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("read-only: make it writable first"), std::string::npos) << e.what();
  }
  EXPECT_EQ(content(at("a.json")), "old");
  EXPECT_EQ(others({"a.json"}), std::vector<std::string>{});
}

// In a sticky world-writable folder (/tmp) a link that another user made is not written
// through; our own link there is. Needs root to make a link of another user.
TEST_F(SafeFiles, ALinkOfAnotherUserInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
  fs::create_directory(at("shared"));
  ::chmod(at("shared").c_str(), 01777);
  put(at("victim"), "keep");
  fs::create_symlink(at("victim"), at("shared/theirs.json"));
  ASSERT_EQ(::lchown(at("shared/theirs.json").c_str(), 65534, 65534), 0);
  try {
    files::write_atomically(at("shared/theirs.json"), "new");
    ADD_FAILURE() << "written through";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("a link another user made in a shared folder"), std::string::npos) << e.what();
  }
  EXPECT_EQ(content(at("victim")), "keep");
  fs::create_symlink(at("victim"), at("shared/ours.json"));
  files::write_atomically(at("shared/ours.json"), "new");
  EXPECT_EQ(content(at("victim")), "new");
}

// A link as the target is written through: the link stays, the file it names is replaced; a link
// to nothing is refused and creates nothing.
TEST_F(SafeFiles, ALinkIsWrittenThroughAndALinkToNothingRefused) {
  put(at("real.json"), "old");
  ::chmod(at("real.json").c_str(), 0640);
  fs::create_symlink("real.json", at("link.json"));
  files::write_atomically(at("link.json"), "new");
  EXPECT_TRUE(fs::is_symlink(at("link.json")));
  EXPECT_EQ(content(at("real.json")), "new");
  struct stat st{};
  ASSERT_EQ(::stat(at("real.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  fs::create_symlink(at("elsewhere/created"), at("dangling.json"));
  fs::create_directory(at("elsewhere"));
  EXPECT_THROW(files::write_atomically(at("dangling.json"), "x"), FileError);
  EXPECT_FALSE(fs::exists(at("elsewhere/created")));
}

// Targets that are not regular files are refused, and left as they are.
TEST_F(SafeFiles, TargetsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  fs::create_directory(at("folder"));
  // A device node of our own (the null device's numbers), where we may make one: a system one is
  // never put at risk.
  const bool node = ::mknod(at("node").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {node ? at("node") : at("fifo"), "not a regular file"},
      {at("fifo"), "not a regular file"},
      {at("folder"), "is a folder"},
      {at("missing/x.json"), "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      files::write_atomically(c.path, "x");
      ADD_FAILURE() << "written";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind(c.path, 0), 0u) << "names the file given: " << e.what();
    }
  }
  EXPECT_TRUE(fs::is_fifo(at("fifo")));
  if (node) {
    EXPECT_TRUE(fs::is_character_file(at("node")));
  }
}

// A failure names the file the user gave and leaves no temporary file behind.
TEST_F(SafeFiles, AFailedWriteNamesTheFileAndLeavesNothing) {
  put(at("s.state"), "old");
  ::chmod(dir_.c_str(), 0500);
  const bool root = ::geteuid() == 0;  // root writes into any folder: the check below needs another failure
  if (!root) {
    try {
      files::write_atomically(at("s.state"), "new");
      ADD_FAILURE() << "written";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(at("s.state") + ": ", 0), 0u) << e.what();
    }
  }
  ::chmod(dir_.c_str(), 0700);
  // A full disk: /dev/full is not a regular file, so a folder on a full file system is what
  // fails; the write of more than the file system holds is shown by the size limit instead.
  EXPECT_EQ(content(at("s.state")), "old");
  EXPECT_EQ(others({"s.state"}), std::vector<std::string>{});
}

// A temporary file of a writer that was killed outright is removed by the next writer; one of a
// writer still running, or one of another name, stays.
TEST_F(SafeFiles, TemporariesOfKilledWritersAreRemovedByTheNext) {
  put(at("s.state"), "old");
  const pid_t child = ::fork();
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  const auto dead = ".s.state.ddhost." + std::to_string(child) + ".abcdefabcdef";
  const auto alive = ".s.state.ddhost." + std::to_string(::getppid()) + ".abcdefabcdef";
  put(at(dead), "torn");
  put(at(alive), "in progress");
  put(at(".other.ddhost.1.abc"), "not ours");
  files::write_atomically(at("s.state"), "new");
  EXPECT_FALSE(fs::exists(at(dead)));
  EXPECT_TRUE(fs::exists(at(alive)));
  EXPECT_TRUE(fs::exists(at(".other.ddhost.1.abc")));
}

// A signal that ends the process while the temporary file exists removes it first.
TEST_F(SafeFiles, ASignalDuringTheWriteRemovesTheTemporary) {
  put(at("s.state"), "old");
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    if (child == 0) {
      const std::string big(8 << 20, 'x');
      for (;;) files::write_atomically(at("s.state"), big);
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 1500));
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
  }
  EXPECT_EQ(others({"s.state"}), std::vector<std::string>{});
  const auto c = content(at("s.state"));
  EXPECT_TRUE(c == "old" || c.size() == (8u << 20)) << "torn: " << c.size() << " bytes";
}

// A signal the process ignores (SIGHUP under nohup) ends nothing: every write goes through.
TEST_F(SafeFiles, AnIgnoredSignalStaysIgnored) {
  put(at("s.state"), "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGHUP, SIG_IGN);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    const std::string big(2 << 20, 'x');
    int failed = 0;
    for (int i = 0; i < 30; ++i) {
      try {
        files::write_atomically(at("s.state"), big);
      } catch (const FileError&) {
        ++failed;
      }
    }
    ::_exit(failed == 0 ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGHUP);
    ::usleep(300);
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the ignored signal ended the writer";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a write failed under the ignored signal";
  EXPECT_EQ(content(at("s.state")).size(), 2u << 20);
  EXPECT_EQ(others({"s.state"}), std::vector<std::string>{});
}

TEST_F(SafeFiles, ReadingRefusesWhatIsNotASmallRegularFile) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  put(at("big"), std::string(2000, 'x'));
  EXPECT_THROW(files::read_small_file(at("fifo"), 1000, "a state file"), FileError);  // does not hang
  EXPECT_THROW(files::read_small_file("/dev/zero", 1000, "a state file"), FileError);
  EXPECT_THROW(files::read_small_file(at("big"), 1000, "a state file"), FileError);
  EXPECT_EQ(files::read_small_file(at("big"), 2000, "a state file").size(), 2000u);
}

// Two holders of one file's lock, in two processes: the second waits, then is told who holds it.
TEST_F(SafeFiles, TheLockIsHeldByOneProcessAndNamesItsHolder) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    files::FileLock lock(at("s.state"));
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::sleep(5);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  try {
    files::FileLock second(at("s.state"), std::chrono::milliseconds(200));
    ADD_FAILURE() << "locked twice";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("in use by another command (process " + std::to_string(child) + ")"),
              std::string::npos)
        << e.what();
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The holder's end frees it.
  files::FileLock third(at("s.state"), std::chrono::milliseconds(1000));
  EXPECT_TRUE(third.held());
  // A link and the file it names share one lock.
  put(at("s.state"), "x");
  fs::create_symlink("s.state", at("link.state"));
  EXPECT_THROW(files::FileLock(at("link.state"), std::chrono::milliseconds(50)), FileError);
  ::close(ready[0]);
  ::close(ready[1]);
}

// Only a regular file of ours with one name is taken as the lock file: a hard link or a symbolic
// link at its name is refused and the file it names stays as it was; another user's lock file
// is refused rather than read for a process id.
TEST_F(SafeFiles, ALockFileThatIsNotOursIsRefusedAndLeftAlone) {
  put(at("s.state"), "x");
  put(at("victim"), "keep this");
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* says;
  } cases[] = {
      {"hard link", [&] { fs::create_hard_link(at("victim"), at(".s.state.lock")); }, "has 2 links"},
      {"symbolic link", [&] { fs::create_symlink(at("victim"), at(".s.state.lock")); }, "cannot be locked"},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(at(".s.state.lock").c_str(), 0600), 0); }, "is not a regular file"},
      {"another user's file",
       [&] {
         put(at(".s.state.lock"), "4242\n");
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(at(".s.state.lock").c_str(), 65534, 65534), 0);
         }
       },
       "belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "another user's file" && ::geteuid() != 0) continue;  // needs root to make
    fs::remove(at(".s.state.lock"));
    c.plant();
    try {
      files::FileLock lock(at("s.state"), std::chrono::milliseconds(50));
      ADD_FAILURE() << "locked";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(content(at("victim")), "keep this");
  }
  fs::remove(at(".s.state.lock"));
  files::FileLock lock(at("s.state"), std::chrono::milliseconds(50));
  EXPECT_TRUE(lock.held());
}

}  // namespace
