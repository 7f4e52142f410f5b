// The device's history store, on each back-end: what goes in comes out byte for byte, schemas
// migrate from the first, a file that is not a history (or of a later schema) is refused and left
// as it was, and eight processes writing at once lose nothing. The PostgreSQL rows run when
// DDHOST_TEST_POSTGRES names a server (tests/history_postgres.sh starts one).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "history/connection.hpp"
#include "history/store.hpp"
#include "history_recording.hpp"

namespace {

namespace fs = std::filesystem;
using history::Change;
using history::Device;
using history::Origin;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TempDir {
 public:
  TempDir() {
    char templ[] = "/tmp/history-test-XXXXXX";
    path_ = mkdtemp(templ);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Where a store of the back-end lives, emptied first.
class Backend : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql") {
      const char* url = std::getenv("DDHOST_TEST_POSTGRES");
      if (url == nullptr || *url == '\0') GTEST_SKIP() << "no PostgreSQL server (tests/history_postgres.sh starts one)";
      where_ = url;
      auto db = history::connect(where_, history::kSchemaVersion);
      db->run("DROP TABLE IF EXISTS outcomes, changes, snapshots, devices, schema_version CASCADE");
    } else {
      where_ = (dir_.path() / "history.sqlite3").string();
    }
  }
  std::string where_;
  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(History, Backend, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

const Origin kOrigin{"sim:dev.state", "tester", "", "ddhost write x=1", "1.0", "component 1.0", "station", 1};

// Values a user or a device could give: quotes, a statement separator, NUL bytes, 4 kB of every
// byte, text that is not UTF-8, and nothing at all.
std::string every_byte(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(i % 256));
  return s;
}
const std::pair<const char*, std::string> kHostile[] = {
    {"quotes", "it's a \"tag\""},
    {"statement", "x'); DROP TABLE changes; --"},
    {"nul", std::string("a\0b\0", 4)},
    {"4 kB of every byte", every_byte(4096)},
    {"not utf-8", "\xff\xfe\xc3("},
    {"empty", ""},
};

TEST_P(Backend, HostileTagsAndValuesComeBackByteForByte) {
  auto store = history::open_store(where_);
  for (const auto& [name, bytes] : kHostile) {
    SCOPED_TRACE(name);
    const Device device{17, 18, 4242, bytes};
    Origin origin = kOrigin;
    origin.user = bytes;
    origin.request = bytes;
    const auto ids = store->intend(device, origin, {Change{"write", bytes, bytes, bytes}});
    ASSERT_EQ(ids.size(), 1u);
    store->conclude(ids[0], {"ok", 0, bytes, bytes});
    store->snapshot(device, origin, bytes);
    history::Query q;
    q.tag = bytes;
    q.variable = bytes;
    const auto got = store->changes(q);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].device.tag, bytes);
    EXPECT_EQ(got[0].change.variable, bytes);
    EXPECT_EQ(got[0].change.before, bytes);
    EXPECT_EQ(got[0].change.asked, bytes);
    EXPECT_EQ(got[0].origin.user, bytes);
    EXPECT_EQ(got[0].origin.request, bytes);
    ASSERT_TRUE(got[0].outcome);
    EXPECT_EQ(got[0].outcome->now, bytes);
    EXPECT_EQ(got[0].outcome->failure, bytes);
    history::Query s;
    s.tag = bytes;
    const auto snaps = store->snapshots(s);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].data, bytes);
  }
  // Every table still there, every row of them.
  EXPECT_EQ(store->changes({}).size(), std::size(kHostile));
}

TEST_P(Backend, AnIntentWithoutOutcomeIsOpenAndTheQueriesSelect) {
  auto store = history::open_store(where_);
  const auto a = store->intend({17, 18, 1, "A"}, kOrigin, {{"write", "parOutputDamping", "{}", "{}"}, {"write", "tag", std::nullopt, "{}"}});
  const auto b = store->intend({17, 18, 2, "B"}, kOrigin, {{"download", "parOutputDamping", "{}", "{}"}});
  store->conclude(a[0], {"ok", 0, "{}", ""});
  store->conclude(b[0], {"failed", 16, std::nullopt, "refused"});
  history::Query open;
  open.open_only = true;
  const auto unknown = store->changes(open);
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].change.variable, "tag");
  EXPECT_FALSE(unknown[0].change.before);
  EXPECT_FALSE(unknown[0].outcome);
  history::Query by_device;
  by_device.device_id = 2;
  const auto two = store->changes(by_device);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].outcome->response_code, 16);
  history::Query by_variable;
  by_variable.variable = "parOutputDamping";
  EXPECT_EQ(store->changes(by_variable).size(), 2u);
  history::Query later;
  later.since = "2999";
  EXPECT_TRUE(store->changes(later).empty());
  history::Query earlier;
  earlier.until = "2000";
  EXPECT_TRUE(store->changes(earlier).empty());
}

