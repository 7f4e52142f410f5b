// ddhost serve without a browser: every route of the JSON API with good and bad input, the
// token, Host and Origin checks, the live events, a method run with its question, and two
// pages writing at once. The server runs in this process on a free loopback port, on the
// simulated transmitter in its factory state.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <cstdio>
#include <optional>

#include <filesystem>

#include "dataset/commands.hpp"
#include "dataset/recovery.hpp"
#include "exit_status.hpp"
#include "files/atomic_file.hpp"
#include "files/file_lock.hpp"
#include "links/factory.hpp"
#include "loader.hpp"
#include "serve/server.hpp"
#include "serve/service.hpp"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class Serve : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ddhost::serve::ServiceOptions so;
    so.library = ddhost::default_library();
    so.poll = 100ms;
    so.question_wait = 20s;
    service_ = new ddhost::serve::Service(so);
    ddhost::serve::ServerOptions o;
    o.port = 0;
    server_ = new ddhost::serve::Server(*service_, o);
    port_ = server_->bind();
    service_->start_polling();
    thread_ = new std::thread([] { server_->run(); });
  }
  static void TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
    delete service_;
  }

  static httplib::Client client() {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    return c;
  }
  static httplib::Headers auth(httplib::Headers extra = {}) {
    extra.emplace("X-Ddhost-Token", server_->token());
    return extra;
  }
  static httplib::Result post(const std::string& path, const json& body, httplib::Headers h = auth()) {
    return client().Post(path.c_str(), h, body.dump(), "application/json");
  }
  static httplib::Result get(const std::string& path, httplib::Headers h = auth()) { return client().Get(path.c_str(), h); }
  static json body(const httplib::Result& r) { return json::parse(r->body); }
  // The message of an error document.
  static std::string error_of(const httplib::Result& r) { return body(r)["error"]["message"].get<std::string>(); }
  // Writes through the API; the status.
  static int write(const std::string& name, const json& value) {
    auto r = post("/api/write", {{"name", name}, {"value", value}});
    return r ? r->status : -1;
  }
  static json read_one(const std::string& name) {
    auto r = post("/api/read", {{"names", {name}}});
    EXPECT_EQ(r->status, 200) << r->body;
    return body(r)["values"][0];
  }
  void TearDown() override { write("parOperationCode", "0"); }

  static ddhost::serve::Service* service_;
  static ddhost::serve::Server* server_;
  static std::thread* thread_;
  static int port_;
};
ddhost::serve::Service* Serve::service_ = nullptr;
ddhost::serve::Server* Serve::server_ = nullptr;
std::thread* Serve::thread_ = nullptr;
int Serve::port_ = 0;

// Reads the event stream in a thread of its own and keeps every event, until destroyed.
class EventReader {
 public:
  explicit EventReader(int port, const std::string& token) {
    thread_ = std::thread([this, port, token] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(30, 0);
      c.Get(("/api/events?token=" + token).c_str(), [this](const char* data, std::size_t n) {
        std::lock_guard g(m_);
        buffer_.append(data, n);
        for (auto end = buffer_.find("\n\n"); end != std::string::npos; end = buffer_.find("\n\n")) {
          auto block = buffer_.substr(0, end);
          buffer_.erase(0, end + 2);
          auto ev = block.find("event: "), data_at = block.find("\ndata: ");
          if (ev == 0 && data_at != std::string::npos)
            events_.emplace_back(block.substr(7, data_at - 7), json::parse(block.substr(data_at + 7)));
        }
        changed_.notify_all();
        return !stop_;
      });
    });
  }
  ~EventReader() {
    stop_ = true;
    thread_.join();
  }
  // The first event of that name (after `from`) for which `match` holds, waiting up to 20 s.
  std::optional<json> wait_for(const std::string& name, const std::function<bool(const json&)>& match = nullptr) {
    std::unique_lock g(m_);
    std::optional<json> found;
    changed_.wait_for(g, 20s, [&] {
      for (const auto& [n, d] : events_)
        if (n == name && (!match || match(d))) {
          found = d;
          return true;
        }
      return false;
    });
    return found;
  }
  std::vector<json> all(const std::string& name) {
    std::lock_guard g(m_);
    std::vector<json> out;
    for (const auto& [n, d] : events_)
      if (n == name) out.push_back(d);
    return out;
  }

 private:
  std::thread thread_;
  std::mutex m_;
  std::condition_variable changed_;
  std::string buffer_;
  std::vector<std::pair<std::string, json>> events_;
  std::atomic<bool> stop_{false};
};

TEST_F(Serve, EveryApiRouteRefusesAMissingOrWrongTokenAForeignOriginAndAForeignHost) {
  struct Route {
    const char* method;
    const char* path;
  };
  const Route routes[] = {{"GET", "/api/identity"}, {"GET", "/api/menu"},     {"GET", "/api/methods"},  {"POST", "/api/read"},
                          {"POST", "/api/write"},   {"GET", "/api/trend"},    {"GET", "/api/upload"},
                          {"POST", "/api/download"}, {"POST", "/api/diff"},   {"GET", "/api/run"},
                          {"POST", "/api/run"},     {"POST", "/api/run/answer"}, {"POST", "/api/run/abort"},
                          {"GET", "/api/events"},   {"POST", "/api/changes/check"}, {"POST", "/api/changes/apply"},
                          {"GET", "/api/table"},    {"POST", "/api/table/check"}, {"POST", "/api/table/write"},
                          {"POST", "/api/trend"},   {"POST", "/api/file/open"}, {"POST", "/api/file/set"},
                          {"GET", "/api/sheet.pdf"}};
  const std::string host = "127.0.0.1:" + std::to_string(port_);
  struct Case {
    const char* what;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"no token", {}, 401},
      {"a wrong token", {{"X-Ddhost-Token", std::string(server_->token().size(), '0')}}, 401},
      {"a token one digit short", {{"X-Ddhost-Token", server_->token().substr(1)}}, 401},
      {"a foreign Origin", auth({{"Origin", "http://evil.example"}}), 403},
      {"a foreign Origin on the same host and another port", auth({{"Origin", "http://127.0.0.1:1"}}), 403},
      {"a cross-site fetch", auth({{"Sec-Fetch-Site", "cross-site"}}), 403},
      {"a name that is not this server's (DNS rebinding)", auth({{"Host", "evil.example:" + std::to_string(port_)}}), 421},
      {"another port in Host", auth({{"Host", "127.0.0.1:1"}}), 421},
  };
  for (const auto& c : cases)
    for (const auto& r : routes) {
      // A write that would open the device, were it let through.
      const std::string payload = json{{"name", "parOperationCode"}, {"value", "958"}, {"method", "Restart_Device"},
                                       {"names", {"tag"}}}.dump();
      auto res = std::string(r.method) == "GET" ? client().Get(r.path, c.headers)
                                                : client().Post(r.path, c.headers, payload, "application/json");
      ASSERT_TRUE(res) << c.what << " " << r.path;
      EXPECT_EQ(res->status, c.status) << c.what << ": " << r.method << " " << r.path << " " << res->body;
      EXPECT_TRUE(body(res).contains("error")) << res->body;
    }
  // Nothing of it reached the device: no access code, no run.
  auto s = get("/api/run");
  EXPECT_FALSE(body(s)["running"].get<bool>());
  EXPECT_EQ(read_one("parOperationCode")["value"]["value"], 0);
  // The page's own origin, and the page itself (no token needed for its files), are served.
  EXPECT_EQ(get("/api/run", auth({{"Origin", "http://" + host}, {"Sec-Fetch-Site", "same-origin"}}))->status, 200);
  EXPECT_EQ(get("/api/run", auth({{"Host", "localhost:" + std::to_string(port_)}}))->status, 200);
  auto page = client().Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("<html"), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'self'"), std::string::npos);
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(client().Get("/app.js")->status, 200);
  EXPECT_EQ(client().Get("/nothing-here.js")->status, 404);
  // The token may also come as a parameter (the event stream's EventSource sends no headers).
  EXPECT_EQ(get("/api/run?token=" + server_->token(), {})->status, 200);
}

