#include "serve/server.hpp"

#include <httplib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include "usage.hpp"
#include "documents.hpp"
#include "online.hpp"
#include "platform/errors.hpp"
#include "links/quiet_log.hpp"
#include "serve/assets.hpp"
#include "serve/front.hpp"
#include "serve/service.hpp"

namespace ddhost::serve {

namespace {

using nlohmann::json;

constexpr const char* kTokenHeader = "X-Ddhost-Token";
constexpr std::size_t kQueuedEvents = 512;  // per stream; a page that reads none loses the oldest
constexpr std::size_t kLargestBody = (4u << 20) + (64u << 10);
// How deep the JSON of a request may nest: ours nest a few levels; thousands of "[" cost memory
// in any parser.
constexpr std::size_t kDeepestJson = 32;

// The request a worker thread serves now: whether its connection ends after the answer, and
// the stream it came on.
thread_local bool t_close_after = false;
thread_local const RequestStream* t_stream = nullptr;

// cpp-httplib's request loop, driven by our front one request at a time.
struct Http : httplib::Server {
  using httplib::Server::process_request;
  // While set, the server counts as running for cpp-httplib (its streamed answers go on).
  void serving(int fd) { svr_sock_ = fd; }
};

// Whether JSON text nests deeper than `deepest`, told without parsing it.
bool nests_deeper(const std::string& text, std::size_t deepest) {
  std::size_t depth = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

void check_nesting(const std::string& body) {
  if (nests_deeper(body, kDeepestJson))
    throw ApiError(400, "the request body nests deeper than " + std::to_string(kDeepestJson) + " levels");
}

bool equal_in_constant_time(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// An IP literal: digits and dots, or an IPv6 address in brackets. A name that is not one can be
// made to point here by someone else's DNS (rebinding), so names other than localhost are refused.
bool is_ip_literal(const std::string& host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    return host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
  return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

void send_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

// A document of the device session, as the command line prints it with --json.
void send_document(httplib::Response& res, int status, const refhost::Json& document) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(document.dump(), "application/json; charset=utf-8");
}

// The error document of the command line, with the kind of the failure.
void send_error(httplib::Response& res, int status, const std::string& message, int exit_status = kExitRefused) {
  send_document(res, status, error_document(exit_status, message));
}

// The request's JSON object; an ApiError for anything else.
json body_object(const httplib::Request& req) {
  check_nesting(req.body);
  json body;
  try {
    body = json::parse(req.body);
  } catch (const json::exception&) {
    throw ApiError(400, "the request body is not JSON");
  }
  if (!body.is_object()) throw ApiError(400, "the request body is not a JSON object");
  return body;
}

std::string string_member(const json& body, const char* name, bool required = true) {
  auto it = body.find(name);
  if (it == body.end()) {
    if (required) throw ApiError(400, std::string("\"") + name + "\" is missing");
    return {};
  }
  if (!it->is_string()) throw ApiError(400, std::string("\"") + name + "\" must be a string");
  return it->get<std::string>();
}

// {"names": [NAME ...]}: the variables a read or the trend asks for.
std::vector<std::string> names_of(const json& body) {
  auto it = body.find("names");
  if (it == body.end() || !it->is_array()) throw ApiError(400, "\"names\" must be a list of variable names");
  std::vector<std::string> names;
  for (const auto& n : *it) {
    if (!n.is_string()) throw ApiError(400, "\"names\" must be a list of variable names");
    names.push_back(n.get<std::string>());
  }
  return names;
}

}  // namespace

std::string random_token() {
  std::random_device rd;  // the system's random source
  std::string out;
  static const char* digits = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) out += digits[rd() & 15u];
  return out;
}

bool is_loopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

struct Server::Impl {
  struct Stream {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> queue;
    bool closed = false;
  };

  Service& service;
  ServerOptions options;
  Http http;
  Front front;
  int port = 0;
  links::QuietLog log;
  std::uint64_t refused_streams = 0;
  std::mutex streams_mutex;
  std::vector<std::shared_ptr<Stream>> streams;
  std::atomic<bool> stopping{false};