TEST_P(Backend, MigratesFromTheFirstSchema) {
  {
    auto db = history::connect(where_, history::kSchemaVersion);
    history::migrate(*db, 1);
    // A change as the first schema kept it, with its outcome.
    db->run("INSERT INTO devices (manufacturer, device_type, device_id) VALUES (?, ?, ?)",
            {history::Param::of(std::int64_t{17}), history::Param::of(std::int64_t{18}), history::Param::of(std::int64_t{77})});
    const auto dev = db->run("SELECT id FROM devices").at(0).at(0);
    db->run("INSERT INTO changes (device, tag, time, kind, variable, value_before, value_asked, link, user_name, request, "
            "ddhost_version, component_version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {history::Param::of(std::int64_t{std::stoll(*dev)}), history::Param::of(std::string("OLD")),
             history::Param::text("2020-01-01T00:00:00.000000Z"), history::Param::text("write"),
             history::Param::of(std::string("parOutputDamping")), history::Param::of(std::string("1")),
             history::Param::of(std::string("5")), history::Param::of(std::string("sim:")),
             history::Param::of(std::string("old user")), history::Param::of(std::string("ddhost write")),
             history::Param::text("0.9"), history::Param::text("c 0.9")});
    const auto change = db->run("SELECT id FROM changes").at(0).at(0);
    db->run("INSERT INTO outcomes (change_id, time, result, failure) VALUES (?, ?, ?, ?)",
            {history::Param::of(std::int64_t{std::stoll(*change)}), history::Param::text("2020-01-01T00:00:01.000000Z"),
             history::Param::text("ok"), history::Param::of(std::string())});
  }
  auto store = history::open_store(where_);
  EXPECT_EQ(store->schema_version(), history::kSchemaVersion);
  const auto all = store->changes({});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].device.device_id, 77);
  EXPECT_EQ(all[0].device.tag, "OLD");
  EXPECT_EQ(all[0].origin.user, "old user");
  EXPECT_EQ(all[0].origin.client, "");  // a column the first schema did not have
  EXPECT_EQ(all[0].outcome->result, "ok");
  // What the later schema added works on the migrated store.
  store->snapshot({17, 18, 77, "OLD"}, kOrigin, "{}");
  EXPECT_EQ(store->snapshots({}).size(), 1u);
  store->intend({17, 18, 77, "OLD"}, kOrigin, {{"write", "tag", std::nullopt, "{}"}});
  EXPECT_EQ(store->changes({}).size(), 2u);
}

// Runs `body(p)` in `n` processes at once; each that throws says why and fails the test.
void in_processes(int n, const std::function<void(int)>& body) {
  std::vector<pid_t> children;
  for (int p = 0; p < n; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        body(p);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "process %d: %s\n", p, e.what());
        status = 1;
      }
      std::_Exit(status);
    }
    children.push_back(pid);
  }
  for (auto pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process failed";
  }
}

TEST_P(Backend, EightProcessesWritingAtOnceLoseNothing) {
  history::open_store(where_);  // made once, as the first station would
  constexpr int kProcesses = 8, kEach = 25;
  in_processes(kProcesses, [&](int p) {
    auto store = history::open_store(where_);
    for (int i = 0; i < kEach; ++i) {
      const auto ids = store->intend({17, 18, 100 + p, std::string("P") + std::to_string(p)}, kOrigin,
                                     {{"write", std::string("v") + std::to_string(i), std::nullopt, std::to_string(i)}});
      store->conclude(ids.at(0), {"ok", 0, std::to_string(i), ""});
    }
  });
  auto store = history::open_store(where_);
  const auto all = store->changes({});
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kProcesses * kEach));
  for (int p = 0; p < kProcesses; ++p) {
    history::Query q;
    q.device_id = 100 + p;
    const auto mine = store->changes(q);
    ASSERT_EQ(mine.size(), static_cast<std::size_t>(kEach)) << "process " << p;
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(mine[i].change.variable, std::string("v") + std::to_string(i)) << "process " << p << " in its order";
      ASSERT_TRUE(mine[i].outcome);
      EXPECT_EQ(mine[i].outcome->now, std::to_string(i));
    }
  }
}