TEST_F(Serve, IdentityAndMenuInEachLanguage) {
  auto r = get("/api/identity");
  ASSERT_EQ(r->status, 200) << r->body;
  auto id = body(r);
  EXPECT_FALSE(id["device"].get<std::string>().empty());
  EXPECT_FALSE(id["manufacturer"].get<std::string>().empty());
  EXPECT_GT(id["deviceId"].get<std::int64_t>(), 0);
  EXPECT_EQ(id["document"], "identity");
  auto status = body(get("/api/status"));
  EXPECT_EQ(status["document"], "status");
  ASSERT_EQ(status["status"].size(), 7u);
  EXPECT_EQ(status["status"][0]["name"], "device_status");
  EXPECT_EQ(status["access"]["level"], "none");
  EXPECT_EQ(status["access"]["variable"], "parOperationCode");  // where the page writes a code

  auto en = body(get("/api/menu?lang=en")), de = body(get("/api/menu?lang=de"));
  ASSERT_FALSE(en["menu"]["items"].empty());
  EXPECT_EQ(en["menu"]["name"], "root_menu");
  EXPECT_NE(en.dump(), de.dump());  // labels in German
  // The service menu appears once the device holds the code that opens it.
  auto count = [](const json& node, const auto& self) -> std::size_t {
    std::size_t n = 1;
    if (node.contains("items"))
      for (const auto& e : node["items"]) n += self(e, self);
    return n;
  };
  ASSERT_EQ(write("parOperationCode", "976"), 200);
  auto service = body(get("/api/menu?lang=en"));
  EXPECT_EQ(service["access"]["level"], "serviceMenu");
  EXPECT_GT(count(service["menu"], count), count(en["menu"], count));
  ASSERT_EQ(write("parOperationCode", "0"), 200);

  auto methods = body(get("/api/methods"))["methods"];
  bool restart = false, diagnosis = false;
  for (const auto& m : methods) {
    restart = restart || (m["name"] == "Restart_Device" && m["label"] == "Restart Device");
    diagnosis = diagnosis || m["name"] == "WriteTableToDevice_StdLin";
    EXPECT_NE(m["name"].get<std::string>().rfind("abort_", 0), 0u) << m.dump();
  }
  EXPECT_TRUE(restart) << methods.dump();
  EXPECT_TRUE(diagnosis) << methods.dump();
  for (const char* bad : {"xx", "EN", "", "de;drop"}) {
    auto b = get(std::string("/api/menu?lang=") + bad);
    EXPECT_EQ(b->status, 400) << bad;
    EXPECT_NE(error_of(b).find("unknown language"), std::string::npos);
  }
}

TEST_F(Serve, ReadGoodAndBadInput) {
  auto v = read_one("parOutputDamping");
  EXPECT_EQ(v["name"], "parOutputDamping");
  EXPECT_EQ(v["access"], "read-only");  // no access code yet
  EXPECT_EQ(v["accessText"], "read-only: writable with the user code");
  EXPECT_FALSE(v["unit"].get<std::string>().empty());
  EXPECT_TRUE(v["range"].is_object());

  struct Case {
    const char* what;
    std::string body;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"an unknown name", R"({"names":["parNoSuchThing"]})", 404, "unknown item"},
      {"a method, not a variable", R"({"names":["Restart_Device"]})", 404, "is not a variable"},
      {"names not a list", R"({"names":"tag"})", 400, "list of variable names"},
      {"a name not a string", R"({"names":[5]})", 400, "list of variable names"},
      {"no names", R"({})", 400, "list of variable names"},
      {"not JSON", "names=tag", 400, "not JSON"},
      {"a JSON list", "[1,2]", 400, "not a JSON object"},
      {"an unknown language", R"({"names":["tag"],"lang":"xx"})", 400, "unknown language"},
      {"a language not a string", R"({"names":["tag"],"lang":7})", 400, "must be a string"},
  };
  for (const auto& c : cases) {
    auto r = client().Post("/api/read", auth(), c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    EXPECT_NE(error_of(r).find(c.says), std::string::npos) << c.what << ": " << r->body;
  }
}

TEST_F(Serve, WriteIsCheckedByTheComponentRefusedWithoutTheCodeAndReadBack) {
  const auto before = read_one("parOutputDamping")["value"];
  struct Case {
    const char* what;
    json body;
    int status;
    const char* says;
  };
  const Case refused[] = {
      {"without the access code", {{"name", "parOutputDamping"}, {"value", "5"}}, 422, "read-only"},
      {"an unknown name", {{"name", "parNoSuchThing"}, {"value", "5"}}, 404, "unknown item"},
      {"a method's name", {{"name", "Restart_Device"}, {"value", "5"}}, 404, "is not a variable"},
      {"a value of a wrong type", {{"name", "parOutputDamping"}, {"value", {{"x", 1}}}}, 400, "string or a number"},
      {"a value that is a list", {{"name", "parOutputDamping"}, {"value", {1}}}, 400, "string or a number"},
      {"no value", {{"name", "parOutputDamping"}}, 400, "missing"},
      {"a name not a string", {{"name", 5}, {"value", "5"}}, 400, "must be a string"},
      {"a value too long", {{"name", "tag"}, {"value", std::string(5000, 'A')}}, 400, "longer than 4096"},
  };
  for (const auto& c : refused) {
    auto r = post("/api/write", c.body);
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    EXPECT_NE(error_of(r).find(c.says), std::string::npos) << c.what << ": " << r->body;
  }
  EXPECT_EQ(read_one("parOutputDamping")["value"], before);  // nothing was written

  // The user code opens it; the level opened is told.
  auto code = post("/api/write", {{"name", "parOperationCode"}, {"value", "958"}});
  ASSERT_EQ(code->status, 200) << code->body;
  EXPECT_EQ(body(code)["access"]["level"], "user");
  const Case out_of_range[] = {
      {"above the upper bound", {{"name", "parOutputDamping"}, {"value", "1e9"}}, 422, "above the upper bound"},
      {"below the lower bound", {{"name", "parOutputDamping"}, {"value", "-5"}}, 422, "below the lower bound"},
      {"not a number", {{"name", "parOutputDamping"}, {"value", "fast"}}, 400, "takes a number"},
  };
  for (const auto& c : out_of_range) {
    auto r = post("/api/write", c.body);
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    EXPECT_NE(error_of(r).find(c.says), std::string::npos) << c.what << ": " << r->body;
  }
  auto w = post("/api/write", {{"name", "parOutputDamping"}, {"value", 5}});
  ASSERT_EQ(w->status, 200) << w->body;
  EXPECT_EQ(body(w)["written"][0]["value"]["value"], 5.0);
  EXPECT_EQ(read_one("parOutputDamping")["value"]["value"], 5.0);  // read back from the device
  // An enumeration value outside its values is refused here.
  auto e = post("/api/write", {{"name", "parOutputOnAlarm"}, {"value", "77"}});
  EXPECT_EQ(e->status, 422) << e->body;
}