  // The front holds the connections and their limits; a worker serves one request at a time
  // through cpp-httplib. Event streams hold a worker each, so there are as many more workers as
  // streams may be open.
  static FrontLimits limits(const ServerOptions& o) {
    FrontLimits l;
    l.workers = o.most_streams + 8;
    l.largest_body = kLargestBody;
    return l;
  }

  bool serve_one(RequestStream& stream) {
    t_close_after = false;
    t_stream = &stream;
    bool closed = false;
    const bool served = http.process_request(stream, false, closed, [](httplib::Request&) {});
    t_stream = nullptr;
    return served && !closed && !t_close_after;
  }

  Impl(Service& s, ServerOptions o)
      : service(s), options(std::move(o)), front(limits(options), [this](RequestStream& r) { return serve_one(r); }) {
    if (options.token.empty()) options.token = random_token();
    // Large blocks (request bodies, documents) go back to the system when freed, so that the
    // memory a burst of large requests took is given back after it.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    http.set_payload_max_length(kLargestBody);
    // A body that outgrew the limit as it came (chunked, or longer than it said) ends its read:
    // answered 413 and the connection closed.
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
      if (t_stream == nullptr || !t_stream->body_too_large() || !res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
      t_close_after = true;
      send_error(res, 413, "the request body is larger than " + std::to_string(kLargestBody >> 20) + " MiB");
      return httplib::Server::HandlerResponse::Handled;
    }));
    service.publish = [this](const std::string& event, const std::string& data) { broadcast(event, data); };
    routes();
  }

  void broadcast(const std::string& event, const std::string& data) {
    // Each line of the data on a "data:" line of its own: a line break would end the event.
    std::string lines;
    for (char c : data) lines += c == '\n' ? std::string("\ndata: ") : std::string(1, c);
    const std::string text = "event: " + event + "\ndata: " + lines + "\n\n";
    std::lock_guard g(streams_mutex);
    for (const auto& s : streams) {
      std::lock_guard sg(s->m);
      s->queue.push_back(text);
      while (s->queue.size() > kQueuedEvents) s->queue.pop_front();
      s->cv.notify_all();
    }
  }

  void close_streams() {
    std::lock_guard g(streams_mutex);
    for (const auto& s : streams) {
      std::lock_guard sg(s->m);
      s->closed = true;
      s->cv.notify_all();
    }
  }

  // The Host the request was sent to, if it is this server's: an IP literal or localhost, with
  // this server's port.
  bool host_allowed(const httplib::Request& req) const {
    const auto host = req.get_header_value("Host");
    const auto colon = host.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (host.substr(colon + 1) != std::to_string(port)) return false;
    const auto name = host.substr(0, colon);
    return name == "localhost" || name == options.host || is_ip_literal(name);
  }

  // A browser names the page that sends a request: only this server's own page may.
  bool origin_allowed(const httplib::Request& req) const {
    if (req.has_header("Sec-Fetch-Site")) {
      const auto site = req.get_header_value("Sec-Fetch-Site");
      if (site != "same-origin" && site != "none") return false;
    }
    if (!req.has_header("Origin")) return true;  // not a browser's cross-site request
    return req.get_header_value("Origin") == "http://" + req.get_header_value("Host");
  }

  bool token_given(const httplib::Request& req) const {
    std::string given = req.get_header_value(kTokenHeader);
    if (given.empty() && req.has_param("token")) given = req.get_param_value("token");
    return equal_in_constant_time(given, options.token);
  }

  std::string language_of(const httplib::Request& req, const json* body = nullptr) const {
    std::string l = options.language;
    if (req.has_param("lang")) l = req.get_param_value("lang");
    if (body != nullptr && body->contains("lang")) l = string_member(*body, "lang");
    if (!Service::known_language(l)) throw ApiError(400, "unknown language \"" + l + "\" (en, de, fr, es, it, nl)");
    return l;
  }

  // Runs a route's work and turns every failure into a JSON message with its status.
  template <class F>
  static httplib::Server::Handler api(F work) {
    return [work](const httplib::Request& req, httplib::Response& res) {
      try {
        work(req, res);
      } catch (const ApiError& e) {
        send_error(res, e.status, e.what(), e.exit_status);
      } catch (const std::exception& e) {
        const auto f = failure_of(e);
        send_error(res, http_status(f.status), f.message, f.status);
      }
    };
  }

