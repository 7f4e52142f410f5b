#include "serve/service.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "usage.hpp"
#include "dataset/commands.hpp"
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
#include "run.hpp"
#include "run_view.hpp"
#include "session.hpp"
#include "variable_view.hpp"

namespace ddhost::serve {

namespace {

using nlohmann::json;

constexpr std::array<const char*, 6> kLanguages = {"en", "de", "fr", "es", "it", "nl"};
constexpr std::array<const char*, 7> kStatusVariables = {
    "device_status",          "xmtr_specific_status_0", "xmtr_specific_status_1", "xmtr_specific_status_2",
    "xmtr_specific_status_3", "xmtr_specific_status_4", "xmtr_specific_status_5"};
// Read again with every identity and trend sample: the status, and the access code in force.
constexpr std::array<std::string_view, 2> kPolled = {"xmtr_specific_status_0", refhost::profile::kUnlockVariable};
// The measured values of the trend.
constexpr const char* kLevel = "parMeasuredLevel";
constexpr const char* kDistance = "parMeasuredDistance";
constexpr const char* kCurrent = "parCurrentOutput";
constexpr std::chrono::minutes kTrendSpan{10};
// A page names at most this many variables in one read (a menu group has some tens).
constexpr std::size_t kMostNames = 400;

// Raises the abort request at the next exchange once asked to, as --abort-at does at the N-th.
class AbortFlagLink final : public refhost::DeviceLink {
 public:
  AbortFlagLink(std::unique_ptr<refhost::DeviceLink> inner, std::atomic<bool>& flag)
      : inner_(std::move(inner)), flag_(flag) {}
  refhost::Answer exchange(const refhost::Exchange& e) override {
    auto a = inner_->exchange(e);
    if (flag_.exchange(false)) a.abort = true;
    return a;
  }
  std::unique_ptr<refhost::DeviceLink> release() { return std::move(inner_); }

