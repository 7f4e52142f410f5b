#pragma once
// The device's history: every change a host makes to a device, written as an intent before
// anything is sent and concluded by its outcome, and every upload kept whole. One store, in a
// SQLite file (the default) or on a PostgreSQL server shared by several stations, with the same
// schema on both. Texts are kept byte for byte (tags and values may hold any byte).
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace history {

// The history cannot be opened, read or written: nothing that needed it was done.
class HistoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The schema this build writes; a store of a later one is refused, an earlier one migrated.
inline constexpr int kSchemaVersion = 2;

// The device a record is about, as its command 0 and tag report it.
struct Device {
  std::int32_t manufacturer = 0;
  std::int32_t device_type = 0;
  std::int64_t device_id = 0;
  std::string tag;
};

// Who and what asked for a change, and through what.
struct Origin {
  std::string link;       // the link's URL without secrets
  std::string user;       // the login name (the page: the server's user)
  std::string client;     // the page: the browser's address; empty on the terminal
  std::string request;    // the command line without secrets, or the page's route
  std::string ddhost_version, component_version;
  std::string station;    // the host name of the machine that asked
  std::int64_t process = 0;  // its process id there
};

// One value a change is to set. `before` and `asked` are the values as their documents give them
// (JSON), absent when not known.
struct Change {
  std::string kind;      // write, download, procedure, recover, access, command, set
  std::string variable;  // the variable, or what the change is about
  std::optional<std::string> before, asked;
};

struct Outcome {
  std::string result;  // ok, failed, settled
  std::optional<std::int32_t> response_code = {};
  std::optional<std::string> now = {};  // the value the device holds afterwards
  std::string failure = {};             // why it failed
};

// A change as recorded: its intent and, once written, its outcome.
struct Entry {
  std::int64_t id = 0;
  std::string time;  // UTC, ISO 8601 with microseconds
  Device device;
  Origin origin;
  Change change;
  std::optional<std::string> outcome_time;
  std::optional<Outcome> outcome;  // absent: the outcome is unknown
};

// A data set as uploaded, whole.
struct Snapshot {
  std::int64_t id = 0;
  std::string time;
  Device device;
  Origin origin;
  std::string data;
};

struct Query {
  std::optional<std::int64_t> device_id;
  std::optional<std::string> tag;
  std::optional<std::string> since, until;  // UTC times, as recorded (a prefix is enough)
  std::optional<std::string> variable;
  bool open_only = false;  // only changes without an outcome
};

class Store {
 public:
  virtual ~Store() = default;
  // Writes the intents of the changes, all or none, at the present time; their ids in order.
  virtual std::vector<std::int64_t> intend(const Device& device, const Origin& origin, const std::vector<Change>& changes) = 0;
  virtual void conclude(std::int64_t change, const Outcome& outcome) = 0;
  // The outcomes of several changes, all or none.
  virtual void conclude(const std::vector<std::pair<std::int64_t, Outcome>>& outcomes) = 0;
  virtual std::int64_t snapshot(const Device& device, const Origin& origin, const std::string& data) = 0;
  // In the order they were written.
  virtual std::vector<Entry> changes(const Query& query) = 0;
  virtual std::vector<Snapshot> snapshots(const Query& query) = 0;
  virtual int schema_version() = 0;
  // Where it is, as it may be shown (a server's URL without its password).
  virtual std::string where() const = 0;
};

// A SQLite file, or a PostgreSQL server for a postgresql:// or postgres:// URL (credentials from
// libpq's own sources: the password file, the service file, the environment). A file that does
// not exist is made (with its folder); one that is not a database, or holds a later schema, is
// refused and left as it is; an earlier schema is migrated.
std::unique_ptr<Store> open_store(const std::string& where);
bool is_server_url(const std::string& where);
// $DDHOST_HISTORY, else $XDG_DATA_HOME/ddhost/history.sqlite3 (~/.local/share when not set).
std::string default_location();
// The URL as it may be shown: a password (user:password@, password=...) taken out.
std::string without_secrets(const std::string& url);
// The present time as records keep it: 2026-01-31T12:00:00.000000Z.
std::string utc_now();

}  // namespace history