  void routes() {
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_header("Referrer-Policy", "no-referrer");  // the token is in the page's address
      res.set_header("X-Frame-Options", "DENY");
      res.set_header("Content-Security-Policy",
                     "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                     "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
      if (req.get_header_value_count("Host") > 1) {
        t_close_after = true;
        send_error(res, 400, "the request names its Host more than once");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!host_allowed(req)) {
        send_error(res, 421, "this server answers only to its own address (Host " + req.get_header_value("Host") + ")");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (req.path.rfind("/api/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
      if (!origin_allowed(req)) {
        send_error(res, 403, "requests from another site are refused");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!token_given(req)) {
        send_error(res, 401, "the token is missing or wrong: open the address ddhost serve printed");
        return httplib::Server::HandlerResponse::Handled;
      }
      current_request() = {req.method + " " + req.path, req.remote_addr};
      return httplib::Server::HandlerResponse::Unhandled;
    });

    for (const auto& a : page_assets()) {
      const std::string path = a.path == "/index.html" ? "/" : std::string(a.path);
      http.Get(path, [a](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-cache");
        res.set_content(reinterpret_cast<const char*>(a.data), a.size, std::string(a.content_type).c_str());
      });
    }

    // The device served: {"link", "address" | "tag"} to switch to another, {"link"} to scan one.
    http.Get("/api/connection", api([this](const auto&, auto& res) { send_json(res, 200, service.connection()); }));
    http.Post("/api/connect", api([this](const auto& req, auto& res) {
      auto body = body_object(req);
      Connection c;
      c.link = string_member(body, "link");
      if (auto a = body.find("address"); a != body.end() && !a->is_null()) {
        if (!a->is_number_integer()) throw ApiError(400, "\"address\" must be a polling address, 0 to 63");
        c.address = a->template get<int>();
      }
      if (auto t = body.find("tag"); t != body.end() && !t->is_null()) {
        if (!t->is_string()) throw ApiError(400, "\"tag\" must be a text");
        c.tag = t->template get<std::string>();
      }
      send_document(res, 200, service.connect(c, language_of(req, &body)));
    }));
    http.Post("/api/scan", api([this](const auto& req, auto& res) {
      auto body = body_object(req);
      send_document(res, 200, service.scan(string_member(body, "link")));
    }));
    http.Get("/api/identity", api([this](const auto& req, auto& res) {
      send_document(res, 200, service.identity(language_of(req)));
    }));
    http.Get("/api/menu", api([this](const auto& req, auto& res) {
      send_document(res, 200, service.menu(language_of(req)));
    }));
    http.Get("/api/status", api([this](const auto& req, auto& res) {
      send_document(res, 200, service.status(language_of(req)));
    }));
    http.Get("/api/methods", api([this](const auto& req, auto& res) {
      send_document(res, 200, service.methods(language_of(req)));
    }));
    http.Post("/api/read", api([this](const auto& req, auto& res) {
      auto body = body_object(req);
      send_document(res, 200, service.read(names_of(body), language_of(req, &body)));
    }));
    http.Post("/api/write", api([this](const auto& req, auto& res) {
      auto body = body_object(req);
      const auto name = string_member(body, "name");
      auto it = body.find("value");
      if (it == body.end()) throw ApiError(400, "\"value\" is missing");
      std::string value;
      if (it->is_string()) value = it->template get<std::string>();
      else if (it->is_number()) value = it->dump();
      else throw ApiError(400, "\"value\" must be a string or a number");
      send_document(res, 200, service.write(name, value, language_of(req, &body)));
    }));
    // Pending changes: {"changes": [{"name", "value"}]}, checked or applied as one set.
    auto changes_of = [](const nlohmann::json& body) {
      auto it = body.find("changes");
      if (it == body.end() || !it->is_array()) throw ApiError(400, "\"changes\" must be a list of {\"name\", \"value\"}");
      std::vector<std::pair<std::string, std::string>> out;
      for (const auto& c : *it) {
        if (!c.is_object()) throw ApiError(400, "\"changes\" must be a list of {\"name\", \"value\"}");
        const auto name = string_member(c, "name");
        auto v = c.find("value");
        if (v == c.end() || !(v->is_string() || v->is_number())) throw ApiError(400, "each change needs a \"value\", a string or a number");
        out.emplace_back(name, v->is_string() ? v->template get<std::string>() : v->dump());
      }
      return out;
    };
    http.Post("/api/changes/check", api([this, changes_of](const auto& req, auto& res) {
      auto body = body_object(req);
      send_document(res, 200, service.check_changes(changes_of(body), language_of(req, &body)));
    }));
    http.Post("/api/changes/apply", api([this, changes_of](const auto& req, auto& res) {
      auto body = body_object(req);
      send_document(res, 200, service.apply_changes(changes_of(body), language_of(req, &body)));
    }));
    // The tank table: {"rows": [{"level", "volume"}]}, each a string or a number.
    auto rows_of = [](const nlohmann::json& body) {
      auto it = body.find("rows");
      if (it == body.end() || !it->is_array() || it->size() > 64) throw ApiError(400, "\"rows\" must be a list of {\"level\", \"volume\"}");
      std::vector<std::pair<std::string, std::string>> out;
      auto text = [](const nlohmann::json& row, const char* key) {
        auto v = row.find(key);
        if (v == row.end() || !(v->is_string() || v->is_number())) throw ApiError(400, std::string("each row needs a \"") + key + "\", a string or a number");
        auto t = v->is_string() ? v->template get<std::string>() : v->dump();
        if (t.size() > 64) throw ApiError(400, std::string("a row's ") + key + " is longer than 64 characters");
        return t;
      };
      for (const auto& r : *it) {
        if (!r.is_object()) throw ApiError(400, "\"rows\" must be a list of {\"level\", \"volume\"}");
        out.emplace_back(text(r, "level"), text(r, "volume"));
      }
      return out;
    };
    http.Get("/api/table", api([this](const auto& req, auto& res) { send_document(res, 200, service.table(language_of(req))); }));
    http.Post("/api/table/check", api([this, rows_of](const auto& req, auto& res) {
      auto body = body_object(req);
      send_document(res, 200, service.check_table(rows_of(body)));
    }));
    http.Post("/api/table/write", api([this, rows_of](const auto& req, auto& res) {
      auto body = body_object(req);
      send_json(res, 200, service.write_table(rows_of(body), language_of(req, &body)));
    }));
    http.Get("/api/trend", api([this](const auto& req, auto& res) { send_json(res, 200, service.trend(language_of(req))); }));
    // The process values the trend follows: {"names": [NAME ...]}.
    http.Post("/api/trend", api([this](const auto& req, auto& res) {
      auto body = body_object(req);
      send_json(res, 200, service.follow(names_of(body), language_of(req, &body)));
    }));
    // A data-set file in the page, without the device: {"file": TEXT} opened, or edited with
    // {"changes": [{"name", "value"}]} as `ddhost set` edits a file.
    auto file_of = [](const nlohmann::json& body) {
      const auto text = string_member(body, "file");
      check_nesting(text);
      return text;
    };
    http.Post("/api/file/open", api([this, file_of](const auto& req, auto& res) {
      auto body = body_object(req);
      send_json(res, 200, service.open_file(file_of(body), language_of(req, &body)));
    }));
    http.Post("/api/file/set", api([this, file_of, changes_of](const auto& req, auto& res) {
      auto body = body_object(req);
      send_json(res, 200, service.edit_file(file_of(body), changes_of(body), language_of(req, &body)));
    }));
    // The parameter sheet as a PDF, as `ddhost sheet --format pdf` prints it.
    http.Get("/api/sheet.pdf", api([this](const auto& req, auto& res) {
      auto [pdf, name] = service.sheet_pdf(language_of(req));
      res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
      res.set_header("Cache-Control", "no-store");
      res.set_content(pdf, "application/pdf");
    }));
    http.Get("/api/upload", api([this](const auto&, auto& res) {
      auto [text, name] = service.upload();
      res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
      res.set_header("Cache-Control", "no-store");
      res.set_content(text, "application/json; charset=utf-8");
    }));
    http.Post("/api/download", api([this](const auto& req, auto& res) {
      check_nesting(req.body);
      send_json(res, 200, service.download(req.body, language_of(req)));
    }));
    http.Post("/api/diff", api([this](const auto& req, auto& res) {
      check_nesting(req.body);
      send_json(res, 200, service.diff(req.body, language_of(req)));
    }));
    http.Get("/api/history", api([this](const auto& req, auto& res) {
      auto param = [&](const char* name) {
        return req.has_param(name) ? std::optional<std::string>(req.get_param_value(name)) : std::nullopt;
      };
      send_json(res, 200, service.history(param("since"), param("until")));
    }));
    http.Get("/api/run", api([this](const auto&, auto& res) { send_json(res, 200, service.run_state()); }));
    http.Post("/api/run", api([this](const auto& req, auto& res) {
      auto body = body_object(req);
      send_json(res, 200, service.start_run(string_member(body, "method"), language_of(req, &body)));
    }));
    http.Post("/api/run/answer", api([this](const auto& req, auto& res) {
      auto body = body_object(req);
      auto id = body.find("id");
      if (id == body.end() || !id->is_number_integer()) throw ApiError(400, "\"id\" must be the question's number");
      const auto answer = string_member(body, "answer");
      if (answer != "ok" && answer != "cancel") throw ApiError(400, "\"answer\" must be \"ok\" or \"cancel\"");
      if (!service.answer(id->template get<int>(), answer == "cancel"))
        throw ApiError(409, "no question waits under that number");
      send_json(res, 200, {{"answered", answer}});
    }));
    http.Post("/api/run/abort", api([this](const auto&, auto& res) {
      if (!service.abort()) throw ApiError(409, "no method is running");
      send_json(res, 200, {{"abort", true}});
    }));
    http.Get("/api/events", api([this](const auto&, auto& res) { events(res); }));
  }

  void events(httplib::Response& res) {
    auto stream = std::make_shared<Stream>();
    {
      std::lock_guard g(streams_mutex);
      if (streams.size() >= options.most_streams) {
        // Refused and closed at once, counted.
        t_close_after = true;
        log.line("ddhost serve: an event stream refused: " + std::to_string(streams.size()) + " open, the most (" +
                 std::to_string(++refused_streams) + " refused so far)");
        throw ApiError(503, "too many pages are open on this server; close one");
      }
      streams.push_back(stream);
    }
    stream->queue.push_back(": live events of ddhost serve\nretry: 2000\n\n");
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, stream](std::size_t, httplib::DataSink& sink) {
          std::unique_lock g(stream->m);
          stream->cv.wait_for(g, std::chrono::seconds(15), [&] { return stream->closed || !stream->queue.empty(); });
          if (stream->closed || stopping) return false;
          if (stream->queue.empty()) stream->queue.push_back(": still here\n\n");  // keeps the connection alive
          while (!stream->queue.empty()) {
            auto text = std::move(stream->queue.front());
            stream->queue.pop_front();
            if (!sink.write(text.data(), text.size())) return false;
          }
          return true;
        },
        [this, stream](bool) {
          std::lock_guard g(streams_mutex);
          streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end());
        });
  }
};

Server::Server(Service& service, ServerOptions options) : impl_(std::make_unique<Impl>(service, std::move(options))) {}

Server::~Server() {
  stop();
  impl_->service.publish = nullptr;
}

int Server::bind() {
  auto& i = *impl_;
  const auto host = i.options.host == "[::1]" ? std::string("::1") : i.options.host;
  i.port = i.front.bind(host, i.options.port);
  i.http.serving(i.front.listening_socket());
  return i.port;
}

void Server::run() { impl_->front.run(); }

void Server::stop() {
  impl_->stopping = true;
  impl_->close_streams();
  impl_->http.serving(-1);
  impl_->front.stop();
}

std::string Server::url() const {
  const auto& h = impl_->options.host;
  std::string shown = h == "0.0.0.0" || h == "::" ? "127.0.0.1" : h;
  if (shown.find(':') != std::string::npos && shown.front() != '[') shown = "[" + shown + "]";
  return "http://" + shown + ":" + std::to_string(impl_->port) + "/?token=" + impl_->options.token;
}

const std::string& Server::token() const { return impl_->options.token; }

}  // namespace ddhost::serve