 private:
  std::unique_ptr<refhost::DeviceLink> inner_;
  std::atomic<bool>& flag_;
};

json variant_json(const platform::Variant& v) {
  if (v.empty()) return nullptr;
  if (v.is_numeric()) return v.to_double();
  return v.to_text();
}

// How serious a set status bit is, for the colour it is shown in. The device status bits by
// their meaning; the transmitter's own bits by their status classes (10: an alarm of the
// device, 9: a process alarm, 7 and 8: warnings).
std::string severity(const std::string& variable, std::int64_t mask, const std::vector<std::int32_t>& classes) {
  if (variable == "device_status") {
    if (mask == 0x80) return "error";
    if (mask == 0x20 || mask == 0x40) return "info";
    return "warning";
  }
  auto has = [&](std::int32_t c) { return std::find(classes.begin(), classes.end(), c) != classes.end(); };
  if (has(10) || has(9)) return "error";
  if (has(7) || has(8)) return "warning";
  return "info";
}

std::string safe_file_part(const std::string& text) {
  std::string out;
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') out += c;
  return out;
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The link the server talks over: --link's URL, or the simulated device (its state file, if any).
links::LinkUrl link_url(const ServiceOptions& o) {
  if (o.link) return links::parse_url(*o.link);
  const std::string path = o.device_file.value_or("");
  return links::LinkUrl{.scheme = links::LinkUrl::Scheme::Sim, .text = "sim:" + path, .path = path};
}

}  // namespace

bool Service::known_language(const std::string& language) {
  return std::find(kLanguages.begin(), kLanguages.end(), language) != kLanguages.end();
}

Service::Service(ServiceOptions options) : options_(std::move(options)) {
  session_ = std::make_unique<Session>(options_.library);
  session_->host.recorder().recording = false;  // a long-lived host keeps no trace
  session_->host.recorder().clear();
  if (options_.link) {
    // As every online command opens it: a simulated device's state file locked, the records of
    // interrupted downloads to the device offered.
    const auto url = links::parse_url(*options_.link);
    online_ = std::make_unique<Online>(*session_, url, OnlineOptions{});
    link_name_ = url.text;
  } else {
    online_ = std::make_unique<Online>(*session_, options_.device_file, false);
    link_name_ = options_.device_file ? "simulated transmitter (" + *options_.device_file + ")"
                                      : std::string("simulated transmitter (factory state)");
  }
  // The device's values, so that the component describes the device as it is.
  dataset::read_identity(*online_, *session_);
  read_device_values(*session_, *online_);
}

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

std::unique_lock<std::timed_mutex> Service::take_device() {
  auto busy_running = [&] {
    std::lock_guard g(run_mutex_);
    if (running_) throw ApiError(409, "the device is busy: " + run_method_ + " is running (wait for it or abort it)");
  };
  busy_running();
  std::unique_lock lock(device_, std::chrono::seconds(20));
  if (!lock) throw ApiError(503, "the device is busy with another request; try again");
  return lock;
}

json Service::variable_json(const std::string& name, const std::string& language) {
  auto& s = *session_;
  const auto f = variable_facts(s, name, language);
  json choices = json::array(), bits = json::array();
  for (const auto& c : f.choices) choices.push_back({{"value", c.value}, {"text", c.text}});
  for (const auto& b : f.bits)
    bits.push_back({{"mask", b.mask}, {"text", b.text}, {"set", b.set}, {"severity", severity(name, b.mask, b.classes)}});
  json range = nullptr;
  if (f.has_range) range = {{"min", f.min ? json(*f.min) : json(nullptr)}, {"max", f.max ? json(*f.max) : json(nullptr)}};
  return {{"name", name},
          {"label", f.label},
          {"help", f.help},
          {"type", f.type_code},
          {"value", variant_json(f.value)},
          {"display", value_text(s, name, language)},
          {"shown", f.shown},
          {"unit", f.unit},
          {"unitSource", f.unit_source},
          {"range", range},
          {"writable", f.writable},
          {"access", f.access},
          {"valid", f.valid},
          {"choices", choices},
          {"bits", bits},
          {"readable", online_->readable(name)}};
}

json Service::access_json() {
  auto& s = *session_;
  const auto codes = simulator_access_codes(s.component.path());
  const auto v = s.host.value(refhost::profile::kUnlockVariable);
  const auto code = v.empty() || !v.is_numeric() ? 0 : static_cast<std::int64_t>(v.to_double());
  std::string level = "none";
  if (code == codes.user_code) level = "user";
  if (code == codes.service_code) level = "service";
  if (code == codes.diagnostic_code) level = "diagnostic";
  if (code == codes.service_menu_code) level = "serviceMenu";
  if (code == codes.factory_code) level = "factory";
  if (code == codes.device_service_code) level = "deviceService";
  return {{"code", code}, {"level", level}, {"variable", refhost::profile::kUnlockVariable}};
}

json Service::status_json(const std::string& language) {
  auto& s = *session_;
  json values = json::object();
  for (const auto* v : kStatusVariables) values[v] = variant_json(s.host.value(v));
  json out = {{"values", values}, {"access", access_json()}};
  if (!language.empty()) {
    json catalog = json::array();
    for (const auto* v : kStatusVariables) {
      auto f = variable_facts(s, v, language);
      json bits = json::array();
      for (const auto& b : f.bits)
        bits.push_back({{"mask", b.mask}, {"text", b.text}, {"severity", severity(v, b.mask, b.classes)}});
      catalog.push_back({{"name", v}, {"label", f.label}, {"bits", bits}});
    }
    out["catalog"] = catalog;
  }
  return out;
}

json Service::units_json(const std::string& language) {
  auto& s = *session_;
  return {{"level", unit_text(s, kLevel, language)},
          {"distance", unit_text(s, kDistance, language)},
          {"current", unit_text(s, kCurrent, language)}};
}

json Service::identity(const std::string& language) {
  auto lock = take_device();
  auto& s = *session_;
  const auto id = dataset::read_identity(*online_, s);
  for (const std::string_view polled : kPolled)
    if (const std::string name(polled); online_->readable(name)) online_->read(name);
  auto& ki = *s.component.kernel_information;
  return {{"device", ki.DeviceName()},
          {"manufacturer", ki.ManufacturerName()},
          {"tag", id.tag},
          {"deviceId", id.device_id},
          {"deviceType", id.device_type},
          {"manufacturerId", id.manufacturer_id},
          {"revisions",
           {{"universal", id.universal_revision},
            {"device", id.transmitter_revision},
            {"software", id.software_revision},
            {"hardware", id.hardware_revision}}},
          {"link", link_name_},
          {"status", status_json(language)},
          {"units", units_json(language)}};
}

json Service::menu(const std::string& language) {
  auto lock = take_device();
  auto& s = *session_;
  // The menus follow the unlock code the device holds now.
  if (const std::string unlock(refhost::profile::kUnlockVariable); online_->readable(unlock)) online_->read(unlock);
  std::function<json(const MenuNode&)> to_json = [&](const MenuNode& n) {
    static const char* kinds[] = {"menu", "method", "variable", "other"};
    json entries = json::array();
    for (const auto& e : n.entries) entries.push_back(to_json(e));
    return json{{"kind", kinds[static_cast<int>(n.kind)]},
                {"name", n.name},
                {"label", n.label},
                {"readOnly", n.read_only},
                {"repeated", n.repeated},
                {"entries", entries}};
  };
  return {{"root", to_json(menu_tree(s, "root_menu", language))}, {"access", access_json()}};
}

json Service::methods(const std::string& language) {
  auto lock = take_device();
  auto& s = *session_;
  // Every menu of the description, not only those under root_menu (the diagnosis and the
  // linearisation menus hang from the host's standard entries).
  std::set<std::string> in_menus;
  for (const auto& item : s.host.items().all()) {
    if (item->kind() != host::kind::kMenu) continue;
    auto m = s.host.compute_menu(item->name());
    auto list = std::dynamic_pointer_cast<refhost::RefMenuItemList>(m->items_);
    for (const auto& entry : list ? list->items_ : std::vector<host::Ptr<host::IDDMenuItem>>{})
      if (auto e = std::dynamic_pointer_cast<refhost::RefMenuItem>(entry); e && e->ref_ && refhost::ref_kind(e->ref_) == host::kind::kMethod)
        in_menus.insert(refhost::ref_name_of(e->ref_));
  }
  json out = json::array();
  for (const auto& item : s.host.items().all()) {
    if (item->kind() != host::kind::kMethod) continue;
    const auto name = item->name();
    auto m = s.host.compute_method(name);
    const auto raw = m->label_.value_or("");
    const bool worded = raw.find(' ') != std::string::npos && name.rfind("abort_", 0) != 0;
    if (!in_menus.count(name) && !worded) continue;
    out.push_back({{"name", name},
                   {"label", refhost::pick_language(raw, language)},
                   {"inMenu", in_menus.count(name) != 0},
                   {"valid", static_cast<bool>(s.host.method_validity(name))}});
  }
  return {{"methods", out}};
}

json Service::read(const std::vector<std::string>& names, const std::string& language) {
  if (names.size() > kMostNames) throw ApiError(400, "at most " + std::to_string(kMostNames) + " names in one read");
  auto lock = take_device();
  auto& s = *session_;
  for (const auto& n : names) {
    try {
      s.require(n, host::kind::kVariable);
    } catch (const UsageError& e) {
      throw ApiError(404, e.what());
    }
  }
  json out = json::array();
  for (const auto& n : names) {
    std::string error;
    try {
      if (online_->readable(n)) online_->read(n);
      online_->refresh_operands(n);
    } catch (const std::exception& e) {
      error = e.what();
    }
    auto v = variable_json(n, language);
    if (!error.empty()) v["error"] = error;
    out.push_back(std::move(v));
  }
  return {{"variables", out}, {"access", access_json()}};
}

json Service::write(const std::string& name, const std::string& value, const std::string& language) {
  if (value.size() > 4096) throw ApiError(400, "the value is longer than 4096 characters");
  auto lock = take_device();
  auto& s = *session_;
  try {
    s.require(name, host::kind::kVariable);
  } catch (const UsageError& e) {
    throw ApiError(404, e.what());
  }
  try {
    online_->write(name, value);
  } catch (const UsageError& e) {
    throw ApiError(400, e.what());
  } catch (const DeviceRefusal& e) {
    throw ApiError(422, e.what());
  } catch (const OnlineError& e) {
    throw ApiError(422, e.what());
  }
  // Read back: what the device holds now.
  std::string note;
  try {
    if (online_->readable(name)) online_->read(name);
  } catch (const std::exception& e) {
    note = std::string("written, but the read-back failed: ") + e.what();
  }
  json out = {{"variable", variable_json(name, language)}, {"access", access_json()}};
  if (!note.empty()) out["note"] = note;
  return out;
}

json Service::trend() {
  json units;
  {
    auto lock = take_device();
    units = units_json("en");
  }
  std::lock_guard g(trend_mutex_);
  json points = json::array();
  for (const auto& p : samples_)
    points.push_back({{"t", p.t},
                      {"level", p.level ? json(*p.level) : json(nullptr)},
                      {"distance", p.distance ? json(*p.distance) : json(nullptr)},
                      {"current", p.current ? json(*p.current) : json(nullptr)}});
  return {{"points", points}, {"units", units}, {"spanSeconds", std::chrono::seconds(kTrendSpan).count()}};
}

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

void Service::poll_once() {
  {
    std::lock_guard g(run_mutex_);
    if (running_) return;  // the run has the device
  }
  std::unique_lock lock(device_, std::try_to_lock);
  if (!lock) return;
  auto& s = *session_;
  auto get = [&](const char* name) -> std::optional<double> {
    try {
      online_->read(name);
      auto v = s.host.value(name);
      if (!v.empty() && v.is_numeric()) return v.to_double();
    } catch (const std::exception&) {
    }
    return std::nullopt;
  };
  Sample p{now_ms(), get(kLevel), get(kDistance), get(kCurrent)};
  std::string link_error;
  for (const std::string_view polled : kPolled) {
    const std::string name(polled);
    try {
      if (online_->readable(name)) online_->read(name);
    } catch (const std::exception& e) {
      link_error = e.what();
    }
  }
  json status = status_json("");
  json units = units_json("en");
  lock.unlock();
  {
    std::lock_guard g(trend_mutex_);
    samples_.push_back(p);
    while (!samples_.empty() && samples_.front().t < p.t - std::chrono::milliseconds(kTrendSpan).count())
      samples_.pop_front();
  }
  if (!publish) return;
  publish("trend", {{"t", p.t},
                    {"level", p.level ? json(*p.level) : json(nullptr)},
                    {"distance", p.distance ? json(*p.distance) : json(nullptr)},
                    {"current", p.current ? json(*p.current) : json(nullptr)},
                    {"units", units}});
  if (!link_error.empty()) status["error"] = link_error;
  publish("status", status);
}

void Service::restore_device_values() {
  try {
    read_device_values(*session_, *online_);
  } catch (const std::exception&) {
    // the next request reads what it needs again
  }
}

std::pair<std::string, std::string> Service::upload() {
  auto lock = take_device();
  auto& s = *session_;
  dataset::Progress quiet(nullptr, false);
  try {
    auto set = dataset::upload(s, *online_, quiet, link_name_);
    s.host.events.clear();
    auto name = "data-set-" + safe_file_part(set.device.tag.empty() ? std::to_string(set.device.device_id) : set.device.tag) + ".json";
    return {dataset::to_json(set), name};
  } catch (const std::exception& e) {
    s.host.events.clear();
    throw ApiError(502, std::string("the upload failed: ") + e.what());
  }
}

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
  const auto url = link_url(options_);
  if (const auto plan = dataset::plan_recovery(*online_, url, Addressing{url.polling_address, ""}, "the web page", false)) {
    try {
      dataset::refuse_if_recorded(*plan);
    } catch (const OnlineError& e) {
      restore_device_values();
      throw ApiError(409, std::string(e.what()) + "; nothing was sent");
    }
    hooks = dataset::keep_recovery(*plan);
  }
  dataset::Progress quiet(nullptr, false);
  dataset::DownloadReport report;
  try {
    report = dataset::download(s, *online_, set, quiet, hooks);
  } catch (const std::exception& e) {
    s.host.events.clear();
    restore_device_values();
    throw ApiError(502, std::string("the download failed: ") + e.what());
  }
  s.host.events.clear();
  json written = json::array(), not_written = json::array();
  for (const auto& n : report.written) written.push_back({{"name", n}, {"value", value_text(s, n, language)}});
  for (const auto& [n, why] : report.not_written) not_written.push_back({{"name", n}, {"why", why}});
  restore_device_values();
  return {{"written", written}, {"notWritten", not_written}, {"refusal", report.refusal}, {"note", report.note}};
}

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
    auto device = dataset::upload(s, *online_, quiet, link_name_);
    s.host.events.clear();
    json rows = json::array();
    // The device last: the host holds its values afterwards.
    for (const auto& d : dataset::compare(s, file, device, false, language))
      rows.push_back({{"name", d.name}, {"label", d.label}, {"file", d.left}, {"device", d.right}});
    return {{"rows", rows}};
  } catch (const std::exception& e) {
    s.host.events.clear();
    restore_device_values();
    throw ApiError(502, std::string("the comparison failed: ") + e.what());
  }
}