TEST_F(Serve, PendingChangesAreCheckedAsOneSetAndAppliedTogether) {
  const json changes = {{{"name", "parOperationCode"}, {"value", "958"}},
                        {{"name", "parOutputDamping"}, {"value", "4"}},
                        {{"name", "parEmptyCalibration"}, {"value", "40"}},  // above the largest distance
                        {{"name", "parDelayTimeOnLostEcho"}, {"value", "90"}}};
  auto checked = post("/api/changes/check", {{"changes", changes}});
  ASSERT_EQ(checked->status, 200) << checked->body;
  const auto list = body(checked)["changes"];
  ASSERT_EQ(list.size(), 4u);
  // Each under those before it: the code opens the others; the one out of range says why.
  EXPECT_EQ(list[0]["to"], "the user code") << "a code is never shown";
  EXPECT_EQ(list[1]["ok"], true) << list[1];
  const auto damping = read_one("parOutputDamping");
  EXPECT_EQ(list[1]["from"], damping["text"].get<std::string>() + " " + damping["unit"].get<std::string>());
  EXPECT_EQ(list[1]["to"].get<std::string>().rfind("4.0", 0), 0u) << list[1];
  EXPECT_EQ(list[2]["ok"], false);
  EXPECT_NE(list[2]["reason"].get<std::string>().find("above the upper bound"), std::string::npos) << list[2];
  EXPECT_EQ(list[3]["ok"], true) << list[3];
  EXPECT_EQ(read_one("parOutputDamping")["value"]["value"], 1) << "a check sends nothing";
  // The passing ones together.
  json passing = json::array({changes[0], changes[1], changes[3]});
  auto applied = post("/api/changes/apply", {{"changes", passing}});
  ASSERT_EQ(applied->status, 200) << applied->body;
  EXPECT_EQ(body(applied)["written"].size(), 3u);
  EXPECT_EQ(read_one("parOutputDamping")["value"]["value"], 4);
  EXPECT_EQ(read_one("parDelayTimeOnLostEcho")["value"]["value"], 90);
  // A set with a refused value is refused whole: nothing of it is sent.
  auto refused = post("/api/changes/apply", {{"changes", json::array({changes[0], {{"name", "parOutputDamping"}, {"value", "6"}}, changes[2]})}});
  EXPECT_EQ(refused->status, 422) << refused->body;
  EXPECT_EQ(read_one("parOutputDamping")["value"]["value"], 4);
  for (const auto& bad : {json{{"changes", json::array()}}, json{{"changes", "x"}}, json{{"changes", {{{"name", "tag"}}}}}})
    EXPECT_EQ(post("/api/changes/check", bad)->status, 400) << bad;
  EXPECT_EQ(post("/api/changes/check", {{"changes", {{{"name", "NoSuchVariable"}, {"value", "1"}}}}})->status, 404);
  write("parOperationCode", "958");
  write("parOutputDamping", "1");
  write("parDelayTimeOnLostEcho", "60");
}

TEST_F(Serve, TheTankTableIsCheckedBeforeItIsSent) {
  auto table = body(get("/api/table"));
  ASSERT_EQ(table["rows"].size(), 32u);
  EXPECT_EQ(table["procedures"]["write"], "WriteTableToDevice_StdLin");
  json rows = json::array();
  for (int i = 0; i < 32; ++i) rows.push_back({{"level", std::to_string(i * 0.1)}, {"volume", std::to_string(i)}});
  EXPECT_EQ(body(post("/api/table/check", {{"rows", rows}}))["ok"], true);
  struct Case {
    const char* what;
    int row;
    const char* key;
    const char* value;
    const char* reason;
  };
  const Case cases[] = {{"a level that falls", 7, "level", "0.1", "not above the level of the row before"},
                        {"a level past the largest distance", 31, "level", "11", "above the upper bound"},
                        {"not a number", 3, "volume", "lots", "lots"}};
  for (const auto& c : cases) {
    auto bad = rows;
    bad[c.row][c.key] = c.value;
    auto r = body(post("/api/table/check", {{"rows", bad}}));
    EXPECT_EQ(r["ok"], false) << c.what;
    ASSERT_FALSE(r["problems"].empty()) << c.what;
    EXPECT_EQ(r["problems"][0]["row"], c.row) << c.what;
    EXPECT_NE(r["problems"][0]["reason"].get<std::string>().find(c.reason), std::string::npos) << c.what << ": " << r;
    // Refused before anything is sent: no run starts.
    EXPECT_EQ(post("/api/table/write", {{"rows", bad}})->status, 422) << c.what;
    EXPECT_FALSE(body(get("/api/run"))["running"].get<bool>()) << c.what;
  }
  auto short_table = rows;
  short_table.erase(short_table.end() - 1);
  EXPECT_EQ(body(post("/api/table/check", {{"rows", short_table}}))["ok"], false);
}

TEST_F(Serve, TwoPagesWritingAtOnceAreServedOneAtATime) {
  ASSERT_EQ(write("parOperationCode", "958"), 200);
  std::atomic<int> failures{0};
  auto page = [&](double base) {
    for (int i = 0; i < 10; ++i)
      if (write("parOutputDamping", base + i) != 200) ++failures;
  };
  std::thread a(page, 10.0), b(page, 20.0);
  a.join();
  b.join();
  EXPECT_EQ(failures, 0);
  const double last = read_one("parOutputDamping")["value"]["value"].get<double>();
  EXPECT_TRUE(last == 19.0 || last == 29.0) << last;  // one page's last write, whole
}

