// ddhost read and write: variables through the commands that carry them, on the simulated
// transmitter.
#include "online.hpp"

#include <cmath>
#include <exception>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "dataset/recovery.hpp"
#include "dataset/transfer.hpp"
#include "hart/manufacturers.hpp"
#include "files/atomic_file.hpp"
#include "links/capture.hpp"
#include "links/factory.hpp"
#include "links/secure.hpp"
#include "platform/errors.hpp"
#include "refhost/device_profile.hpp"
#include "refhost/language.hpp"
#include "usage.hpp"
#include "simdevice/state_file.hpp"
#include "refhost/describe.hpp"
#include "variable_view.hpp"
#include "access.hpp"
#include <algorithm>
#include <cctype>

namespace ddhost {

namespace {
constexpr std::uint8_t kReportedOnce = 0x20;  // the device status's cold start
}  // namespace

namespace {

using refhost::RefCommand;
using refhost::RefDataItem;
using refhost::RefDataItemList;
using refhost::RefTransaction;
using refhost::RefTransactionList;


std::string fields_text(const std::vector<refhost::FieldValue>& fields) {
  std::string out;
  for (const auto& f : fields) out += (out.empty() ? "" : ", ") + (f.name.empty() ? std::string("constant") : f.name) + " = " + f.value.typed_string();
  return out;
}

void print_frames(const refhost::FrameRecord& r) {
  auto header = [](const hart::FrameView& f) {
    char text[160];
    std::snprintf(text, sizeof text, "%s, %s, command %u, %zu data bytes", std::string(hart::type_name(f.type)).c_str(),
                  f.address.describe().c_str(), static_cast<unsigned>(f.command), f.data.size());
    std::string out = text;
    if (f.type != hart::FrameType::Request) {
      std::snprintf(text, sizeof text, ", response code %u, device status 0x%02X", static_cast<unsigned>(f.response_code),
                    static_cast<unsigned>(f.device_status));
      out += text;
    }
    return out;
  };
  const auto* t = r.transfer;
  std::cout << "> " << hart::hex(r.request) << "\n";
  if (r.request_frame)
    std::cout << "    " << header(*r.request_frame) << (r.identification ? " (finds the device)" : "")
              << (r.attempt > 1 ? ", attempt " + std::to_string(r.attempt) : std::string()) << "\n";
  if (t != nullptr && !t->sent.empty()) std::cout << "    " << fields_text(t->sent) << "\n";
  for (const auto& other : r.skipped) {
    std::cout << "< " << hart::hex(other) << "\n";
    try {
      std::cout << "    " << header(hart::decode(other)) << " (passed over: not for this master)\n";
    } catch (const hart::FrameError&) {
    }
  }
  if (r.reply.empty()) {
    std::cout << "< (no reply)\n";
  } else {
    std::cout << "< " << hart::hex(r.reply) << "\n";
    if (r.reply_frame) std::cout << "    " << header(*r.reply_frame) << "\n";
    if (t != nullptr && !t->reply.empty() && !r.identification) std::cout << "    " << fields_text(t->reply) << "\n";
  }
  if (t != nullptr && t->failed) std::cout << "    failed: " << t->error << "\n";
}

}  // namespace

settings::AccessCodes simulator_access_codes(const std::string& library) {
  try {
    return settings::access_codes_for(library);
  } catch (const platform::ComponentError& e) {
    // A settings file the environment names but that is not there: a failure of this command.
    if (e.code() == platform::status::kNotFound) throw OnlineError(e.source() + ": " + e.description());
    throw;
  }
}

namespace {
// Downloads to this device were killed and left these records: how to give the device back
// what it held, on standard error.
void offer_recoveries(const std::vector<std::string>& records) {
  for (const auto& record : records)
    std::cerr << "ddhost: a download to this device was interrupted and may have left it open or on another "
                 "linearisation; to give it back what it held: ddhost recover "
              << record << "\n";
}
}  // namespace

Online::Opened Online::open_simulated(Session& session, const std::optional<std::string>& device_file,
                                      const std::function<void(simdevice::State&)>& prepare, bool offer_recovery,
                                      const std::shared_ptr<hart::pcap::Capture>& capture) {
  Opened opened;
  if (device_file) opened.lock = files::FileLock(*device_file);
  if (device_file && offer_recovery) offer_recoveries(dataset::recoveries_for(*device_file));
  opened.link = links::make_link(links::LinkUrl{.scheme = links::LinkUrl::Scheme::Sim,
                                                .text = "sim:" + device_file.value_or(""),
                                                .path = device_file.value_or("")},
                                 links::LinkOptions{.sim_codes = simulator_access_codes(session.component.path()),
                                                    .capture = capture,
                                                    .prepare_sim_state = prepare});
  return opened;
}

SecureLinkFiles& secure_link_files() {
  static SecureLinkFiles files;
  return files;
}

bool& link_notices_shown() {
  static bool shown = false;
  return shown;
}

namespace {
void show_link_notice(const std::string& text) { std::cerr << "ddhost: " << text << "\n"; }
}  // namespace

void keep_keylog_line(const std::string& line) {
  static std::mutex mutex;
  static std::string content;
  static bool warned = false;
  std::lock_guard lock(mutex);
  const auto& path = secure_link_files().keylog;
  if (path.empty()) return;
  if (!warned) {
    std::cerr << "ddhost: --keylog " << path << ": the secrets of the secured sessions go there; anyone who holds it can read "
              << "their captures (and what was written to the device)\n";
    warned = true;
  }
  content += line + "\n";
  try {
    files::write_atomically(path, content, true);
  } catch (const files::FileError& e) {
    std::cerr << "ddhost: --keylog: " << e.what() << "\n";
  }
}

namespace {

// The link of a URL; a secured link's key file that cannot be used is ddhost's own refusal
// (nothing was sent).
std::unique_ptr<hart::FrameLink> make_secured_or_plain_link(const links::LinkUrl& url, const links::LinkOptions& options) {
  try {
    return links::make_link(url, options);
  } catch (const links::secure::KeyFileError& e) {
    throw OnlineError(e.what());
  }
}

}  // namespace

Online::Opened Online::open(Session& session, const links::LinkUrl& url, const OnlineOptions& options) {
  std::shared_ptr<hart::pcap::Capture> capture;
  if (!options.pcap.empty()) {
    // A capture that could not be written is refused before the device is asked anything.
    try {
      (void)files::writable_target(options.pcap);
    } catch (const files::FileError& e) {
      throw OnlineError(std::string("--pcap: ") + e.what());
    }
    capture = std::make_shared<hart::pcap::Capture>();
  }
  auto opened = url.scheme == links::LinkUrl::Scheme::Sim
                    ? open_simulated(session, url.path.empty() ? std::nullopt : std::optional<std::string>(url.path),
                                     options.prepare, options.offer_recovery, capture)
                    : Opened{{},
                             make_secured_or_plain_link(url, links::LinkOptions{.sim_codes = simulator_access_codes(session.component.path()),
                                                                      .capture = capture,
                                                                      .notice = link_notices_shown() ? show_link_notice
                                                                                                     : std::function<void(const std::string&)>(),
                                                                      .psk_file = secure_link_files().psk_file,
                                                                      .keylog = secure_link_files().keylog.empty()
                                                                                    ? std::function<void(const std::string&)>()
                                                                                    : keep_keylog_line}),
                             {}};
  if (capture) opened.capture = CaptureFile(capture, options.pcap);
  return opened;
}

Online::Online(Session& session, const std::optional<std::string>& device_file, bool frames, const Addressing& addressing,
               const std::function<void(simdevice::State&)>& prepare, bool offer_recovery)
    : Online(session, open_simulated(session, device_file, prepare, offer_recovery), frames, addressing, true) {}

Online::Online(Session& session, const links::LinkUrl& url, const OnlineOptions& options)
    : Online(session, open(session, url, options), options.frames,
             // --address and --tag take the place of the address the URL names.
             options.addressing.address != 0 || !options.addressing.tag.empty() ? options.addressing
                                                                                 : Addressing{url.polling_address, ""},
             options.require_described) {
  // A device on a link is known by its identity, once it has given it.
  if (options.offer_recovery && options.require_described && url.scheme != links::LinkUrl::Scheme::Sim)
    offer_recoveries(dataset::recoveries_for_identity(dataset::identity_key(master().identify())));
  history_ = std::make_unique<HistoryRecorder>(session_, *this, url.text);
  link_->master().gate = history_.get();
}

Online::Online(Session& session, std::unique_ptr<hart::FrameLink> link, bool frames, const Addressing& addressing,
               bool require_described)
    : Online(session, Opened{{}, std::move(link), {}}, frames, addressing, require_described) {}

Online::Online(Session& session, Opened opened, bool frames, const Addressing& addressing, bool require_described)
    : lock_(std::move(opened.lock)), capture_(std::move(opened.capture)), session_(session) {
  // The session's host owns the master, the master its link, the link what it talks to.
  auto master = std::make_unique<refhost::MasterLink>(session.host, std::move(opened.link));
  link_ = master.get();
  capture_.link = &link_->master().link();
  link_->master().polling_address = static_cast<std::uint8_t>(addressing.address);
  link_->master().tag = addressing.tag;
  // A gateway's busy and delayed answers: the user sees that the request is being asked again.
  link_->master().progress = [](const std::string& text) { std::cerr << "ddhost: " << text << "\n"; };
  if (frames) link_->master().add_observer(print_frames);
  // The cold start comes in one reply (often command 0's, which finds the device): kept until
  // the status is shown.
  link_->master().add_observer([once = reported_once_](const refhost::FrameRecord& r) {
    if (r.reply_frame && (r.reply_frame->response_code & 0x80) == 0)
      once->fetch_or(static_cast<std::uint8_t>(r.reply_frame->device_status & kReportedOnce));
  });
  history_ = std::make_unique<HistoryRecorder>(session, *this, link_->master().link().describe());
  master->master().gate = history_.get();
  session.host.set_link(std::move(master));
  if (!require_described) return;
  const auto& id = link_->master().identify();
  if (!describes(session, id))
    throw OnlineError(where() + ": the device there is of " + maker_text(id.manufacturer) + ", device type " +
                      std::to_string(id.device_type) + " (universal revision " + std::to_string(id.universal_revision) +
                      "); " + described_text(session) + ". Nothing was written to it.");
}

Online::~Online() {
  // The master may outlive this (the host keeps it): it tells the history no more.
  if (session_.host.current_link() == link_ && link_->master().gate == history_.get()) link_->master().gate = nullptr;
}

namespace {
bool capture_failed = false;
}

bool capture_unwritten() { return capture_failed; }

Online::CaptureFile::~CaptureFile() {
  if (!capture_) return;
  if (link != nullptr) link->close();
  try {
    links::write_capture(*capture_, path_);
  } catch (const std::exception& e) {
    std::cerr << "ddhost: --pcap: the capture was not written: " << e.what() << "\n";
    capture_failed = true;
  }
}

std::string maker_text(std::uint16_t code) {
  const auto name = hart::manufacturer_name(code);
  if (name.empty()) return "maker " + std::to_string(code) + " (not in the manufacturers table)";
  return std::string(name) + " (" + std::to_string(code) + ")";
}

bool describes(Session& session, const hart::Identity& id) {
  const auto d = dataset::described_device(session);
  if (d.manufacturer_id < 0 || id.manufacturer != static_cast<std::uint16_t>(d.manufacturer_id)) return false;
  for (auto type : d.device_types) {
    if (id.device_type == type) return true;
    if (id.universal_revision >= 7 && id.device_type == ((d.manufacturer_id << 8) | type)) return true;
  }
  return false;
}

std::string described_text(Session& session) {
  const auto d = dataset::described_device(session);
  std::string types;
  for (auto t : d.device_types) types += (types.empty() ? "" : ", ") + std::to_string(t);
  return "this component describes " +
         (d.manufacturer_id < 0 ? d.manufacturer : maker_text(static_cast<std::uint16_t>(d.manufacturer_id))) +
         ", device type " + types;
}

// The command that carries a variable: a device parameter by its number (the parameter commands
// of the device profile), a row of the linearisation table by its number, else the universal command whose
// reply (read) or request (write) holds it.
Online::Route Online::route(const std::string& name, bool for_write) {
  auto& found = routes();
  const auto& in = for_write ? found.write : found.read;
  do {
    if (auto it = in.find(name); it != in.end()) return it->second;
  } while (add_next_command_routes());
  throw OnlineError("no command of the description " + std::string(for_write ? "writes " : "reads ") + name);
}

bool Online::readable(const std::string& name) {
  try {
    route(name, false);
    return true;
  } catch (const OnlineError&) {
    return false;
  }
}

// The description's commands do not change while it is loaded: every variable's route is found
// once, the arrays' first, then the commands' in order as far as a look-up needs them. The first
// that carries a variable is its route, as a host takes it.
OnlineRoutes& Online::routes() {
  if (session_.routes) return *session_.routes;
  auto& host = session_.host;
  auto found = std::make_shared<OnlineRoutes>();
  auto& read_routes = found->read;
  auto& write_routes = found->write;
  auto elements = [&](std::string_view array, std::int32_t transaction, std::string_view index_variable) {
    auto a = host.compute_array(array);
    auto list = std::dynamic_pointer_cast<refhost::RefArrayElementList>(a->elements_);
    for (const auto& e : list ? list->items_ : std::vector<host::Ptr<host::IDDArrayElement>>{}) {
      auto element = std::dynamic_pointer_cast<refhost::RefArrayElement>(e);
      if (!element || !element->ref_) continue;
      const auto name = refhost::ref_name_of(element->ref_);
      const auto index = element->index_.value_or(0);
      read_routes.emplace(name, Route{refhost::profile::kReadParameterCommand, transaction, std::string(index_variable), index});
      write_routes.emplace(name, Route{refhost::profile::kWriteParameterCommand, transaction, std::string(index_variable), index});
    }
  };
  elements(refhost::profile::kParameterArray, refhost::profile::kParameterTransaction, refhost::profile::kParameterIndex);
  for (auto column : refhost::profile::kTableColumns)
    elements(column, refhost::profile::kTableTransaction, refhost::profile::kTableIndex);
  // The device status comes with every reply, and no command's route is taken for it: read
  // alone, it comes with the additional status.
  read_routes.emplace("device_status", Route{48, 0, "", 0});
  for (const auto& item : host.items().all())
    if (item->kind() == host::kind::kCommand) found->commands.push_back(item->name());
  session_.routes = std::move(found);
  return *session_.routes;
}

bool Online::add_next_command_routes() {
  auto& found = routes();
  if (found.commands_seen >= found.commands.size()) return false;
  auto cmd = session_.host.compute_command_afresh(found.commands[found.commands_seen++]);
  const auto operation = cmd->operation_.value_or(-1);
  if (operation != 0 && operation != 1) return true;
  auto& routes = operation == 1 ? found.write : found.read;
  auto list = std::dynamic_pointer_cast<RefTransactionList>(cmd->transactions_);
  for (const auto& tr : list ? list->items_ : std::vector<host::Ptr<host::IDDTransaction>>{}) {
    auto t = std::dynamic_pointer_cast<RefTransaction>(tr);
    if (!t) continue;
    auto items = std::dynamic_pointer_cast<RefDataItemList>(operation == 1 ? t->request_ : t->reply_);
    for (const auto& i : items ? items->items_ : std::vector<host::Ptr<host::IDDDataItem>>{}) {
      auto d = std::dynamic_pointer_cast<RefDataItem>(i);
      if (!d || !d->ref_) continue;
      const auto name = refhost::ref_name_of(d->ref_);
      if (name == "response_code" || name == "device_status") continue;
      routes.emplace(name, Route{cmd->number_.value_or(-1), t->number_.value_or(0), "", 0});
    }
  }
  return true;
}

std::vector<std::string> Online::request_variables(std::int32_t command, std::int32_t transaction) {
  std::vector<std::string> out;
  auto cmd = session_.host.compute_command_number(command);
  if (!cmd) return out;
  auto list = std::dynamic_pointer_cast<RefTransactionList>(cmd->transactions_);
  for (const auto& tr : list ? list->items_ : std::vector<host::Ptr<host::IDDTransaction>>{}) {
    auto t = std::dynamic_pointer_cast<RefTransaction>(tr);
    if (!t || t->number_.value_or(0) != transaction) continue;
    auto items = std::dynamic_pointer_cast<RefDataItemList>(t->request_);
    for (const auto& i : items ? items->items_ : std::vector<host::Ptr<host::IDDDataItem>>{})
      if (auto d = std::dynamic_pointer_cast<RefDataItem>(i); d && d->ref_) out.push_back(refhost::ref_name_of(d->ref_));
  }
  return out;
}

// Response-code kinds 1 and 2 of a command's table are warnings: the device did what was asked
// (perhaps with another value, which its reply carries).
bool Online::is_warning(std::int32_t command, std::int32_t code) {
  auto cmd = session_.host.compute_command_number(command);
  auto list = cmd ? std::dynamic_pointer_cast<refhost::RefResponseCodeList>(cmd->response_codes_) : nullptr;
  if (list)
    for (const auto& c : list->items_)
      if (auto rc = std::dynamic_pointer_cast<refhost::RefResponseCode>(c); rc && rc->number_.value_or(-1) == code)
        return rc->kind_.value_or(-1) == kMiscellaneousWarning || rc->kind_.value_or(-1) == kDataEntryWarning;
  return false;
}

// A response code's meaning as a refusal names it: in quotes, or said to be none of the command's.
std::string Online::quoted_response(std::int32_t command, std::int32_t code) {
  if (auto text = session_.host.response_text(command, code)) return "\"" + *text + "\"";
  return "(not among the command's response codes)";
}

refhost::Transfer Online::send(std::int32_t command, std::int32_t transaction, const std::string& about) {
  auto t = master().transfer(command, transaction);
  if (!t.failed && t.comm_status == 0) {
    if (!first_status) first_status = t.device_status;
    last_status = t.device_status;
  }
  // A request that could not be made (a value it cannot carry) is refused here: nothing went
  // over the link.
  if (t.failed && !t.went_out && !t.link_failure) throw OnlineError(about + ": " + t.error + "; nothing was sent");
  if (t.failed) throw LinkFailure(about + ": the exchange of command " + std::to_string(command) + " failed: " + t.error);
  if (t.comm_status != 0)
    throw LinkFailure(about + ": the device reports a " + hart::communication_error_text(t.comm_status));
  for (const auto& f : t.reply) {
    session_.host.set_value(f.name, f.value);
    received.insert(f.name);
  }
  return t;
}

void Online::read(const std::string& name) {
  session_.require(name, host::kind::kVariable);
  auto r = route(name, false);
  if (!r.index_variable.empty()) session_.host.set_value(r.index_variable, platform::Variant::i16(static_cast<std::int16_t>(r.index)));
  auto t = send(r.command, r.transaction, "reading " + name);
  if (t.response_code != 0 && !is_warning(r.command, t.response_code))
    throw DeviceRefusal("reading " + name + ": the device answered command " + std::to_string(r.command) + " with response code " +
                      std::to_string(t.response_code) + " " + quoted_response(r.command, t.response_code));
}

// The values the variable's attributes depend on (its write condition, its bounds) are read
// from the device first, so that the checks follow the device as it is.
void Online::refresh_operands(const std::string& name) {
  auto operands = session_.operands(name);
  for (const auto& operand : operands) {
    try {
      route(operand, false);
    } catch (const OnlineError&) {
      continue;  // a host-side value: it stays as the host holds it
    }
    read(operand);
  }
  // The unit it follows, so that values and bounds are shown with it.
  if (auto unit = unit_variable(session_, name); !unit.empty() && !operands.count(unit) && readable(unit)) read(unit);
}

namespace {

// The enumeration of a variable: key, and its texts in every language (and the unit code's
// full name where the values are unit codes).
struct Choice {
  std::int32_t key;
  std::string label;              // English
  std::vector<std::string> words;  // every text it may be given by
};

std::string lower(std::string t) {
  for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

std::vector<Choice> choices_of(Session& s, const std::shared_ptr<refhost::RefTypeDesc>& type) {
  std::vector<Choice> out;
  auto units = s.host.find_as<refhost::RefVariable>("units_code");
  std::shared_ptr<refhost::RefTypeDesc> unit_type;
  if (units) unit_type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(s.host.compute_variable("units_code")->type_desc_);
  for (const auto& [key, e] : type->enums_) {
    auto ev = std::dynamic_pointer_cast<refhost::RefEnumValue>(e);
    Choice c{key, ev ? refhost::pick_language(ev->description_.value_or(""), "en") : std::string(), {}};
    for (const auto* lang : kLanguages)
      if (ev) c.words.push_back(lower(refhost::pick_language(ev->description_.value_or(""), lang)));
    // A unit code's full name ("feet" for "ft"): the help text of that value of the unit-code table.
    if (unit_type && unit_type != type)
      for (const auto& [ukey, ue] : unit_type->enums_)
        if (auto u = std::dynamic_pointer_cast<refhost::RefEnumValue>(ue); u && ukey == key && ev &&
                                                                           lower(refhost::pick_language(u->description_.value_or(""), "en")) == lower(c.label))
          c.words.push_back(lower(refhost::pick_language(u->help_.value_or(""), "en")));
    out.push_back(std::move(c));
  }
  return out;
}

std::string allowed_list(const std::vector<Choice>& choices) {
  std::string out;
  for (const auto& c : choices) out += (out.empty() ? "" : ", ") + std::to_string(c.key) + (c.label.empty() ? "" : " (" + c.label + ")");
  return out;
}

}  // namespace

platform::Variant typed_value(Session& session, const std::string& name, const std::string& value_text) {
  session.require(name, host::kind::kVariable);
  auto var = session.host.compute_variable(name);
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  const auto code = type && type->type_code_ ? *type->type_code_ : -1;
  if (code == host::type_code::kText || code == host::type_code::kDate) {
    auto value = platform::Variant::text(value_text.rfind("text:", 0) == 0 ? value_text.substr(5) : value_text);
    if (auto why = session.unsendable_text(name, value); !why.empty()) throw UsageError(name + "=" + value_text + ": " + name + " " + why);
    return value;
  }
  auto parsed = platform::Variant::parse(value_text);
  if (code == host::type_code::kEnumerated && type && !type->enums_.empty()) {
    // An enumeration takes its number or any of its labels ("ft", "feet").
    const auto choices = choices_of(session, type);
    if (!parsed || !parsed->is_numeric()) {
      const auto word = lower(value_text);
      for (const auto& c : choices)
        if (std::find(c.words.begin(), c.words.end(), word) != c.words.end()) return platform::Variant::i32(c.key);
      throw OnlineError("refused " + name + "=" + value_text + ": not one of its values, which are " + allowed_list(choices) +
                        "; nothing was sent");
    }
    // A number that its type cannot hold is the command line's mistake before it is a wrong choice.
    auto typed = session.typed(name, *parsed, name + "=" + value_text);
    bool found = false;
    for (const auto& c : choices) found = found || c.key == typed.to_double();
    if (!found)
      throw OnlineError("refused " + name + "=" + value_text + ": not one of its values, which are " + allowed_list(choices) +
                        "; nothing was sent");
    return typed;
  }
  if (!parsed || !parsed->is_numeric()) throw UsageError(name + "=" + value_text + ": " + name + " takes a number");
  return session.typed(name, *parsed, name + "=" + value_text);
}

std::string Online::left_state() {
  const refhost::HartMaster::Mute quiet(master());
  std::string out;
  try {
    read(std::string(refhost::profile::kUnlockVariable));
    const auto code = session_.host.value(refhost::profile::kUnlockVariable);
    out = "access code: " + (code.empty() ? std::string("unknown")
                                          : access::shown_value(access_codes(), refhost::profile::kUnlockVariable, code));
    for (const char* name : {"parLinearisation", "parLevelUllageMode"}) {
      read(name);
      out += std::string(", ") + name + " " + value_text(session_, name, "en");
    }
  } catch (const std::exception& e) {
    out += (out.empty() ? "" : ", ") + std::string("the rest cannot be read: ") + e.what();
  }
  return out;
}

void Online::write(const std::string& name, const std::string& value_text) {
  session_.require(name, host::kind::kVariable);
  refresh_operands(name);
  put(name, parse_value(name, value_text), value_text);
}

platform::Variant Online::parse_value(const std::string& name, const std::string& value_text) {
  return typed_value(session_, name, value_text);
}

// Where a variable's bounds come from: the variable read last before the component set each
// bound (empty for a constant bound).
std::pair<std::string, std::string> bound_sources(Session& s, const std::string& name) {
  auto& host = s.host;
  const auto build_from = host.recorder().calls();
  const auto reads = host.reading([&] { host.compute_variable(name); });
  auto var = host.find_as<refhost::RefVariable>(name);
  auto type = var ? std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_) : nullptr;
  // The variable read last before this build set the bound, after the description's call before.
  auto source = [&](const refhost::RefTypeDesc::Placed& p) {
    std::string from;
    if (p.at > build_from)
      for (const auto& r : reads)
        if (r.call > p.after && r.call < p.at) from = r.name;
    return from == name ? std::string() : from;
  };
  if (!type) return {};
  return {source(type->min_placed_), source(type->max_placed_)};
}

std::string BoundBreach::text() const {
  std::string out = std::string(below ? "below the lower bound " : "above the upper bound ") + bound.to_text() +
                    (unit.empty() ? "" : " " + unit);
  if (!from.empty()) out += " (from " + from + (from_label.empty() ? "" : " \"" + from_label + "\"") + ")";
  return out;
}

std::optional<BoundBreach> outside_bounds(Session& s, const std::string& name, const platform::Variant& value) {
  auto& host = s.host;
  if (!value.is_numeric()) return std::nullopt;
  // The bounds as the component gives them under the host's values now: described again only
  // when a value that its last description read has changed.
  auto var = host.current_variable(name);
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  if (!type) return std::nullopt;
  const double v = value.to_double();
  const auto min = type->min(), max = type->max();
  const bool below = min && min->is_numeric() && v < min->to_double();
  const bool above = !below && max && max->is_numeric() && v > max->to_double();
  if (!below && !above) return std::nullopt;
  BoundBreach b;
  b.name = name;
  b.value = value;
  b.below = below;
  b.bound = below ? *min : *max;
  b.unit = value_parts(s, name, "en").unit;
  const auto [min_from, max_from] = bound_sources(s, name);
  b.from = below ? min_from : max_from;
  if (!b.from.empty())
    if (auto label = host.compute_variable(b.from)->label_) b.from_label = refhost::pick_language(*label, "en");
  return b;
}

std::vector<BoundBreach> outside_bounds_under(Session& s, const std::vector<std::pair<std::string, platform::Variant>>& values,
                                              const std::vector<std::string>& names) {
  auto& host = s.host;
  std::vector<std::pair<std::string, platform::Variant>> kept;
  for (const auto& [name, value] : values) {
    kept.emplace_back(name, host.value(name));
    host.set_value(name, value);
  }
  std::vector<BoundBreach> out;
  std::exception_ptr failed;
  try {
    for (const auto& name : names)
      if (const auto* v = [&]() -> const platform::Variant* {
            for (const auto& [n, value] : values)
              if (n == name) return &value;
            return nullptr;
          }())
        if (auto b = outside_bounds(s, name, *v)) out.push_back(std::move(*b));
  } catch (...) {
    failed = std::current_exception();
  }
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) host.set_value(it->first, it->second);
  if (failed) std::rethrow_exception(failed);
  return out;
}