json Service::start_run(const std::string& method, const std::string& language) {
  {
    auto lock = take_device();
    try {
      session_->require(method, host::kind::kMethod);
    } catch (const UsageError& e) {
      throw ApiError(404, e.what());
    }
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
  if (run_thread_.joinable()) run_thread_.join();  // the last run, ended
  run_thread_ = std::thread(&Service::run_body, this, method, language);
  return {{"started", method}};
}

void Service::run_body(std::string method, std::string language) {
  (void)language;
  std::unique_lock lock(device_);
  auto& s = *session_;
  json end;
  try {
    read_device_values(s, *online_);
    s.host.events.clear();
    RunView view(s, method, "simulated", false);
    s.host.on_event = [&](const refhost::RunEvent& e) {
      if (publish) publish("run", json::parse(view.event_json(e).dump()));
    };
    s.host.ask = [&](std::string_view prompt) {
      std::unique_lock g(run_mutex_);
      const int id = ++question_id_;
      question_ = std::string(prompt);
      answer_.reset();
      g.unlock();
      if (publish) publish("question", {{"id", id}, {"text", std::string(prompt)}, {"method", method}});
      g.lock();
      run_changed_.wait_for(g, options_.question_wait, [&] { return answer_.has_value() || stopping_.load(); });
      const bool cancel = answer_.value_or(true);  // unanswered: cancelled
      question_.reset();
      answer_.reset();
      return cancel;
    };
    auto* flag_link = new AbortFlagLink(s.host.take_link(), abort_);
    s.host.set_link(std::unique_ptr<refhost::DeviceLink>(flag_link));
    std::string error;
    try {
      s.host.execute_method(method);
    } catch (const std::exception& e) {
      error = e.what();
    }
    s.host.set_link(flag_link->release());  // deletes the wrapper, the master's link stays
    s.host.on_event = nullptr;
    s.host.ask = nullptr;
    end = json::parse(view.json().dump());
    if (!error.empty()) end["error"] = error;
  } catch (const std::exception& e) {
    s.host.on_event = nullptr;
    s.host.ask = nullptr;
    end = {{"method", method}, {"error", e.what()}};
  }
  s.host.events.clear();
  lock.unlock();
  {
    std::lock_guard g(run_mutex_);
    running_ = false;
    question_.reset();
    abort_ = false;
  }
  if (publish) publish("run-end", end);
}

bool Service::answer(int question, bool cancel) {
  std::lock_guard g(run_mutex_);
  if (!question_ || question != question_id_) return false;
  answer_ = cancel;
  run_changed_.notify_all();
  return true;
}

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

json Service::run_state() {
  std::lock_guard g(run_mutex_);
  json q = nullptr;
  if (question_) q = {{"id", question_id_}, {"text", *question_}};
  return {{"running", running_}, {"method", running_ ? json(run_method_) : json(nullptr)}, {"question", q}};
}

}  // namespace ddhost::serve