TEST_F(Serve, ARunAsksItsQuestionThroughTheEventsAndHoldsTheDeviceUntilItEnds) {
  EventReader events(port_, server_->token());
  ASSERT_TRUE(events.wait_for("trend"));  // the stream is open
  // Bad requests first.
  EXPECT_EQ(post("/api/run", {{"method", "NoSuchMethod"}})->status, 404);
  EXPECT_EQ(post("/api/run", {{"method", "parOutputDamping"}})->status, 404);
  EXPECT_EQ(post("/api/run", {{"method", 5}})->status, 400);
  EXPECT_EQ(post("/api/run/abort", json::object())->status, 409);
  EXPECT_EQ(post("/api/run/answer", {{"id", 1}, {"answer", "ok"}})->status, 409);

  auto r = post("/api/run", {{"method", "Restart_Device"}});
  ASSERT_EQ(r->status, 200) << r->body;
  auto q = events.wait_for("question");
  ASSERT_TRUE(q);
  EXPECT_FALSE((*q)["text"].get<std::string>().empty());
  // While it waits, the device is the run's: a second run and a write are refused, saying why.
  EXPECT_EQ(post("/api/run", {{"method", "Restart_Device"}})->status, 409);
  auto busy = post("/api/write", {{"name", "parOperationCode"}, {"value", "958"}});
  EXPECT_EQ(busy->status, 409);
  // The trend goes on while the run holds the device: the points kept, the values as last described.
  auto trend = get("/api/trend");
  ASSERT_EQ(trend->status, 200) << trend->body;
  EXPECT_FALSE(body(trend)["variables"].empty()) << trend->body;
  EXPECT_NE(error_of(busy).find("Restart_Device is running"), std::string::npos);
  auto state = body(get("/api/run"));
  EXPECT_TRUE(state["running"].get<bool>());
  EXPECT_EQ(state["question"]["id"], (*q)["id"]);
  EXPECT_EQ(post("/api/run/answer", {{"id", (*q)["id"]}, {"answer", "maybe"}})->status, 400);
  EXPECT_EQ(post("/api/run/answer", {{"id", "1"}, {"answer", "ok"}})->status, 400);
  EXPECT_EQ(post("/api/run/answer", {{"id", (*q)["id"].get<int>() + 1}, {"answer", "ok"}})->status, 409);
  ASSERT_EQ(post("/api/run/answer", {{"id", (*q)["id"]}, {"answer", "ok"}})->status, 200);
  auto end = events.wait_for("run-end");
  ASSERT_TRUE(end);
  EXPECT_EQ((*end)["method"], "Restart_Device");
  EXPECT_FALSE((*end)["aborted"].get<bool>()) << end->dump();
  bool restart_sent = false;
  for (const auto& e : events.all("run")) restart_sent = restart_sent || (e["event"] == "exchange" && e["command"] == 42);
  EXPECT_TRUE(restart_sent);
  EXPECT_FALSE(body(get("/api/run"))["running"].get<bool>());
  EXPECT_EQ(write("parOperationCode", "958"), 200);  // the device is free again

  // Cancelled from the page: the method aborts and sends no restart.
  ASSERT_EQ(post("/api/run", {{"method", "Restart_Device"}})->status, 200);
  auto q2 = events.wait_for("question", [&](const json& d) { return d["id"] != (*q)["id"]; });
  ASSERT_TRUE(q2);
  ASSERT_EQ(post("/api/run/abort", json::object())->status, 200);  // abort cancels the waiting question
  auto end2 = events.wait_for("run-end", [&](const json& d) { return d["aborted"].get<bool>(); });
  ASSERT_TRUE(end2);
  int restarts = 0;
  for (const auto& e : events.all("run")) restarts += e["event"] == "exchange" && e["command"] == 42 ? 1 : 0;
  EXPECT_EQ(restarts, 1);
}

TEST_F(Serve, UploadDownloadAndCompare) {
  auto up = get("/api/upload");
  ASSERT_EQ(up->status, 200) << up->body;
  EXPECT_NE(up->get_header_value("Content-Disposition").find("attachment; filename=\"data-set-"), std::string::npos);
  auto file = json::parse(up->body);
  // The same values: nothing differs, nothing to write.
  auto same = client().Post("/api/diff", auth(), up->body, "application/json");
  ASSERT_EQ(same->status, 200) << same->body;
  EXPECT_TRUE(body(same)["rows"].empty()) << same->body;
  auto none = client().Post("/api/download", auth(), up->body, "application/json");
  ASSERT_EQ(none->status, 200) << none->body;
  EXPECT_TRUE(body(none)["written"].empty()) << none->body;

  // The device changes: the comparison shows it, the download writes the file's value back.
  ASSERT_EQ(write("parOperationCode", "958"), 200);
  const double kept = read_one("parOutputDamping")["value"]["value"].get<double>();
  ASSERT_EQ(write("parOutputDamping", kept + 3), 200);
  auto diff = client().Post("/api/diff?lang=de", auth(), up->body, "application/json");
  ASSERT_EQ(diff->status, 200) << diff->body;
  bool listed = false;
  const auto diff_body = body(diff);
  for (const auto& row : diff_body["rows"]) listed = listed || row["name"] == "parOutputDamping";
  EXPECT_TRUE(listed) << diff->body;
  auto down = client().Post("/api/download", auth(), up->body, "application/json");
  ASSERT_EQ(down->status, 200) << down->body;
  bool written = false;
  const auto down_body = body(down);
  for (const auto& w : down_body["written"]) written = written || w["name"] == "parOutputDamping";
  EXPECT_TRUE(written) << down->body;
  EXPECT_EQ(read_one("parOutputDamping")["value"]["value"].get<double>(), kept);

  // Files that are refused before anything is sent.
  auto out_of_range = file;
  for (auto& v : out_of_range["values"])
    if (v["name"] == "parOutputDamping") v["value"] = 1e9;
  struct Case {
    const char* what;
    std::string text;
  };
  const Case bad[] = {{"not JSON", "{"}, {"another format", R"({"format":"x"})"}, {"empty", ""},
                      {"a value out of range", out_of_range.dump()}};
  ASSERT_EQ(write("parOutputDamping", kept + 1), 200);
  for (const auto& c : bad) {
    for (const char* route : {"/api/download", "/api/diff"}) {
      auto r = client().Post(route, auth(), c.text, "application/json");
      EXPECT_EQ(r->status, 400) << c.what << " " << route << ": " << r->body;
      EXPECT_TRUE(body(r).contains("error"));
    }
  }
  EXPECT_EQ(read_one("parOutputDamping")["value"]["value"].get<double>(), kept + 1);  // untouched
}

