#include "history/store.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "history/connection.hpp"
#include "history/schema.hpp"

namespace history {

namespace {

std::string with_types(std::string_view text, const Connection& db) {
  std::string out(text);
  const std::pair<std::string, std::string> words[] = {
      {"{id}", db.type_id()}, {"{integer}", db.type_integer()}, {"{bytes}", db.type_bytes()}};
  for (const auto& [word, type] : words)
    for (auto at = out.find(word); at != std::string::npos; at = out.find(word, at + type.size()))
      out.replace(at, word.size(), type);
  return out;
}

int version_of(Connection& db) {
  if (!db.has_table("schema_version")) return 0;
  const auto rows = db.run("SELECT version FROM schema_version");
  if (rows.size() != 1 || !rows[0][0]) throw HistoryError("its schema_version table does not hold one version");
  return std::stoi(*rows[0][0]);
}

std::int64_t integer(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }
std::string text(const std::optional<std::string>& v) { return v.value_or(""); }

class SqlStore final : public Store {
 public:
  SqlStore(std::unique_ptr<Connection> db, std::string where) : db_(std::move(db)), where_(std::move(where)) {}

  std::vector<std::int64_t> intend(const Device& device, const Origin& origin, const std::vector<Change>& changes) override {
    const auto time = utc_now();
    std::vector<std::int64_t> ids;
    transaction([&] {
      const auto dev = device_row(device);
      for (const auto& c : changes) {
        const auto rows = db_->run(
            "INSERT INTO changes (device, tag, time, kind, variable, value_before, value_asked, link, user_name, "
            "request, ddhost_version, component_version, client, station, process) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
            {Param::of(dev), Param::of(device.tag), Param::text(time), Param::text(c.kind), Param::of(c.variable),
             Param::of(c.before), Param::of(c.asked), Param::of(origin.link), Param::of(origin.user),
             Param::of(origin.request), Param::text(origin.ddhost_version), Param::text(origin.component_version),
             Param::of(origin.client), Param::of(origin.station), Param::of(origin.process)});
        ids.push_back(integer(rows.at(0).at(0)));
      }
    });
    return ids;
  }

  void conclude(std::int64_t change, const Outcome& o) override { conclude({{change, o}}); }

  void conclude(const std::vector<std::pair<std::int64_t, Outcome>>& outcomes) override {
    transaction([&] {
      const auto time = utc_now();
      for (const auto& [change, o] : outcomes)
        db_->run("INSERT INTO outcomes (change_id, time, result, response_code, value_now, failure) VALUES (?, ?, ?, ?, ?, ?)",
                 {Param::of(change), Param::text(time), Param::text(o.result),
                  o.response_code ? Param::of(std::int64_t{*o.response_code}) : Param::null(), Param::of(o.now),
                  Param::of(o.failure)});
    });
  }

  std::int64_t snapshot(const Device& device, const Origin& origin, const std::string& data) override {
    std::int64_t id = 0;
    transaction([&] {
      const auto dev = device_row(device);
      const auto rows = db_->run(
          "INSERT INTO snapshots (device, tag, time, link, user_name, client, request, station, process, "
          "ddhost_version, component_version, data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
          {Param::of(dev), Param::of(device.tag), Param::text(utc_now()), Param::of(origin.link), Param::of(origin.user),
           Param::of(origin.client), Param::of(origin.request), Param::of(origin.station), Param::of(origin.process),
           Param::text(origin.ddhost_version), Param::text(origin.component_version), Param::of(data)});
      id = integer(rows.at(0).at(0));
    });
    return id;
  }

  std::vector<Entry> changes(const Query& q) override {
    std::vector<Param> params;
    const auto where = conditions(q, "c", params);
    const auto rows = db_->run(
        "SELECT c.id, c.time, d.manufacturer, d.device_type, d.device_id, c.tag, c.link, c.user_name, c.client, "
        "c.request, c.ddhost_version, c.component_version, c.station, c.process, c.kind, c.variable, c.value_before, "
        "c.value_asked, o.time, o.result, o.response_code, o.value_now, o.failure "
        "FROM changes c JOIN devices d ON d.id = c.device LEFT JOIN outcomes o ON o.change_id = c.id" +
            where + " ORDER BY c.id",
        params);
    std::vector<Entry> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
      Entry e;
      e.id = integer(r[0]);
      e.time = text(r[1]);
      e.device = {static_cast<std::int32_t>(integer(r[2])), static_cast<std::int32_t>(integer(r[3])), integer(r[4]), text(r[5])};
      e.origin = {text(r[6]), text(r[7]), text(r[8]), text(r[9]), text(r[10]), text(r[11]), text(r[12]), integer(r[13])};
      e.change = {text(r[14]), text(r[15]), r[16], r[17]};
      if (r[18]) {
        e.outcome_time = r[18];
        e.outcome = Outcome{text(r[19]), r[20] ? std::optional<std::int32_t>(static_cast<std::int32_t>(integer(r[20]))) : std::nullopt,
                            r[21], text(r[22])};
      }
      out.push_back(std::move(e));
    }
    return out;
  }

