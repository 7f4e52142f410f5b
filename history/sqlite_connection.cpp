// The history in a SQLite file: the module ddhistory_sqlite, loaded when a SQLite history is
// first opened (module.cpp).
#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "history/connection.hpp"
#include "history/store.hpp"

namespace history {

namespace {

// How long a writer waits for another to finish before the history counts as locked.
constexpr int kBusyTimeoutMs = 10000;

class Sqlite final : public Connection {
 public:
  Sqlite(const std::string& path, int flags) : path_(path) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw HistoryError(why);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  ~Sqlite() override { sqlite3_close(db_); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;

  std::string type_id() const override { return "INTEGER PRIMARY KEY"; }
  std::string type_integer() const override { return "INTEGER"; }
  std::string type_bytes() const override { return "BLOB"; }

  std::vector<Row> run(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) fail();
    struct Finalize {
      sqlite3_stmt* st;
      ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};
    int i = 1;
    for (const auto& p : params) {
      int rc = SQLITE_OK;
      switch (p.kind) {
        case Param::Kind::Null: rc = sqlite3_bind_null(st, i); break;
        case Param::Kind::Integer: rc = sqlite3_bind_int64(st, i, p.integer); break;
        // A pointer that is never null: an empty value is an empty blob, not a null.
        case Param::Kind::Bytes:
          rc = sqlite3_bind_blob64(st, i, p.bytes.data(), p.bytes.size(), SQLITE_TRANSIENT);
          break;
        case Param::Kind::Text:
          rc = sqlite3_bind_text64(st, i, p.bytes.data(), p.bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
      }
      if (rc != SQLITE_OK) fail();
      ++i;
    }
    std::vector<Row> rows;
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail();
      Row row;
      const int n = sqlite3_column_count(st);
      for (int c = 0; c < n; ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_NULL) {
          row.emplace_back();
          continue;
        }
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st, c));
        row.emplace_back(bytes != nullptr ? std::string(bytes, size) : std::string());
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  void begin_exclusive() override { run("BEGIN IMMEDIATE", {}); }
  void commit() override { run("COMMIT", {}); }
  void rollback() noexcept override {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool has_table(const std::string& name) override {
    return !run("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {Param::text(name)}).empty();
  }
  int tables() { return std::stoi(*run("SELECT count(*) FROM sqlite_master WHERE type = 'table'", {}).at(0).at(0)); }

 private:
  [[noreturn]] void fail() {
    const int code = sqlite3_extended_errcode(db_);
    std::string why = sqlite3_errmsg(db_);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
      why = "it stayed locked by another writer for " + std::to_string(kBusyTimeoutMs / 1000) + " s (" + why + ")";
    else if ((code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT)
      why = "it is not a sound SQLite database (" + why + ")";
    else if ((code & 0xff) == SQLITE_READONLY)
      why = "it cannot be written (" + why + ")";
    else if ((code & 0xff) == SQLITE_FULL || (code & 0xff) == SQLITE_IOERR)
      why = "it cannot be written: the disk is full, a file at its size limit, or the disk failing (" + why + ")";
    throw HistoryError(why);
  }

  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace

namespace {

// A history not yet made comes into being whole: an empty database already in write-ahead-log mode,
// made under a temporary name beside it and linked into place. Commands that start at once on a
// new history then never race to switch its journal mode (a switch that needs the file to itself).
// When another made it first, theirs is kept.
void make_empty(const std::string& path) {
  const auto folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) throw HistoryError("its folder " + folder.string() + " cannot be made: " + ec.message());
  }
  std::string name = std::filesystem::path(path).filename().string();
  name.insert(0, 1, '.');
  name.append(".XXXXXX");
  std::string temporary = (folder / name).string();
  const int fd = mkstemp(temporary.data());  // the owner's alone: the history names users and devices
  if (fd < 0) throw HistoryError("it cannot be made in its folder (" + std::string(std::strerror(errno)) + ")");
  close(fd);
  struct Remove {
    const std::string& path;
    ~Remove() {
      for (const char* end : {"", "-wal", "-shm", "-journal"}) unlink((path + end).c_str());
    }
  } remove{temporary};
  {
    Sqlite fresh(temporary, SQLITE_OPEN_READWRITE);
    fresh.run("PRAGMA journal_mode = WAL", {});
  }
  if (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST) return;
  // A file system without hard links: a rename that never replaces.
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 || errno == EEXIST) return;
  throw HistoryError("it cannot be made in its folder (" + std::string(std::strerror(errno)) + ")");
}

std::unique_ptr<Connection> open_sqlite_file(const std::string& path, int newest) {
  // A write past the file-size limit fails with an error instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) make_empty(path);
  auto db = std::make_unique<Sqlite>(path, SQLITE_OPEN_READWRITE);
  // Looked at before anything is written: a file that is not a database, another program's
  // database or a later schema is refused before a byte of it could change. These reads go
  // through the log and its locks, so a history that others write at this moment reads whole.
  const int tables = db->tables();
  if (tables > 0 && !db->has_table("schema_version"))
    throw HistoryError("it is a SQLite database, but not a ddhost history (no schema_version table)");
  if (db->has_table("schema_version")) {
    const auto rows = db->run("SELECT version FROM schema_version", {});
    if (rows.size() != 1 || !rows[0][0]) throw HistoryError("its schema_version table does not hold one version");
    if (const int v = std::stoi(*rows[0][0]); v > newest)
      throw HistoryError("it holds schema version " + std::to_string(v) + ", newer than this ddhost's " +
                         std::to_string(newest) + ": use a newer ddhost");
  }
  // Already so for a history this ddhost made; an empty file someone left is switched here.
  db->run("PRAGMA journal_mode = WAL", {});
  db->run("PRAGMA foreign_keys = ON", {});
  // An intent is on disk before the device is sent anything, a power cut included.
  db->run("PRAGMA synchronous = FULL", {});
  return db;
}

}  // namespace

}  // namespace history

// The module's one entry: the history in the SQLite file at `path` (the caller owns it), as
// open_sqlite describes; throws HistoryError when it cannot be opened.
extern "C" __attribute__((visibility("default"))) history::Connection* ddhistory_sqlite_open(const std::string& path,
                                                                                           int newest) {
  return history::open_sqlite_file(path, newest).release();
}
