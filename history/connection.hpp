#pragma once
// What the store asks of a database: statements with parameters (never spliced into the text),
// rows of nullable byte strings back, and transactions. One implementation per back-end.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace history {

// A parameter: a whole number, bytes, a text of ours (times, kinds, versions), or null.
struct Param {
  enum class Kind : std::uint8_t { Null, Integer, Bytes, Text } kind = Kind::Null;
  std::int64_t integer = 0;
  std::string bytes;
  static Param null() { return {}; }
  static Param of(std::int64_t v) { return {Kind::Integer, v, {}}; }
  static Param of(const std::string& v) { return {Kind::Bytes, 0, v}; }
  static Param of(const std::optional<std::string>& v) { return v ? of(*v) : null(); }
  static Param text(const std::string& v) { return {Kind::Text, 0, v}; }
};

using Row = std::vector<std::optional<std::string>>;  // integers as decimal text

class Connection {
 public:
  virtual ~Connection() = default;
  // The dialect's words for the schema's types: an identity key, a whole number, bytes.
  virtual std::string type_id() const = 0;
  virtual std::string type_integer() const = 0;
  virtual std::string type_bytes() const = 0;
  // One statement, `?` for each parameter in order; the rows it returns.
  virtual std::vector<Row> run(const std::string& sql, const std::vector<Param>& params = {}) = 0;
  // A transaction that no other writer enters until it ends (migrations, intents).
  virtual void begin_exclusive() = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;
  // Whether the schema's table exists; the store reads its version from it.
  virtual bool has_table(const std::string& name) = 0;
};

// Opens a SQLite file, made whole and empty in write-ahead-log mode when there is none: a file
// that is not a database, or of a later schema than `newest`, is refused before a byte of it could
// change; then a busy timeout and foreign keys on.
std::unique_ptr<Connection> open_sqlite(const std::string& path, int newest);
std::unique_ptr<Connection> open_postgres(const std::string& url);

}  // namespace history

namespace history {

// The connection for a store's location (a file, or a server's URL).
std::unique_ptr<Connection> connect(const std::string& where, int newest);
// Takes the store to schema version `to` (from whatever earlier version it holds) in one
// exclusive transaction; a store of a later version, or a file of tables that are not a
// history's, is refused untouched.
void migrate(Connection& db, int to);
// The store on a connection already migrated.
class Store;
std::unique_ptr<Store> store_on(std::unique_ptr<Connection> db, std::string where);

}  // namespace history