TEST_F(Serve, TheTrendGainsPointsWithUnits) {
  std::this_thread::sleep_for(400ms);
  auto a = body(get("/api/trend"));
  std::this_thread::sleep_for(500ms);
  auto b = body(get("/api/trend"));
  EXPECT_GT(b["points"].size(), a["points"].size());
  EXPECT_FALSE(b["units"]["parMeasuredLevel"].get<std::string>().empty());
  EXPECT_FALSE(b["units"]["parCurrentOutput"].get<std::string>().empty());
  const auto& p = b["points"].back()["values"];
  EXPECT_TRUE(p["parMeasuredLevel"].is_number());
  EXPECT_TRUE(p["parMeasuredDistance"].is_number());
  EXPECT_TRUE(p["parCurrentOutput"].is_number());
}

TEST_F(Serve, TheTrendFollowsTheProcessValuesChosen) {
  const auto t = body(get("/api/trend"));
  std::vector<std::string> available;
  for (const auto& a : t["available"]) available.push_back(a["name"].get<std::string>());
  // The level, distance and current first, then other numbers the device measures; no status byte.
  ASSERT_GE(available.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(available.begin(), available.begin() + 3),
            (std::vector<std::string>{"parMeasuredLevel", "parMeasuredDistance", "parCurrentOutput"}));
  EXPECT_NE(std::find(available.begin(), available.end(), "parEchoQuality"), available.end());
  EXPECT_EQ(std::find(available.begin(), available.end(), "device_status"), available.end());

  auto chosen = post("/api/trend", {{"names", {"parEchoQuality", "parMeasuredLevel"}}});
  ASSERT_EQ(chosen->status, 200) << chosen->body;
  EXPECT_EQ(body(chosen)["variables"][0]["name"], "parEchoQuality");
  EXPECT_EQ(body(chosen)["variables"].size(), 2u);
  json points;
  for (int i = 0; i < 100 && points.size() < 2; ++i) {
    std::this_thread::sleep_for(100ms);
    points = body(get("/api/trend"))["points"];
  }
  ASSERT_GE(points.size(), 2u);
  for (const auto& p : points) {
    EXPECT_EQ(p["values"].size(), 2u) << p;  // only the values chosen: the series began anew
    EXPECT_TRUE(p["values"]["parEchoQuality"].is_number()) << p;
  }

  struct Case {
    const char* what;
    json names;
    int status;
  };
  const Case bad[] = {{"no name", json::array(), 400},
                      {"a status byte", {"device_status"}, 404},
                      {"a setting, not a process value", {"parOutputDamping"}, 404},
                      {"an unknown name", {"parNothing"}, 404},
                      {"a name twice", {"parMeasuredLevel", "parMeasuredLevel"}, 400},
                      {"not a name", {42}, 400},
                      {"more than a link reads in a period", json(std::vector<std::string>(9, "parMeasuredLevel")), 400}};
  for (const auto& c : bad) {
    auto r = post("/api/trend", {{"names", c.names}});
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
  }
  EXPECT_EQ(body(get("/api/trend"))["variables"].size(), 2u);  // a refused choice changes nothing
  ASSERT_EQ(post("/api/trend", {{"names", {"parMeasuredLevel", "parMeasuredDistance", "parCurrentOutput"}}})->status, 200);
}