void Online::check(const std::string& name, const platform::Variant& value, const std::string& value_text, bool bounds) {
  auto& host = session_.host;
  auto var = host.compute_variable(name);
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  const auto code = type && type->type_code_ ? *type->type_code_ : -1;
  // Write access as the component describes it now.
  if (!var->write_.value_or(false)) {
    const std::string unlock(refhost::profile::kUnlockVariable);
    const auto code_now = host.value(unlock);
    const std::string why = "the component describes " + name + " as read-only now (" + unlock + " holds " +
                            access::shown_value(access_codes(), unlock, code_now) + ")";
    // The least access level that opens it, if one does, and how to give its code; never the code.
    std::string hint = "; no access code opens it";
    if (const auto level = access::opening_level(session_, name);
        level && access::level_of(access_codes(), code_now) != *level)
      hint = ". The " + access::name(*level) + " opens it: enter it first (ddhost write " + unlock + "=… " + name + "=" +
             value_text + ", or --ask-code)";
    throw OnlineError("refused " + name + "=" + value_text + ": " + why + "; nothing was sent" + hint);
  }
  if (auto why = session_.unsendable_text(name, value); !why.empty())
    throw OnlineError("refused " + name + "=" + value_text + ": " + name + " " + why + "; nothing was sent");
  if (!type || !value.is_numeric()) return;
  // A range check that a not-a-number would pass: nan and infinities only where no bound is.
  if (!std::isfinite(value.to_double()) && (type->min() || type->max()))
    throw OnlineError("refused " + name + "=" + value_text + ": " + name + " takes a finite number within its bounds; nothing was sent");
  if (!bounds) return;
  const double v = value.to_double();
  if (auto breach = outside_bounds(session_, name, value))
    throw OnlineError("refused " + name + "=" + value_text + ": " + breach->text() + "; nothing was sent");
  if (code == host::type_code::kEnumerated && !type->enums_.empty()) {
    bool found = false;
    for (const auto& [key, e] : type->enums_) found = found || key == v;
    if (!found)
      throw OnlineError("refused " + name + "=" + value_text + ": not one of its values, which are " +
                        allowed_list(choices_of(session_, type)) + "; nothing was sent");
  }
}