// Every ddhost command opens the history, writes a change and closes it. Commands that start at
// once on a history not yet made, and go on while others write (and the last to close folds the
// log into the file), must each find it sound.
TEST_P(Backend, CommandsStartingAtOnceFindItSound) {
  const bool file = GetParam() == "sqlite";
  constexpr int kProcesses = 4, kCommands = 8;
  const std::string big = every_byte(64 * 1024);  // the size of an upload's snapshot
  for (int round = 0; round < (file ? 12 : 1); ++round) {
    const std::string where = file ? where_ + "." + std::to_string(round) : where_;
    SCOPED_TRACE(testing::Message() << "round " << round);
    in_processes(kProcesses, [&](int p) {
      for (int i = 0; i < kCommands; ++i) {
        auto store = history::open_store(where);
        const auto ids = store->intend({17, 18, 200 + p, "C"}, kOrigin, {{"write", "v", std::nullopt, big}});
        store->conclude(ids.at(0), {"ok", 0, "1", ""});
      }
    });
    EXPECT_EQ(history::open_store(where)->changes({}).size(), static_cast<std::size_t>(kProcesses * kCommands));
  }
}

TEST_P(Backend, ALaterSchemaIsRefusedAndLeftAsItWas) {
  {
    auto store = history::open_store(where_);
    store->intend({17, 18, 1, "A"}, kOrigin, {{"write", "tag", std::nullopt, "{}"}});
  }
  {
    auto db = history::connect(where_, history::kSchemaVersion);
    db->run("UPDATE schema_version SET version = ?", {history::Param::of(std::int64_t{history::kSchemaVersion + 1})});
  }
  const auto before = GetParam() == "sqlite" ? read_file(where_) : std::string();
  try {
    history::open_store(where_);
    FAIL() << "a later schema was taken";
  } catch (const history::HistoryError& e) {
    EXPECT_NE(std::string(e.what()).find("newer than this ddhost's"), std::string::npos) << e.what();
  }
  if (GetParam() == "sqlite") {
    EXPECT_EQ(read_file(where_), before);
  }
}

// Files that are not a history of this ddhost: refused with why, and not a byte changed.
TEST(HistoryFile, OneThatIsNotAHistoryIsRefusedAndLeftAsItWas) {
  TempDir dir;
  struct Row {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* why;
  };
  const Row rows[] = {
      {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary) << every_byte(8192); }, "not a sound SQLite database"},
      {"a database cut short",
       [](const std::string& p) {
         { history::open_store(p)->intend({1, 2, 3, "T"}, kOrigin, {{"write", "x", std::nullopt, "1"}}); }
         const auto whole = read_file(p);
         fs::remove(p);
         std::ofstream(p, std::ios::binary) << whole.substr(0, 100);
       },
       "not a sound SQLite database"},
      {"another program's database",
       [](const std::string& p) {
         auto db = history::connect(p, 1);
         db->run("CREATE TABLE accounts (id INTEGER)");
       },
       "not a ddhost history"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto path = (dir.path() / (std::string(row.name) + ".sqlite3")).string();
    row.make(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    const auto before = read_file(path);
    try {
      history::open_store(path);
      ADD_FAILURE() << "taken";
    } catch (const history::HistoryError& e) {
      EXPECT_NE(std::string(e.what()).find(row.why), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(path), before);
    EXPECT_FALSE(fs::exists(path + "-wal"));
  }
}

TEST(HistoryText, SecretsAreNotKept) {
  const std::pair<const char*, const char*> urls[] = {
      {"postgresql://plant:s3cret@db.example/history", "postgresql://plant@db.example/history"},
      {"postgres://db/history?user=plant&password=s3cret&sslmode=require",
       "postgres://db/history?user=plant&password=(not shown)&sslmode=require"},
      {"hart-ip://gw:5094?psk=client1:00112233", "hart-ip://gw:5094?psk=(not shown)"},
      {"postgresql://plant@db/history", "postgresql://plant@db/history"},
      {"/home/me/history.sqlite3", "/home/me/history.sqlite3"},
  };
  for (const auto& [url, shown] : urls) EXPECT_EQ(history::without_secrets(url), shown) << url;

  const char* argv[] = {"ddhost", "--history", "postgresql://plant:s3cret@db/h", "write", "parOperationCode=1234",
                        "parOutputDamping=5", "--link", "hart-ip://gw?psk=id:0011", "tag=it's"};
  EXPECT_EQ(ddhost::request_without_secrets(static_cast<int>(std::size(argv)), const_cast<char**>(argv)),
            "ddhost --history postgresql://plant@db/h write parOperationCode=(not shown) parOutputDamping=5 --link "
            "'hart-ip://gw?psk=(not shown)' 'tag=it'\\''s'");
}

}  // namespace