// A data-set file in the page: opened and edited without the device, as `ddhost set` edits it.
TEST_F(Serve, AFileIsEditedWithoutTheDeviceAsSetEditsIt) {
  auto up = get("/api/upload");
  ASSERT_EQ(up->status, 200);
  const double held = read_one("parOutputDamping")["value"]["value"].get<double>();

  auto opened = post("/api/file/open", {{"file", up->body}, {"lang", "de"}});
  ASSERT_EQ(opened->status, 200) << opened->body;
  std::map<std::string, json> values;
  const auto document = body(opened);
  for (const auto& v : document["values"]) values[v["name"].get<std::string>()] = v;
  for (const char* n : {"parOutputDamping", "parCommAddress", "parMeasuredLevel", "parOperationCode"})
    ASSERT_TRUE(values.count(n)) << n;
  EXPECT_TRUE(values.at("parOutputDamping")["editable"].get<bool>());
  EXPECT_FALSE(values.at("parCommAddress")["editable"].get<bool>());
  EXPECT_EQ(values.at("parMeasuredLevel")["notDownloaded"], "the device measures it");
  EXPECT_TRUE(values.at("parOperationCode")["value"].is_null());  // an access code is never shown

  auto set = post("/api/file/set", {{"file", up->body}, {"changes", {{{"name", "parDistanceUnit"}, {"value", "ft"}},
                                                                      {{"name", "parOutputDamping"}, {"value", held + 2}}}}});
  ASSERT_EQ(set->status, 200) << set->body;
  const auto edited = body(set);
  EXPECT_EQ(edited["changes"][0]["name"], "parDistanceUnit");
  EXPECT_EQ(edited["changes"][0]["from"], "45 \"m\"");
  EXPECT_EQ(edited["changes"][0]["to"], "44 \"ft\"");
  EXPECT_EQ(edited["changes"][1]["name"], "parOutputDamping");
  EXPECT_GT(edited["changes"].size(), 2u);  // the unit's edit action converted lengths too
  // The same file `ddhost set` writes of it.
  const auto path = std::filesystem::temp_directory_path() / ("serve-file-set-" + std::to_string(::getpid()) + ".json");
  files::write_atomically(path.string(), up->body);
  ddhost::dataset::set_command(ddhost::default_library(), path.string(),
                               {{"parDistanceUnit", "ft"}, {"parOutputDamping", json(held + 2).dump()}});
  std::ifstream in(path);
  const std::string by_set((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  auto without_time = [](json j) {
    j.erase("taken");
    return j;
  };
  EXPECT_EQ(without_time(json::parse(edited["file"].get<std::string>())), without_time(json::parse(by_set)));
  // The edited file reads again, and the device was not touched.
  EXPECT_EQ(post("/api/file/open", {{"file", edited["file"]}})->status, 200);
  EXPECT_EQ(read_one("parOutputDamping")["value"]["value"].get<double>(), held);

  struct Case {
    const char* what;
    json body;
    int status;
    const char* says;
  };
  const Case bad[] = {
      {"above its bound", {{"file", up->body}, {"changes", {{{"name", "parOutputDamping"}, {"value", "300"}}}}}, 422, "upper bound"},
      {"read-only in the upload list", {{"file", up->body}, {"changes", {{{"name", "parCommAddress"}, {"value", "3"}}}}}, 422, "read-only"},
      {"not a choice", {{"file", up->body}, {"changes", {{{"name", "parDistanceUnit"}, {"value", "furlong"}}}}}, 422, "furlong"},
      {"an unknown name", {{"file", up->body}, {"changes", {{{"name", "parNothing"}, {"value", "1"}}}}}, 404, "parNothing"},
      {"no change", {{"file", up->body}, {"changes", json::array()}}, 400, "no change"},
      {"a file that is not JSON", {{"file", "{"}, {"changes", {{{"name", "parOutputDamping"}, {"value", "3"}}}}}, 400, "not a data-set file"},
      {"no file", {{"changes", {{{"name", "parOutputDamping"}, {"value", "3"}}}}}, 400, "file"},
      {"a file nested deep", {{"file", std::string(100, '[')}, {"changes", {{{"name", "parOutputDamping"}, {"value", "3"}}}}}, 400, "nests"},
  };
  for (const auto& c : bad) {
    auto r = post("/api/file/set", c.body);
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    EXPECT_NE(error_of(r).find(c.says), std::string::npos) << c.what << ": " << r->body;
  }
  EXPECT_EQ(post("/api/file/open", {{"file", "{\"format\": \"x\"}"}})->status, 400);
}

// The device through a link URL, as every online command takes it; a URL that names nothing is
// refused before anything is opened.
TEST(ServeLink, TheDeviceThroughALinkUrl) {
  ddhost::serve::ServiceOptions so;
  so.library = ddhost::default_library();
  so.link = "sim:";
  ddhost::serve::Service service(so);
  auto id = service.identity("en");
  EXPECT_EQ(*id.get("link")->as_string(), "sim:");
  EXPECT_GT(id.get("deviceId")->as_integer().value_or(0), 0);
  so.link = "carrier-pigeon://tank";
  EXPECT_THROW(ddhost::serve::Service{so}, links::UrlError);
}

// A simulated device's state file named by a link URL is the server's while it runs, as with
// --device: another command cannot write it in between.
TEST(ServeLink, HoldsTheStateFileALinkNames) {
  const auto dir = std::filesystem::temp_directory_path() / ("serve_link." + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string state = (dir / "tank.state").string();
  {
    ddhost::serve::ServiceOptions so;
    so.library = ddhost::default_library();
    so.link = "sim:" + state;
    ddhost::serve::Service service(so);
    EXPECT_THROW({ files::FileLock lock(state, 50ms); }, files::FileError);
  }
  EXPECT_NO_THROW({ files::FileLock lock(state, 50ms); }) << "the server gives the file up when it ends";
  std::filesystem::remove_all(dir);
}

// A page switches the served device without a restart: links it may not open are refused, a
// link that fails leaves the device served before, a serial port or state file is given up
// before it is opened again, a scan of the served link finds the device, and the connections
// made are kept newest first for the server's user, the owner's alone, without secrets.
TEST(ServeConnection, SwitchesScansAndKeepsTheRecentOnes) {
  const auto dir = std::filesystem::temp_directory_path() / ("serve_connection." + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string state = (dir / "tank.state").string();
  const std::string recent = (dir / "config" / "recent-connections.json").string();
  ddhost::serve::ServiceOptions so;
  so.library = ddhost::default_library();
  so.link = "sim:" + state;
  so.recent_file = recent;
  ddhost::serve::Service service(so);
  auto served_link = [&] { return *service.identity("en").get("link")->as_string(); };

  const struct {
    const char* link;
    int status;
    const char* says;
  } refused[] = {
      {"sim:/etc/passwd", 403, "not /etc/passwd"},
      {"serial:/etc/passwd", 403, "is not a serial port"},
      {"serial:/no/such/port", 400, "cannot be opened"},
      {"carrier-pigeon://tank", 400, "carrier-pigeon"},
      {"hart-ip://127.0.0.1:1", 502, "the device served before still is"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.link);
    try {
      service.connect({r.link, std::nullopt, ""}, "en");
      ADD_FAILURE() << "served";
    } catch (const ddhost::serve::ApiError& e) {
      EXPECT_EQ(e.status, r.status);
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(served_link(), "sim:" + state);
  }
  EXPECT_FALSE(std::filesystem::exists(recent)) << "a connection that failed is not kept";

  // The served state file again: given up first, then opened again.
  service.connect({"sim:" + state, 0, ""}, "en");
  EXPECT_EQ(served_link(), "sim:" + state);
  const auto scanned = nlohmann::json::parse(service.scan("sim:" + state).dump());
  ASSERT_EQ(scanned["devices"].size(), 1u) << scanned.dump();
  EXPECT_EQ(scanned["devices"][0]["pollingAddress"], 0);
  EXPECT_EQ(scanned["devices"][0]["described"], true);
  EXPECT_EQ(served_link(), "sim:" + state) << "the scan leaves the served device as it was";

  service.connect({"sim:", std::nullopt, ""}, "en");
  EXPECT_EQ(served_link(), "sim:");
  EXPECT_NO_THROW({ files::FileLock lock(state, 50ms); }) << "the state file served before is given up";

  const auto doc = service.connection();
  EXPECT_EQ(doc["current"]["link"], "sim:");
  ASSERT_EQ(doc["recent"].size(), 2u) << doc.dump();
  EXPECT_EQ(doc["recent"][0]["link"], "sim:");
  EXPECT_EQ(doc["recent"][1]["link"], "sim:" + state);
  EXPECT_EQ(doc["recent"][1]["address"], 0);
  EXPECT_EQ(std::filesystem::status(recent).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  ddhost::serve::RecentConnections kept(recent);
  kept.remember({"hart-ip://gw?psk=station1", std::nullopt, ""});
  EXPECT_EQ(kept.list().size(), 2u) << "a link with a key identity is not kept";
  for (int i = 0; i < 12; ++i) kept.remember({"hart-ip://gw" + std::to_string(i), std::nullopt, ""});
  EXPECT_EQ(kept.list().size(), ddhost::serve::RecentConnections::kKept);
  EXPECT_EQ(kept.list()[0].link, "hart-ip://gw11");
  std::filesystem::remove_all(dir);
}

// A download from the page keeps a recovery record while the device is open, as the command
// line's does: a record left by a killed server refuses the next download until `ddhost recover`
// has given the device back what it held; a download that ends leaves none.
TEST(ServeRecovery, ARecordLeftBehindRefusesTheDownloadAndNoneIsLeftAfterOne) {
  const auto dir = std::filesystem::temp_directory_path() / ("serve_recovery." + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string state = (dir / "tank.state").string();
  const std::string record = state + ".ddhost-recovery";
  ddhost::serve::ServiceOptions so;
  so.library = ddhost::default_library();
  so.device_file = state;
  ddhost::serve::Service service(so);
  // A file that changes the device: the download opens it, writes and gives it back its code.
  auto changed = json::parse(service.upload().first);
  for (auto& v : changed["values"])
    if (v["name"] == "parOutputDamping") v["value"] = v["value"].get<double>() + 2;
  const auto file = changed.dump();
  ddhost::dataset::write_recovery(record, {.data_set = "the web page", .device = ddhost::dataset::device_key(state),
                                           .access_code = "0", .linearisation = "0", .level_ullage_mode = "0"});
  try {
    service.download(file, "en");
    ADD_FAILURE() << "a download with a record left behind went ahead";
  } catch (const ddhost::serve::ApiError& e) {
    EXPECT_EQ(e.status, 409);
    EXPECT_NE(std::string(e.what()).find("ddhost recover " + record), std::string::npos) << e.what();
  }
  std::filesystem::remove(record);
  const auto done = service.download(file, "en");
  EXPECT_TRUE(done["refusal"].get<std::string>().empty()) << done.dump();
  ASSERT_EQ(done["written"].size(), 1u) << done.dump();
  EXPECT_EQ(done["written"][0]["name"], "parOutputDamping");
  EXPECT_FALSE(std::filesystem::exists(record)) << "the record outlives a download that ended";
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// What ddhost prints for a command line (with --json, an error goes to standard error as one
// document), and its exit status.
std::pair<std::string, int> ddhost_output(const std::string& args) {
  const std::string command = std::string(DDHOST_PROGRAM) + " " + args + " 2>&1";
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return {"", -1};
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int status = ::pclose(p);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Two simulated transmitters in the same state: one the terminal reaches by its file, one the
// page's server holds.
class FrontEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("front_ends." + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    terminal_ = (dir_ / "terminal.state").string();
    page_ = (dir_ / "page.state").string();
    ddhost::serve::ServiceOptions so;
    so.library = ddhost::default_library();
    so.link = "sim:" + page_;
    so.poll = 60s;  // nothing reads the device between the requests of a case
    service_ = std::make_unique<ddhost::serve::Service>(so);
    ddhost::serve::ServerOptions o;
    o.port = 0;
    server_ = std::make_unique<ddhost::serve::Server>(*service_, o);
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
  }
  void TearDown() override {
    server_->stop();
    thread_.join();
    server_.reset();
    service_.reset();
    std::filesystem::remove_all(dir_);
  }
  httplib::Result request(const std::string& method, const std::string& path, const std::string& body) {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    httplib::Headers h{{"X-Ddhost-Token", server_->token()}};
    return method == "GET" ? c.Get(path.c_str(), h) : c.Post(path.c_str(), h, body, "application/json");
  }

  std::filesystem::path dir_;
  std::string terminal_, page_;
  std::unique_ptr<ddhost::serve::Service> service_;
  std::unique_ptr<ddhost::serve::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// The terminal and the page render one device session: for the same device, a command's --json
// and the page's request give the same document, in the order of the table.
TEST_F(FrontEnds, TheTerminalAndThePageGiveTheSameDocuments) {
  struct Case {
    const char* what;
    std::string args;  // ddhost ARGS --json; DEV stands for the terminal's device file
    const char* method;
    const char* path;
    std::string body;
    int status;  // the exit status; the page answers the HTTP status of its kind
  };
  const Case cases[] = {
      {"read of the HART tag", "read tag --device DEV", "POST", "/api/read", R"({"names":["tag"]})", 0},
      {"read of a parameter with its unit", "read parOutputDamping --device DEV", "POST", "/api/read", R"({"names":["parOutputDamping"]})", 0},
      {"a write refused without the code", "write parOutputDamping=5 --device DEV", "POST", "/api/write",
       R"({"name":"parOutputDamping","value":"5"})", 1},
      {"the user code", "write parOperationCode=958 --device DEV", "POST", "/api/write", R"({"name":"parOperationCode","value":"958"})", 0},
      {"a write with it", "write parOutputDamping=5 --device DEV", "POST", "/api/write", R"({"name":"parOutputDamping","value":"5"})", 0},
      {"overspill protection entered", "write parOperationMode=1 --device DEV", "POST", "/api/write",
       R"({"name":"parOperationMode","value":"1"})", 0},
      {"a write the device refuses in it", "write parOutputDamping=6 --device DEV", "POST", "/api/write",
       R"({"name":"parOutputDamping","value":"6"})", 3},
      {"overspill protection left", "write parOperationMode=0 --device DEV", "POST", "/api/write",
       R"({"name":"parOperationMode","value":"0"})", 0},
      {"the HART tag, which its action copies to the device's own", "write tag=FRONTS --device DEV", "POST", "/api/write",
       R"({"name":"tag","value":"FRONTS"})", 0},
      {"the device's own tag, that followed", "read parTagNumber --device DEV", "POST", "/api/read",
       R"({"names":["parTagNumber"]})", 0},
      {"the distance unit, converted once by the device", "write parDistanceUnit=ft --device DEV", "POST", "/api/write",
       R"({"name":"parDistanceUnit","value":"ft"})", 0},
      {"a length after the unit", "read parEmptyCalibration --device DEV", "POST", "/api/read",
       R"({"names":["parEmptyCalibration"]})", 0},
      {"the status", "status --device DEV", "GET", "/api/status", "", 0},
      {"the polling address, which its action copies to the device parameter", "write polling_address=3 --device DEV",
       "POST", "/api/write", R"({"name":"polling_address","value":"3"})", 0},
      {"the procedures", "methods", "GET", "/api/methods", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto args = c.args;
    if (const auto at = args.find("DEV"); at != std::string::npos) args.replace(at, 3, terminal_);
    const auto [text, status] = ddhost_output(args + " --json");
    EXPECT_EQ(status, c.status) << text;
    auto r = request(c.method, c.path, c.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status == 0 ? 200 : ddhost::http_status(c.status)) << r->body;
    auto terminal = json::parse(text.empty() ? "null" : text), page = json::parse(r->body);
    // A write the device refused: the terminal's write document carries the error the page
    // answers with.
    if (c.status != 0 && terminal["document"] == "write") terminal = {{"schemaVersion", 1}, {"document", "error"}, {"error", terminal["error"]}};
    // Each ddhost command powers the simulated device up from its file: the cold start its first
    // reply carried is shown once, marked as from an earlier reply, by whichever side shows the
    // status first.
    for (auto* doc : {&terminal, &page})
      if ((*doc)["document"] == "status")
        for (auto& g : (*doc)["status"]) {
          auto& bits = g["bits"];
          for (auto it = bits.begin(); it != bits.end();) it = (*it)["earlier"] == true ? bits.erase(it) : it + 1;
        }
    EXPECT_EQ(terminal, page) << "terminal: " << terminal.dump() << "\npage:     " << page.dump();
  }
  // Left as it was: the page's device is writable again.
  EXPECT_EQ(request("POST", "/api/write", R"({"name":"parOutputDamping","value":"7"})")->status, 200);
}

// A method run: the run document of the terminal is the page's "run-end" event.
TEST_F(FrontEnds, ARunIsTheSameDocumentOnBoth) {
  std::mutex m;
  std::condition_variable cv;
  std::optional<json> end;
  service_->publish = [&](const std::string& event, const std::string& data) {
    if (event != "run-end") return;
    std::lock_guard g(m);
    end = json::parse(data);
    cv.notify_all();
  };
  const auto [text, status] = ddhost_output("run __ZEK__ResetCCFMethod --json --device " + terminal_);
  ASSERT_EQ(status, 0) << text;
  ASSERT_EQ(request("POST", "/api/run", R"({"method":"__ZEK__ResetCCFMethod"})")->status, 200);
  std::unique_lock g(m);
  ASSERT_TRUE(cv.wait_for(g, 20s, [&] { return end.has_value(); }));
  EXPECT_EQ(json::parse(text), *end);
  service_->publish = nullptr;
}

}  // namespace

// ddhost serve as a user starts it, under the attacks a hostile client on this machine can make:
// connections that send nothing, headers a byte at a time, event streams by the hundred, a
// chunked body without end, JSON nested millions deep and a second Host. During each, the page's
// read of the tag is answered within a second; after them the server's memory is within 50 MB
// of where it started.
namespace attacks {

// A TCP connection to the server, or -1.
int connect_to(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void send_text(int fd, const std::string& text) { (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// Whether the server closed the connection within `wait` (what it sent before is skipped).
bool closed_within(int fd, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
  }
  return false;
}

class ServeUnderAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execl(DDHOST_PROGRAM, DDHOST_PROGRAM, "serve", "--listen", "127.0.0.1:0", "--poll", "1000", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char c;
    while (text.find("(Ctrl-C") == std::string::npos && ::read(out[0], &c, 1) == 1) text += c;
    out_ = out[0];
    const auto at = text.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << text;
    port_ = std::stoi(text.substr(at + 17));
    token_ = text.substr(text.find("token=") + 6, 32);
    ASSERT_TRUE(read_tag_within(3000ms)) << "the server does not answer at all";
    start_kb_ = memory_kb();
  }
  void TearDown() override {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    ::close(out_);
  }
  // The server's resident memory.
  long memory_kb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }
  // The page's read of the HART tag, answered (200, the tag's document) within `wait`.
  bool read_tag_within(std::chrono::milliseconds wait) {
    const auto start = std::chrono::steady_clock::now();
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(std::chrono::duration_cast<std::chrono::seconds>(wait).count() + 1, 0);
    c.set_read_timeout(std::chrono::duration_cast<std::chrono::seconds>(wait).count() + 1, 0);
    auto r = c.Post("/api/read", {{"X-Ddhost-Token", token_}}, R"({"names":["tag"]})", "application/json");
    const auto took = std::chrono::steady_clock::now() - start;
    if (!r || r->status != 200 || r->body.find("\"tag\"") == std::string::npos) return false;
    EXPECT_LT(took, wait);
    return took < wait;
  }
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string token_;
  long start_kb_ = 0;
};

TEST_F(ServeUnderAttack, IdleAndSlowConnectionsHoldNoWorker) {
  std::vector<int> idle;
  for (int i = 0; i < 500; ++i)
    if (const int fd = connect_to(port_); fd >= 0) idle.push_back(fd);
  EXPECT_EQ(idle.size(), 500u);
  EXPECT_TRUE(read_tag_within(1000ms)) << "with 500 idle connections";
  // Headers a byte at a time, on connections of their own.
  std::vector<int> slow;
  for (int i = 0; i < 40; ++i)
    if (const int fd = connect_to(port_); fd >= 0) {
      send_text(fd, "GET /api/identity HTTP/1.1\r\n" + host());
      slow.push_back(fd);
    }
  for (int round = 0; round < 3; ++round) {
    for (int fd : slow) send_text(fd, "X");
    EXPECT_TRUE(read_tag_within(1000ms)) << "with 40 slow headers, round " << round;
    std::this_thread::sleep_for(100ms);
  }
  for (int fd : idle) ::close(fd);
  for (int fd : slow) ::close(fd);
}

TEST_F(ServeUnderAttack, EventStreamsAreBoundedAndTheRefusedClosedAtOnce) {
  std::vector<int> streams;
  const std::string request = "GET /api/events HTTP/1.1\r\n" + host() + "X-Ddhost-Token: " + token_ + "\r\n\r\n";
  for (int i = 0; i < 200; ++i)
    if (const int fd = connect_to(port_); fd >= 0) {
      send_text(fd, request);
      streams.push_back(fd);
    }
  EXPECT_TRUE(read_tag_within(1000ms)) << "with 200 event streams asked for";
  std::size_t closed = 0;
  for (int fd : streams) closed += closed_within(fd, 20ms) ? 1 : 0;
  // The eight the server keeps stay open; every other one was refused and closed.
  EXPECT_GE(closed, 190u);
  EXPECT_LE(closed, 192u);
  for (int fd : streams) ::close(fd);
}

TEST_F(ServeUnderAttack, BodiesAreCountedAsTheyComeAndJsonNestingIsBounded) {
  // A chunked body that would never end: refused once past the limit, the connection closed.
  const int fd = connect_to(port_);
  ASSERT_GE(fd, 0);
  send_text(fd, "POST /api/download HTTP/1.1\r\n" + host() + "X-Ddhost-Token: " + token_ +
                    "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
  const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
  std::size_t sent = 0;
  while (sent < (64u << 20)) {
    const auto n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  EXPECT_LT(sent, 16u << 20) << "the server read on past the limit";
  std::string answer(512, '\0');
  const auto got = ::recv(fd, answer.data(), answer.size(), 0);
  if (got > 0) {
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
  }
  ::close(fd);
  EXPECT_TRUE(read_tag_within(1000ms)) << "after an endless chunked body";
  // JSON nested four million deep, six times: refused before any parser sees it.
  const std::string deep(4'000'000, '[');
  for (int i = 0; i < 6; ++i) {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(10, 0);
    auto r = c.Post("/api/read", {{"X-Ddhost-Token", token_}}, deep, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_NE(r->body.find("nests deeper than"), std::string::npos) << r->body;
  }
  EXPECT_TRUE(read_tag_within(1000ms)) << "after deep JSON";
#ifndef DDKERNEL_SANITIZED
  EXPECT_LT(memory_kb() - start_kb_, 50 * 1024) << "from " << start_kb_ << " kB";
#endif
}

TEST_F(ServeUnderAttack, ASecondHostIsRefused) {
  const int fd = connect_to(port_);
  ASSERT_GE(fd, 0);
  send_text(fd, "GET /api/identity HTTP/1.1\r\n" + host() + "Host: evil.example:80\r\nX-Ddhost-Token: " + token_ + "\r\n\r\n");
  std::string answer(512, '\0');
  pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
  ASSERT_EQ(::poll(&p, 1, 2000), 1);
  const auto got = ::recv(fd, answer.data(), answer.size(), 0);
  ASSERT_GT(got, 0);
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_TRUE(closed_within(fd, 1000ms));
  ::close(fd);
}

}  // namespace attacks