  std::vector<Snapshot> snapshots(const Query& q) override {
    std::vector<Param> params;
    Query only = q;
    only.variable.reset();
    only.open_only = false;
    const auto where = conditions(only, "s", params);
    const auto rows = db_->run(
        "SELECT s.id, s.time, d.manufacturer, d.device_type, d.device_id, s.tag, s.link, s.user_name, s.client, "
        "s.request, s.ddhost_version, s.component_version, s.station, s.process, s.data "
        "FROM snapshots s JOIN devices d ON d.id = s.device" + where + " ORDER BY s.id",
        params);
    std::vector<Snapshot> out;
    for (const auto& r : rows) {
      Snapshot s;
      s.id = integer(r[0]);
      s.time = text(r[1]);
      s.device = {static_cast<std::int32_t>(integer(r[2])), static_cast<std::int32_t>(integer(r[3])), integer(r[4]), text(r[5])};
      s.origin = {text(r[6]), text(r[7]), text(r[8]), text(r[9]), text(r[10]), text(r[11]), text(r[12]), integer(r[13])};
      s.data = text(r[14]);
      out.push_back(std::move(s));
    }
    return out;
  }

  int schema_version() override { return version_of(*db_); }
  std::string where() const override { return where_; }

 private:
  template <class F>
  void transaction(F&& f) {
    db_->begin_exclusive();
    try {
      f();
      db_->commit();
    } catch (...) {
      db_->rollback();
      throw;
    }
  }

  std::int64_t device_row(const Device& d) {
    const std::vector<Param> key = {Param::of(std::int64_t{d.manufacturer}), Param::of(std::int64_t{d.device_type}),
                                    Param::of(d.device_id)};
    db_->run("INSERT INTO devices (manufacturer, device_type, device_id) VALUES (?, ?, ?) "
             "ON CONFLICT (manufacturer, device_type, device_id) DO NOTHING",
             key);
    const auto rows = db_->run("SELECT id FROM devices WHERE manufacturer = ? AND device_type = ? AND device_id = ?", key);
    return integer(rows.at(0).at(0));
  }

  // The query's conditions, each a fixed text with its parameter: nothing of the query is ever
  // part of the statement's text.
  static std::string conditions(const Query& q, const std::string& table, std::vector<Param>& params) {
    std::string where;
    auto add = [&](const std::string& condition) { where += (where.empty() ? " WHERE " : " AND ") + condition; };
    if (q.device_id) add("d.device_id = ?"), params.push_back(Param::of(*q.device_id));
    if (q.tag) add(table + ".tag = ?"), params.push_back(Param::of(*q.tag));
    if (q.since) add(table + ".time >= ?"), params.push_back(Param::text(*q.since));
    if (q.until) add(table + ".time <= ?"), params.push_back(Param::text(*q.until));
    if (q.variable) add(table + ".variable = ?"), params.push_back(Param::of(*q.variable));
    if (q.open_only) add("o.change_id IS NULL");
    return where;
  }

  std::unique_ptr<Connection> db_;
  std::string where_;
};

}  // namespace

void migrate(Connection& db, int to) {
  db.begin_exclusive();
  try {
    const int from = version_of(db);
    if (from > kSchemaVersion)
      throw HistoryError("it holds schema version " + std::to_string(from) + ", newer than this ddhost's " +
                         std::to_string(kSchemaVersion) + ": use a newer ddhost");
    const auto steps = schema::steps();
    for (int v = from; v < to; ++v)
      for (const auto statement : steps[static_cast<std::size_t>(v)]) db.run(with_types(statement, db));
    db.commit();
  } catch (...) {
    db.rollback();
    throw;
  }
}

std::unique_ptr<Store> store_on(std::unique_ptr<Connection> db, std::string where) {
  return std::make_unique<SqlStore>(std::move(db), std::move(where));
}

bool is_server_url(const std::string& where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Connection> connect(const std::string& where, int newest) {
  return is_server_url(where) ? open_postgres(where) : open_sqlite(where, newest);
}

std::unique_ptr<Store> open_store(const std::string& where) {
  const auto shown = without_secrets(where);
  try {
    auto db = connect(where, kSchemaVersion);
    migrate(*db, kSchemaVersion);
    return store_on(std::move(db), shown);
  } catch (const HistoryError& e) {
    throw HistoryError("the history " + shown + " cannot be used: " + e.what());
  }
}

std::string default_location() {
  if (const char* e = std::getenv("DDHOST_HISTORY"); e != nullptr && *e != '\0') return e;
  std::string data;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && *x == '/') {
    data = x;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    data = std::string(home) + "/.local/share";
  } else {
    throw HistoryError("no folder for the history: neither XDG_DATA_HOME nor HOME is set (--history FILE names one)");
  }
  return data + "/ddhost/history.sqlite3";
}

std::string without_secrets(const std::string& url) {
  std::string out = url;
  // scheme://user:password@host: the password goes.
  if (const auto scheme = out.find("://"); scheme != std::string::npos) {
    const auto authority_end = out.find_first_of("/?#", scheme + 3);
    const auto at = out.rfind('@', authority_end == std::string::npos ? std::string::npos : authority_end);
    if (at != std::string::npos && at > scheme) {
      const auto colon = out.find(':', scheme + 3);
      if (colon != std::string::npos && colon < at) out.erase(colon, at - colon);
    }
  }
  // ...?password=secret&... and key=value pairs of a key (psk=...): the value goes.
  for (const std::string key : {"password=", "psk="}) {
    for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
      if (at != 0 && std::string("?&; ").find(out[at - 1]) == std::string::npos) continue;
      const auto end = out.find_first_of("&; #", at + key.size());
      out.replace(at + key.size(), (end == std::string::npos ? out.size() : end) - at - key.size(), "(not shown)");
    }
  }
  return out;
}

std::string utc_now() {
  const auto now = std::chrono::system_clock::now();
  const auto t = std::chrono::system_clock::to_time_t(now);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[96];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(micros));
  return out;
}

}  // namespace history