std::string Online::put(const std::string& name, const platform::Variant& value, const std::string& value_text, bool checked) {
  auto& host = session_.host;
  if (checked) check(name, value, value_text);
  auto r = route(name, true);
  if (!r.index_variable.empty()) host.set_value(r.index_variable, platform::Variant::i16(static_cast<std::int16_t>(r.index)));
  // The other fields of the request hold the device's values: read those the host lacks.
  for (const auto& other : request_variables(r.command, r.transaction))
    if (other != name && other != r.index_variable && host.value(other).empty()) read(other);
  const auto before = host.value(name);
  host.set_value(name, value);
  refhost::Transfer t;
  try {
    t = send(r.command, r.transaction, "writing " + name);
  } catch (...) {
    host.set_value(name, before);
    throw;
  }
  if (t.response_code != 0 && is_warning(r.command, t.response_code))
    return "the device answered with response code " + std::to_string(t.response_code) + " " +
           quoted_response(r.command, t.response_code) + " and holds " + access::shown_value(access_codes(), name, host.value(name));
  if (t.response_code != 0) {
    host.set_value(name, before);
    throw DeviceRefusal("the device refused " + name + "=" + value_text + ": response code " +
                            std::to_string(t.response_code) + " " + quoted_response(r.command, t.response_code));
  }
  return {};
}

const settings::AccessCodes& Online::access_codes() {
  if (!codes_) codes_ = simulator_access_codes(session_.component.path());
  return *codes_;
}

std::vector<std::string> Online::device_variables() {
  while (add_next_command_routes()) {
  }
  std::set<std::string> indices = {std::string(refhost::profile::kParameterIndex), std::string(refhost::profile::kTableIndex)};
  for (const auto& [name, route] : session_.routes->write)
    if (!route.index_variable.empty()) indices.insert(route.index_variable);
  std::vector<std::string> out;
  for (const auto& [name, route] : session_.routes->write)
    if (!indices.count(name)) out.push_back(name);
  return out;
}

}  // namespace ddhost
