/*
 * Serves one device to the page: a Session and its DeviceSession behind the timed mutex device_,
 * which every request takes through take_device and which a method run holds from start to end.
 * Each API method checks its input bounds before taking the device, answers with a JSON document,
 * and turns every failure into an ApiError carrying an HTTP status and an exit status. A poll
 * thread samples the followed trend values and the status and publishes them. Method runs get a
 * thread of their own and exchange questions, answers and aborts with the page under run_mutex_.
 * Trend state sits under trend_mutex_, and the current connection and its where_ text under
 * current_mutex_.
 */
#include "serve/service.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>

#include "usage.hpp"
#include "access.hpp"
#include "dataset/commands.hpp"
#include "dataset/offline_edit.hpp"
#include "print/pdf.hpp"
#include "dataset/data_set.hpp"
#include "dataset/recovery_plan.hpp"
#include "dataset/transfer.hpp"
#include "links/factory.hpp"
#include "menu_tree.hpp"
#include "online.hpp"
#include "platform/errors.hpp"
#include "refhost/describe.hpp"
#include "refhost/device_profile.hpp"
#include "refhost/language.hpp"
#include "device_session.hpp"
#include "device_values.hpp"
#include "documents.hpp"
#include "status_view.hpp"
#include "procedure.hpp"
#include "run_view.hpp"
#include "session.hpp"
#include "variable_view.hpp"
#include "history/store.hpp"
#include "history_view.hpp"
#include "scan.hpp"

namespace ddhost::serve {

namespace {

using nlohmann::json;

// The only codes known_language accepts; the comparison is exact, so "EN" or "en-GB" is not known.
constexpr std::array<const char*, 6> kLanguages = {"en", "de", "fr", "es", "it", "nl"};
// poll_once drops points older than this behind the newest, and trend reports it as spanSeconds
// (600).
constexpr std::chrono::minutes kTrendSpan{10};
// Each value followed is read every poll period: a slow link reads a few in a second.
constexpr std::size_t kMostFollowed = 8;
// A page names at most this many variables in one read (a menu group has some tens).
constexpr std::size_t kMostNames = 400;

// Keeps only ASCII letters, digits, '-' and '_' for a download's file name: "PT 101/A" gives
// "PT101A", and a text of only other characters gives an empty part.
std::string safe_file_part(const std::string& text) {
  std::string out;
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') out += c;
  return out;
}


// The link the server talks over: --link's URL, or the simulated device (its state file, if any).
std::string link_text(const ServiceOptions& o) {
  // Without --link the simulated device is named "sim:" followed by the state file, or by nothing
  // when there is none.
  if (o.link) return *o.link;
  return "sim:" + o.device_file.value_or("");
}

// A failure of a request as the page is answered: the HTTP status of its kind and its message.
[[noreturn]] void refuse(const std::exception& e, const std::string& prefix = "") {
  // failure_of gives the exception's kind and message; http_status turns the kind into the HTTP
  // code, and the kind itself is kept in the ApiError as well.
  const auto f = failure_of(e);
  throw ApiError(http_status(f.status), prefix + f.message, f.status);
}

// A document of the device session inside an answer of the server's own.
json to_nlohmann(const refhost::Json& document) { return json::parse(document.dump(0)); }

// The label in the asked language, or the variable's own name when it has no label.
std::string label_of(Session& s, const std::string& name, const std::string& language) {
  auto var = s.host.compute_variable(name);
  return var->label_ ? refhost::pick_language(*var->label_, language) : name;
}

}  // namespace

bool Service::known_language(const std::string& language) {
  return std::find(kLanguages.begin(), kLanguages.end(), language) != kLanguages.end();
}

// Opens the device the options name at construction, so a failure to open it is thrown from the
// constructor and no Service exists.
Service::Service(ServiceOptions options)
    : options_(std::move(options)), recent_(options_.recent_file), trend_names_(DeviceSession::default_trend()) {
  Connection first{link_text(options_), std::nullopt, options_.addressing.tag};
  // An address of 0 in the options counts as none given, so the connection keeps no address.
  if (options_.addressing.address != 0) first.address = options_.addressing.address;
  serve(open_device(first), first);
}

// Every step can throw; on a throw the half-built session and device session in d are destroyed,
// and the device served before is left as it was.
Service::Served Service::open_device(const Connection& c) {
  Served d;
  d.session = std::make_unique<Session>(options_.library);
  d.session->host.recorder().recording = false;  // a long-lived host keeps no trace
  d.session->host.recorder().clear();
  // As every online command opens it: a simulated device's state file locked, the records of
  // interrupted downloads to the device offered.
  d.device = std::make_unique<DeviceSession>(
      *d.session, DeviceOptions{.url = c.link, .addressing = Addressing{c.address.value_or(0), c.tag}});
  // The device's values, so that the component describes the device as it is.
  dataset::read_identity(d.device->online(), *d.session);
  read_device_values(*d.session, d.device->online());
  return d;
}

// The old device session goes first, while the session it was opened on still exists, and only
// then is the old session replaced. The available trend values are described in English here;
// trend() later describes them again in the page's language.
void Service::serve(Served d, const Connection& c) {
  device_session_.reset();
  session_ = std::move(d.session);
  device_session_ = std::move(d.device);
  json available = json::array();
  for (const auto& v : device_session_->trend_variables("en"))
    available.push_back({{"name", v.name}, {"label", v.label}, {"unit", v.unit}});
  {
    std::lock_guard g(trend_mutex_);
    trend_available_ = std::move(available);
  }
  // current_ and where_ change together under one lock, so connection() never shows a link beside
  // another link's where text.
  std::lock_guard g(current_mutex_);
  current_ = c;
  where_ = device_session_->online().where();
}

// The simulated device's state file this server was started with: --device-file, else the path of
// a sim: --link. Every link the page names is given to page_link together with it.
std::optional<std::string> Service::own_state_file() const {
  if (options_.device_file) return options_.device_file;
  if (options_.link) {
    const auto url = links::parse_url(*options_.link);
    if (url.scheme == links::LinkUrl::Scheme::Sim && !url.path.empty()) return url.path;
  }
  return std::nullopt;
}

// The recent list is read before current_mutex_ is taken. A failure to read it is reported as
// recentTrouble, not as an error of the request.
json Service::connection() {
  std::string trouble;
  json recent = json::array();
  for (const auto& c : recent_.list(&trouble)) recent.push_back(connection_json(c));
  // Not the device's lock: a method run holds that for as long as it runs.
  std::lock_guard lock(current_mutex_);
  json shown = connection_json(current_);
  shown["link"] = history::without_secrets(current_.link);
  // connected is true exactly when the served device gave a where text; connect clears that text
  // when no device can be served.
  json doc = {{"document", "connection"}, {"current", shown}, {"connected", !where_.empty()}, {"recent", recent}};
  if (!where_.empty()) doc["where"] = where_;
  if (!trouble.empty()) doc["recentTrouble"] = trouble;
  return doc;
}

namespace {
// Whether two links reach the same thing. Simulated devices match on equal path text, or, for two
// non-empty paths, on the same canonical path or the same file. Serial ports match only as the
// same existing file. HART-IP links match on host, port and UDP flag as written.
bool same_link(const links::LinkUrl& a, const links::LinkUrl& b) {
  if (a.scheme != b.scheme) return false;
  std::error_code ec;
  switch (a.scheme) {
    case links::LinkUrl::Scheme::Sim:
      return a.path == b.path || (!a.path.empty() && !b.path.empty() &&
                                  (std::filesystem::weakly_canonical(a.path, ec) == std::filesystem::weakly_canonical(b.path, ec) ||
                                   std::filesystem::equivalent(a.path, b.path, ec)));
    case links::LinkUrl::Scheme::Serial: return std::filesystem::equivalent(a.path, b.path, ec);
    case links::LinkUrl::Scheme::HartIp: return a.host == b.host && a.port == b.port && a.udp == b.udp;
  }
  // Reached only for a scheme the switch does not list.
  return false;
}

}  // namespace

// Switches the served device. need_device is false, so a page can connect when no device is served
// at all.
refhost::Json Service::connect(const Connection& c, const std::string& language) {
  page_link(c.link, own_state_file());
  // A polling address outside 0 to 63 is refused before the device is touched.
  if (c.address && (*c.address < 0 || *c.address > 63)) throw ApiError(400, "the polling address is a number from 0 to 63");
  if (c.tag.size() > 32) throw ApiError(400, "a tag has at most 32 characters");
  auto lock = take_device(false);
  const auto before = current_;
  auto refused = [&](const std::exception& e, const std::string& after) {
    const auto f = failure_of(e);
    throw ApiError(http_status(f.status), history::without_secrets(c.link) + " cannot be served: " + f.message + after, f.status);
  };
  // A serial port or a simulated device's state file is the served device's until it is given
  // up; any other link is opened beside it, so that the device served stays when it fails.
  const auto url = links::parse_url(c.link);
  // A new device is opened beside the served one when none is served, when the link is HART-IP, or
  // when the link reaches something other than the current link. serve runs only after open_device
  // has succeeded, so on a failure the old device is still served.
  if (!device_session_ || url.scheme == links::LinkUrl::Scheme::HartIp || !same_link(url, links::parse_url(before.link))) {
    try {
      serve(open_device(c), c);
    } catch (const std::exception& e) {
      // The message says the old device is still served only when there is one.
      refused(e, device_session_ ? "; the device served before still is" : "");
    }
  } else {
    // The same port or state file cannot be opened twice, so the served device is given up first.
    // On a failure the old connection is opened again.
    device_session_.reset();
    try {
      serve(open_device(c), c);
    } catch (const std::exception& e) {
      std::string after;
      try {
        serve(open_device(before), before);
        after = "; the device served before is served again";
      } catch (const std::exception& again) {
        after = "; the device served before cannot be opened again either (" + std::string(again.what()) + "): connect one";
        std::lock_guard g(current_mutex_);
        // Neither device could be opened and device_session_ is null, so where_ is cleared and
        // connection() shows no device connected.
        where_.clear();
      }
      refused(e, after);
    }
  }
  {
    std::lock_guard g(trend_mutex_);
    // The kept points and the unit key belong to the device given up; the followed names stay and
    // are sampled on the new device.
    samples_.clear();
    trend_units_.clear();
  }
  std::string trouble;
  try {
    // A failure to remember the connection does not fail connect; it comes back as recentTrouble
    // in the answer.
    recent_.remember(c);
  } catch (const std::exception& e) {
    trouble = e.what();
  }
  auto doc = answered([&] { return device_session_->identity(language); });
  if (!trouble.empty()) doc.set("recentTrouble", "the connection is not kept among the recent ones: " + trouble);
  if (publish) publish("connection", json{{"link", history::without_secrets(current_.link)}}.dump());
  return doc;
}

refhost::Json Service::scan(const std::string& link) {
  // A scan of the link now served polls through the open device. Any other link gets a throwaway
  // session and Online that neither demands a description of the device nor offers a recovery.
  const auto url = page_link(link, own_state_file());
  auto lock = take_device(false);
  const ScanSettings settings{};
  std::vector<ScanAnswer> answers;
  std::string where;
  try {
    if (device_session_ && same_link(url, links::parse_url(current_.link))) {
      // The link served now: its other addresses polled, the device served found again after.
      answers = ddhost::scan(*session_, device_session_->online(), settings);
      where = device_session_->online().where();
    } else {
      Session s(options_.library);
      OnlineOptions options;
      options.require_described = false;
      options.offer_recovery = false;
      Online online(s, url, options);
      answers = ddhost::scan(s, online, settings);
      where = online.where();
    }
  } catch (const std::exception& e) {
    // Any failure of either path becomes one ApiError that names the link without its secrets.
    refuse(e, "the scan of " + history::without_secrets(link) + " failed: ");
  }
  return scan_document(answers, where, settings.last_address);
}

// The poll thread is stopped first. The flag is set and the wake-up is sent under poll_mutex_, so
// the thread cannot miss it between its check and its wait. Then a run is ended: a waiting
// question is answered as cancelled, or else an abort is raised. Its thread is joined under
// thread_mutex_, so no new run can start meanwhile.
Service::~Service() {
  stopping_ = true;
  {
    std::lock_guard g(poll_mutex_);
    poll_wake_.notify_all();
  }
  if (poll_thread_.joinable()) poll_thread_.join();
  {
    std::lock_guard g(run_mutex_);
    if (question_) answer_ = true;
    else if (running_) abort_ = true;
    run_changed_.notify_all();
  }
  std::lock_guard g(thread_mutex_);
  if (run_thread_.joinable()) run_thread_.join();
}

// Each server thread keeps its own request origin, which take_device writes into the history.
// start_run_with passes a copy to the run thread, whose own origin would be empty.
RequestOrigin& current_request() {
  thread_local RequestOrigin origin;
  return origin;
}

void Service::asked_by(const RequestOrigin& origin) {
  session_->history->request = "page " + origin.route;
  session_->history->client = origin.client;
}

// The times are parsed before the device is taken, so a malformed time costs no wait. Only changes
// of the served device's id are asked for.
nlohmann::json Service::history(const std::optional<std::string>& since, const std::optional<std::string>& until) {
  history::Query q;
  try {
    if (since) q.since = history_time(*since, false);
    if (until) q.until = history_time(*until, true);
  } catch (const UsageError& e) {
    throw ApiError(400, e.what());
  }
  auto lock = take_device();
  if (session_->history->off) throw ApiError(404, "the server keeps no history (--no-history)");
  q.device_id = device_session_->online().master().identify().device_id;
  try {
    return history_json(session_->history->opened()->changes(q));
  } catch (const history::HistoryError& e) {
    // A store that cannot be read answers 503, not a failure of the request.
    throw ApiError(503, std::string("the history cannot be read: ") + e.what(), kExitRefused);
  }
}

// A running method is checked twice: before waiting, so the page gets a 409 at once, and after the
// lock is held, because a run may have started while this waited up to 20 seconds. After that
// wait, a busy device answers 503. When need_device is false and no device is served, the lock is
// returned anyway.
std::unique_lock<std::timed_mutex> Service::take_device(bool need_device) {
  auto busy_running = [&] {
    std::lock_guard g(run_mutex_);
    if (running_) throw ApiError(409, "the device is busy: " + run_method_ + " is running (wait for it or abort it)");
  };
  busy_running();
  std::unique_lock lock(device_, std::chrono::seconds(20));
  if (!lock) throw ApiError(503, "the device is busy with another request; try again");
  busy_running();  // a run that started while this waited has the device
  if (!device_session_) {
    if (need_device) throw ApiError(503, "no device is served: connect one", kExitLink);
    return lock;
  }
  asked_by(current_request());
  return lock;
}

// Names and values are paired by position up to the shorter list, and a value that was not read
// becomes null. Names [a, b] with values [1.5, none] give {"a": 1.5, "b": null}.
json Service::points_json(const Sample& p, const std::vector<std::string>& names) {
  json values = json::object();
  for (std::size_t i = 0; i < names.size() && i < p.values.size(); ++i)
    values[names[i]] = p.values[i] ? json(*p.values[i]) : json(nullptr);
  return {{"t", p.t}, {"values", std::move(values)}};
}

// An unknown name or one that is not a variable answers 404.
void Service::known_variable(const std::string& name) {
  try {
    session_->require(name, host::kind::kVariable);
  } catch (const UsageError& e) {
    throw ApiError(404, e.what());
  }
}

// Every exception of the request, an ApiError included, is mapped again through refuse.
template <class Request>
refhost::Json Service::answered(Request request) {
  try {
    return request();
  } catch (const std::exception& e) {
    refuse(e);
  }
}

refhost::Json Service::identity(const std::string& language) {
  auto lock = take_device();
  return answered([&] { return device_session_->identity(language); });
}

refhost::Json Service::status(const std::string& language) {
  auto lock = take_device();
  return answered([&] { return device_session_->status(language); });
}

refhost::Json Service::menu(const std::string& language) {
  auto lock = take_device();
  return answered([&] { return device_session_->menu("root_menu", language); });
}

// Not wrapped in answered, so an exception here reaches the server as thrown.
refhost::Json Service::methods(const std::string& language) {
  auto lock = take_device();
  return methods_document(*session_, language);
}

// Every name is checked before any is read, so one unknown name answers 404 and nothing is read.
// The status the read sets is not used.
refhost::Json Service::read(const std::vector<std::string>& names, const std::string& language) {
  if (names.size() > kMostNames) throw ApiError(400, "at most " + std::to_string(kMostNames) + " names in one read");
  auto lock = take_device();
  for (const auto& n : names) known_variable(n);
  int status = kExitOk;
  return answered([&] { return device_session_->read(names, language, status); });
}

// A single write is planned and applied like a set of changes. Unlike apply_changes, a nonzero
// status becomes an ApiError with the document's error message, or a general one when the document
// has none.
refhost::Json Service::write(const std::string& name, const std::string& value, const std::string& language) {
  if (value.size() > kLongestValue) throw ApiError(400, "the value is longer than " + std::to_string(kLongestValue) + " characters");
  auto lock = take_device();
  known_variable(name);
  int status = kExitOk;
  const auto doc = answered([&] { return device_session_->apply(device_session_->plan({{name, value}}), language, status); });
  if (status != kExitOk) {
    const auto* error = doc.get("error");
    throw ApiError(http_status(status), error ? *error->get("message")->as_string() : "the write failed", status);
  }
  return doc;
}

namespace {
// Bounds shared by pending changes and file edits. No change answers 400, more than kMostNames
// answers 413, and any value longer than kLongestValue answers 400. Names are not checked here.
std::vector<Assignment> assignments(const std::vector<std::pair<std::string, std::string>>& changes) {
  if (changes.empty()) throw ApiError(400, "\"changes\" names no change");
  if (changes.size() > kMostNames) throw ApiError(413, "at most " + std::to_string(kMostNames) + " changes at once");
  std::vector<Assignment> out;
  for (const auto& [name, value] : changes) {
    if (value.size() > kLongestValue) throw ApiError(400, "the value of " + name + " is longer than " + std::to_string(kLongestValue) + " characters");
    out.push_back({name, value});
  }
  return out;
}
}  // namespace

// Only checks the set against the device; nothing is written.
refhost::Json Service::check_changes(const std::vector<std::pair<std::string, std::string>>& changes, const std::string& language) {
  const auto list = assignments(changes);
  auto lock = take_device();
  for (const auto& c : list) known_variable(c.name);
  return answered([&] { return device_session_->check_changes(list, language); });
}

// The exit status goes back inside the document instead of becoming an error, so the page sees
// which changes were written.
refhost::Json Service::apply_changes(const std::vector<std::pair<std::string, std::string>>& changes, const std::string& language) {
  const auto list = assignments(changes);
  auto lock = take_device();
  for (const auto& c : list) known_variable(c.name);
  int status = kExitOk;
  // The whole set is checked again as one plan: a refusal sends nothing.
  auto doc = answered([&] { return device_session_->apply(device_session_->plan(list), language, status); });
  // A write the device refused stops the set: the document says what was written before it.
  return doc.set("exitStatus", status);
}

// The followed names are copied first, because follow may replace them while this waits for the
// device. The device lock is held only inside the try block, and available is cached with the
// page's labels for the times the device is busy.
json Service::trend(const std::string& language) {
  std::vector<std::string> names;
  {
    std::lock_guard g(trend_mutex_);
    names = trend_names_;
  }
  json available = json::array(), followed = json::array(), units = json::object();
  try {
    auto lock = take_device();
    for (const auto& v : device_session_->trend_variables(language))
      available.push_back({{"name", v.name}, {"label", v.label}, {"unit", v.unit}});
    std::lock_guard g(trend_mutex_);
    trend_available_ = available;
  } catch (const ApiError& e) {
    // A method run (or another request) holds the device: the values as last described, and
    // the points kept, rather than a trend that fails while a procedure runs.
    if (e.status != 409 && e.status != 503) throw;
    std::lock_guard g(trend_mutex_);
    available = trend_available_;
  }
  // In the order followed.
  for (const auto& n : names)
    for (const auto& a : available)
      if (a["name"] == n) {
        followed.push_back(a);
        units[n] = a["unit"];
      }
  std::lock_guard g(trend_mutex_);
  json points = json::array();
  // Points are given only if the names are still the ones copied. If follow replaced them
  // meanwhile, the kept points belong to other values and the answer carries none.
  if (names == trend_names_)
    for (const auto& p : samples_) points.push_back(points_json(p, names));
  return {{"variables", followed}, {"available", available}, {"points", points}, {"units", units},
          {"spanSeconds", std::chrono::seconds(kTrendSpan).count()}};
}

// One to kMostFollowed names, each a process value the trend can follow and none named twice. The
// device lock ends before trend_mutex_ is taken, and the answer is trend() for the new names.
json Service::follow(const std::vector<std::string>& names, const std::string& language) {
  if (names.empty()) throw ApiError(400, "\"names\" names no process value to follow");
  if (names.size() > kMostFollowed)
    throw ApiError(400, "a trend follows at most " + std::to_string(kMostFollowed) + " process values (each is read every period)");
  {
    auto lock = take_device();
    const auto can = device_session_->trend_variables(language);
    for (const auto& n : names) {
      if (std::none_of(can.begin(), can.end(), [&](const auto& v) { return v.name == n; }))
        throw ApiError(404, "\"" + n + "\" is not a process value the trend can follow");
      if (std::count(names.begin(), names.end(), n) > 1) throw ApiError(400, "\"" + n + "\" is named twice");
    }
  }
  {
    std::lock_guard g(trend_mutex_);
    trend_names_ = names;
    samples_.clear();  // the points kept were of other values: a new series
    trend_units_.clear();
  }
  return trend(language);
}

// A second call starts nothing while the thread exists. Each turn polls once and then waits the
// poll period, or less when stopping_ is set.
void Service::start_polling() {
  if (poll_thread_.joinable()) return;
  poll_thread_ = std::thread([this] {
    while (!stopping_) {
      poll_once();
      std::unique_lock g(poll_mutex_);
      poll_wake_.wait_for(g, options_.poll, [&] { return stopping_.load(); });
    }
  });
}

// Never waits for the device: a running method or a request holding it skips this poll. Values and
// status are read in English. When the status read fails, the host's last values stand in for it
// and the event carries linkError.
void Service::poll_once() {
  {
    std::lock_guard g(run_mutex_);
    if (running_) return;  // the run has the device
  }
  std::unique_lock lock(device_, std::try_to_lock);
  if (!lock || !device_session_) return;
  auto& s = *session_;
  std::vector<std::string> names;
  {
    std::lock_guard g(trend_mutex_);
    names = trend_names_;
  }
  const auto sample = device_session_->trend_sample(names, "en");
  Sample p{sample.t, sample.values};
  std::string link_error;
  refhost::Json status;
  try {
    status = device_session_->status("en");
  } catch (const std::exception& e) {
    link_error = e.what();
    status = status_json(s, "en");
  }
  json units = json::object();
  std::string key;
  // The unit key spells out every name with its unit. Names [pv, sv] in bar and % give
  // "pv=bar|sv=%|", so any change of a unit changes the key.
  for (std::size_t i = 0; i < names.size(); ++i) {
    units[names[i]] = sample.units[i];
    key += names[i] + "=" + sample.units[i] + "|";
  }
  // The device is released before the trend lock and the events, so requests do not wait on
  // publishing.
  lock.unlock();
  {
    std::lock_guard g(trend_mutex_);
    // The sample is dropped and nothing is published, neither trend nor status.
    if (names != trend_names_) return;  // the page chose other values meanwhile
    // A unit changed: the values before it are in the old unit, so a new series begins rather
    // than a false step on the new axis.
    if (key != trend_units_) samples_.clear();
    trend_units_ = key;
    samples_.push_back(p);
    // p.t is in milliseconds. With the newest point at t = 700000, points before 100000 are
    // dropped, which keeps ten minutes.
    while (!samples_.empty() && samples_.front().t < p.t - std::chrono::milliseconds(kTrendSpan).count())
      samples_.pop_front();
  }
  if (!publish) return;
  auto event = points_json(p, names);
  event["units"] = units;
  publish("trend", event.dump());
  if (!link_error.empty()) status.set("linkError", link_error);
  publish("status", status.dump(0));
}

// Reads the device's values back into the host after something left other values there. A failure
// is swallowed, because the next request reads what it needs.
void Service::restore_device_values() {
  try {
    read_device_values(*session_, device_session_->online());
  } catch (const std::exception&) {
    // the next request reads what it needs again
  }
}

// The host's events are cleared on success and on failure alike. The file is named by tag, or by
// device id when the tag is empty: tag "TT-12" gives "data-set-TT-12.json".
std::pair<std::string, std::string> Service::upload() {
  auto lock = take_device();
  auto& s = *session_;
  dataset::Progress quiet(nullptr, false);
  try {
    auto set = dataset::upload(s, device_session_->online(), quiet, device_session_->link());
    s.host.events.clear();
    auto name = "data-set-" + safe_file_part(set.device.tag.empty() ? std::to_string(set.device.device_id) : set.device.tag) + ".json";
    return {dataset::to_json(set), name};
  } catch (const std::exception& e) {
    s.host.events.clear();
    refuse(e, "the upload failed: ");
  }
}

// Checks the size, then parses the file and checks it against the component. On a failure the
// device values are read back and 400 says nothing was sent.
json Service::download(const std::string& file_text, const std::string& language) {
  if (file_text.size() > dataset::kLargestFile) throw ApiError(413, "the file is larger than a data set can be");
  auto lock = take_device();
  auto& s = *session_;
  dataset::DataSet set;
  try {
    set = dataset::parse_data_set(file_text, "the file");
    dataset::check_against_component(s, set, "the file");
  } catch (const std::exception& e) {
    restore_device_values();  // the check left the file's values in the host
    throw ApiError(400, std::string(e.what()) + "; nothing was sent");
  }
  // A record of what the device held, kept while the device is open, as the command line's
  // download keeps it: a server killed midway leaves it for `ddhost recover`.
  dataset::DownloadHooks hooks;
  const auto url = links::parse_url(link_text(options_));
  // Recovery uses the addressing the options name when they give a nonzero address or a tag, and
  // otherwise the URL's polling address with no tag. Only when plan_recovery gives a plan is an
  // earlier record refused and a new one kept.
  if (const auto plan = dataset::plan_recovery(device_session_->online(), url, options_.addressing.address != 0 || !options_.addressing.tag.empty() ? options_.addressing : Addressing{url.polling_address, ""}, "the web page", false)) {
    try {
      dataset::refuse_if_recorded(*plan);
    } catch (const OnlineError& e) {
      restore_device_values();
      // A record already kept for this device answers 409 before anything is sent.
      throw ApiError(409, std::string(e.what()) + "; nothing was sent");
    }
    hooks = dataset::keep_recovery(*plan);
  }
  dataset::Progress quiet(nullptr, false);
  dataset::DownloadReport report;
  try {
    report = dataset::download(s, device_session_->online(), set, quiet, hooks);
  } catch (const std::exception& e) {
    s.host.events.clear();
    restore_device_values();
    refuse(e, "the download failed: ");
  }
  s.host.events.clear();
  json written = json::array(), not_written = json::array();
  // The written values are shown as text before restore_device_values puts the device's values
  // back into the host.
  for (const auto& n : report.written) written.push_back({{"name", n}, {"value", value_text(s, n, language)}});
  for (const auto& [n, why] : report.not_written) not_written.push_back({{"name", n}, {"why", why}});
  restore_device_values();
  return {{"written", written}, {"notWritten", not_written}, {"refusal", report.refusal}, {"note", report.note}};
}

// Compares a file with the device. A file that does not parse or fit the component answers 400
// before the device is read.
json Service::diff(const std::string& file_text, const std::string& language) {
  if (file_text.size() > dataset::kLargestFile) throw ApiError(413, "the file is larger than a data set can be");
  auto lock = take_device();
  auto& s = *session_;
  dataset::DataSet file;
  try {
    file = dataset::parse_data_set(file_text, "the file");
    dataset::check_against_component(s, file, "the file");
  } catch (const std::exception& e) {
    restore_device_values();
    throw ApiError(400, e.what());
  }
  dataset::Progress quiet(nullptr, false);
  try {
    auto device = dataset::upload(s, device_session_->online(), quiet, device_session_->link());
    s.host.events.clear();
    json rows = json::array();
    // The device last: the host holds its values afterwards.
    for (const auto& d : dataset::compare(s, file, device, false, language))
      rows.push_back({{"name", d.name}, {"label", d.label}, {"file", d.left}, {"device", d.right}});
    return {{"rows", rows}};
  } catch (const std::exception& e) {
    s.host.events.clear();
    restore_device_values();
    refuse(e, "the comparison failed: ");
  }
}

// Needs no device and does not take its lock. A fresh session with history off shows the file; an
// ApiError passes through unchanged, and any other failure answers 400.
json Service::open_file(const std::string& file_text, const std::string& language) {
  if (file_text.size() > dataset::kLargestFile) throw ApiError(413, "the file is larger than a data set can be");
  // A session of its own, as `ddhost set` has: the device's session keeps the device's values.
  Session s(options_.library);
  s.history->off = true;
  try {
    auto set = dataset::parse_data_set(file_text, "the file");
    dataset::check_against_component(s, set, "the file");
    return to_nlohmann(dataset::data_set_document(s, set, language));
  } catch (const ApiError&) {
    throw;
  } catch (const std::exception& e) {
    throw ApiError(400, e.what());
  }
}

// Edits a file's values in a session of its own, away from the device. An unparsable file answers
// 400, an unknown name 404, and any other refused edit 422.
json Service::edit_file(const std::string& file_text, const std::vector<std::pair<std::string, std::string>>& changes,
                        const std::string& language) {
  if (file_text.size() > dataset::kLargestFile) throw ApiError(413, "the file is larger than a data set can be");
  assignments(changes);  // the same bounds as pending changes
  Session s(options_.library);
  s.history->off = true;
  dataset::DataSet set;
  try {
    set = dataset::parse_data_set(file_text, "the file");
  } catch (const std::exception& e) {
    throw ApiError(400, e.what());
  }
  // Each value as a person reads it under the file's values, before the edit: a unit the edit
  // changes (the distance unit's) is not put on the values before it.
  std::map<std::string, std::string> before;
  std::vector<dataset::Change> edits;
  try {
    dataset::check_against_component(s, set, "the file");
    // All the file's values are set before any is shown as text, since one value's text can depend
    // on another's.
    for (const auto& [n, v] : set.values) s.host.set_value(n, v);
    for (const auto& [n, v] : set.values) before[n] = value_text(s, n, language);
    edits = dataset::edit_checked(s, set, changes, "the file");
  } catch (const UsageError& e) {
    throw ApiError(404, e.what());
  } catch (const std::exception& e) {
    throw ApiError(422, e.what());
  }
  // A value access::holds_code names is shown as "(not shown)", in both its old and its new form.
  auto shown = [&](const std::string& name, const std::string& text) {
    return access::holds_code(name) ? std::string("(not shown)") : text;
  };
  json out = json::array();
  for (const auto& c : edits) {
    json change = {{"name", c.name}, {"label", label_of(s, c.name, language)}, {"from", shown(c.name, before[c.name])},
                   {"to", shown(c.name, value_text(s, c.name, language))}};
    if (const auto why = dataset::not_downloaded_because(s, c.name); !why.empty()) change["note"] = why;
    out.push_back(std::move(change));
  }
  return {{"file", dataset::to_json(set)}, {"changes", out}, {"dataSet", to_nlohmann(dataset::data_set_document(s, set, language))}};
}

// The device lock covers only the upload, so printing does not hold up other requests. A print
// failure answers 503.
std::pair<std::string, std::string> Service::sheet_pdf(const std::string& language) {
  dataset::DataSet set;
  {
    auto lock = take_device();
    auto& s = *session_;
    dataset::Progress quiet(nullptr, false);
    try {
      set = dataset::upload(s, device_session_->online(), quiet, device_session_->link());
      s.host.events.clear();
    } catch (const std::exception& e) {
      s.host.events.clear();
      refuse(e, "the upload failed: ");
    }
  }
  // Printed without the device: Chromium takes seconds.
  try {
    auto pdf = dataset::sheet_pdf(options_.library, set, language);
    return {std::move(pdf), "sheet-" + safe_file_part(set.device.tag.empty() ? std::to_string(set.device.device_id) : set.device.tag) + ".pdf"};
  } catch (const print::PrintError& e) {
    throw ApiError(503, std::string("the sheet was not printed: ") + e.what(), kExitRefused);
  }
}

json Service::start_run(const std::string& method, const std::string& language) { return start_run_with(method, language, {}); }

refhost::Json Service::table(const std::string& language) {
  auto lock = take_device();
  return answered([&] { return device_session_->table(language); });
}

refhost::Json Service::check_table(const std::vector<std::pair<std::string, std::string>>& rows) {
  auto lock = take_device();
  return answered([&] { return device_session_->check_table(rows); });
}

// The rows are checked and turned into values under the device lock. That lock ends before
// start_run_with takes it again, and the values go to the run as its preset. A refused check
// answers 422 with the first problem's reason.
json Service::write_table(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& language) {
  std::vector<std::pair<std::string, platform::Variant>> values;
  {
    auto lock = take_device();
    const auto check = answered([&] { return device_session_->check_table(rows, &values); });
    if (!check.get("ok")->as_bool().value_or(false)) {
      const auto* first = check.get("problems")->as_array();
      throw ApiError(422, "the table was not sent: " +
                              (first && !first->empty() ? *(*first)[0].get("reason")->as_string() : std::string("a row is refused")),
                     kExitRefused);
    }
  }
  return start_run_with(std::string(refhost::profile::kWriteTable), language, std::move(values));
}

// The order matters. The method is checked under the device lock; running_ is set before the lock
// is released on return, so that every later take_device and poll sees the run. thread_mutex_
// keeps the destructor from joining while a thread is replaced.
json Service::start_run_with(const std::string& method, const std::string& language,
                             std::vector<std::pair<std::string, platform::Variant>> preset) {
  // The device is held until the run is on record as running: no request switches it between.
  auto lock = take_device();
  try {
    session_->require(method, host::kind::kMethod);
  } catch (const UsageError& e) {
    throw ApiError(404, e.what());
  }
  std::lock_guard t(thread_mutex_);
  {
    std::lock_guard g(run_mutex_);
    if (running_) throw ApiError(409, "the device is busy: " + run_method_ + " is running (wait for it or abort it)");
    running_ = true;
    run_method_ = method;
    question_.reset();
    answer_.reset();
    abort_ = false;
  }
  // The last run has already cleared running_, but it may still be publishing run-end; joining
  // waits for it to end.
  if (run_thread_.joinable()) run_thread_.join();  // the last run, ended
  run_thread_ = std::thread(&Service::run_body, this, method, language, std::move(preset), current_request());
  return {{"started", method}};
}

// Takes the device without a time limit; start_run_with releases it when it returns. The device's
// values are read first, then the preset overrides them.
void Service::run_body(std::string method, std::string language, std::vector<std::pair<std::string, platform::Variant>> preset,
                       RequestOrigin origin) {
  (void)language;
  std::unique_lock lock(device_);
  asked_by(origin);
  auto& s = *session_;
  refhost::Json end;
  try {
    read_device_values(s, device_session_->online());
    // What the page prepared for the run (a table to write) stands in for the device's values.
    for (const auto& [name, value] : preset) s.host.set_value(name, value);
    RunView view(s, method, run_link_name(device_session_->link()), false);
    ProcedureCalls calls;
    calls.on_event = [&](const refhost::RunEvent& e) {
      if (publish) publish("run", view.event_json(e).dump(0));
    };
    // The question is published with run_mutex_ unlocked, then awaited up to question_wait. The
    // result is true to cancel. answer_ holds the page's choice, and no answer or a stop counts as
    // cancel.
    calls.ask = [&](std::string_view prompt) {
      std::unique_lock g(run_mutex_);
      const int id = ++question_id_;
      question_ = std::string(prompt);
      answer_.reset();
      g.unlock();
      if (publish) publish("question", json{{"id", id}, {"text", std::string(prompt)}, {"method", method}}.dump());
      g.lock();
      run_changed_.wait_for(g, options_.question_wait, [&] { return answer_.has_value() || stopping_.load(); });
      const bool cancel = answer_.value_or(true);  // unanswered: cancelled
      question_.reset();
      answer_.reset();
      return cancel;
    };
    // Gives a raised abort once and clears it, so the abort is taken one time.
    calls.raise_abort = [this](int) { return abort_.exchange(false); };
    end = run_procedure(s, method, run_link_name(device_session_->link()), calls).document;
  } catch (const std::exception& e) {
    // Any failure of the run ends it with a document carrying the method and the error text, never
    // an exception out of the thread.
    end = refhost::Json::object().set("method", method).set("error", std::string(e.what()));
  }
  s.host.events.clear();
  // The device is released before running_ is cleared. A request that gets the device in between
  // still meets running_ and answers 409.
  lock.unlock();
  {
    std::lock_guard g(run_mutex_);
    running_ = false;
    question_.reset();
    abort_ = false;
  }
  if (publish) publish("run-end", end.dump(0));  // one line: an event's data ends at a line break
}

// Only the question now asked, matched by its id, takes an answer; a stale id gives false and
// changes nothing.
bool Service::answer(int question, bool cancel) {
  std::lock_guard g(run_mutex_);
  if (!question_ || question != question_id_) return false;
  answer_ = cancel;
  run_changed_.notify_all();
  return true;
}

// False when nothing runs. A waiting question is answered as cancelled, since the abort flag is
// only read between the method's steps.
bool Service::abort() {
  std::lock_guard g(run_mutex_);
  if (!running_) return false;
  if (question_) {
    answer_ = true;  // a waiting question is cancelled, which aborts the method
    run_changed_.notify_all();
  } else {
    abort_ = true;
  }
  return true;
}

// The run's state for a page that opens while a method runs: the method, and any question waiting
// with its id.
json Service::run_state() {
  std::lock_guard g(run_mutex_);
  json q = nullptr;
  if (question_) q = {{"id", question_id_}, {"text", *question_}};
  return {{"running", running_}, {"method", running_ ? json(run_method_) : json(nullptr)}, {"question", q}};
}

}  // namespace ddhost::serve
