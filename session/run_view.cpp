/*
 * Turns the events of one method run into a transcript printed as they happen (print), a closing
 * summary and a JSON document (json, event_json). The methods share the view's state: exchanges_
 * numbers the exchanges and gives the summary its count, bar_open_ records that a progress bar was
 * left without a newline, and units_ caches each variable's unit or unit relation. Messages logged
 * before the view was built are left out of every output. Access codes are always written as the
 * level they open, never as their digits.
 */
#include "run_view.hpp"

#include "access.hpp"
#include "online.hpp"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "refhost/describe.hpp"
#include "refhost/language.hpp"
#include "text_view.hpp"

namespace ddhost {

namespace {

using refhost::RunEvent;

// Two saved values print gives lines of their own: the status with its enumeration text, and the
// progress as a bar or a count.
constexpr const char* kStatus = "StatusCallback_StdLin";
constexpr const char* kProgress = "ProgressCallback_StdLin";
// Width and full count of the progress bar: p = 8 draws 8 '#' and 24 '.' followed by "8/32".
constexpr int kTableRows = 32;

// The reply's fields without the two status bytes that lead it.
std::vector<refhost::FieldValue> reply_data(const std::vector<refhost::FieldValue>& reply) {
  // A field at index 0 or 1 is dropped only when it is named response_code or device_status, so a
  // reply that does not lead with them keeps its first fields; every field from index 2 on is
  // kept.
  std::vector<refhost::FieldValue> out;
  for (std::size_t i = 0; i < reply.size(); ++i)
    if (i >= 2 || (reply[i].name != "response_code" && reply[i].name != "device_status")) out.push_back(reply[i]);
  return out;
}

// Formats a byte as "0x" and two capital hex digits, for example 10 gives "0x0A"; eight chars hold
// the four characters and the terminator.
std::string hex2(std::uint8_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(v));
  return text;
}

}  // namespace

// rfind from position 0 only tests whether the URL starts with "sim:".
std::string run_link_name(const std::string& url) { return url.rfind("sim:", 0) == 0 ? "simulated" : url; }

// An array whose elements are not a RefArrayElementList gives an empty list; elements that are not
// RefArrayElement are skipped, and an element without an index counts as 0.
std::vector<std::int32_t> array_indices(Session& s, const std::string& array) {
  std::vector<std::int32_t> out;
  auto a = s.host.compute_array(array);
  auto list = std::dynamic_pointer_cast<refhost::RefArrayElementList>(a->elements_);
  for (const auto& e : list ? list->items_ : std::vector<host::Ptr<host::IDDArrayElement>>{})
    if (auto element = std::dynamic_pointer_cast<refhost::RefArrayElement>(e)) out.push_back(element->index_.value_or(0));
  return out;
}

// The constant unit, else the unit that the variable's unit relation selects now.
std::string RunView::unit_of(const std::string& name) {
  // A cached entry not starting with "@" is returned at once: a constant unit, or the empty string
  // cached when no relation was found, so that search is never repeated.
  if (auto it = units_.find(name); it != units_.end() && it->second.rfind("@", 0) != 0) return it->second;
  auto& host = s_.host;
  auto var = host.find_as<refhost::RefVariable>(name);
  if (!var) return {};
  // The variable is computed first so that constant_unit_ is filled in before it is read.
  if (!var->computed) host.compute_variable(name);
  if (var->constant_unit_ && !var->constant_unit_->empty())
    return units_[name] = refhost::pick_language(*var->constant_unit_, "en");
  // The unit variable follows the values, so only the relation is kept ("@name").
  std::string unit_var;
  // A cached "@name" gives the unit variable, whose current value is read again below on every
  // call.
  if (auto it = units_.find(name); it != units_.end()) {
    unit_var = it->second.substr(1);
  } else {
    // Scans every unit relation and takes the unit variable of the first relation listing this
    // variable.
    for (const auto& item : host.items().all()) {
      if (item->kind() != host::kind::kUnitRelation) continue;
      auto rel = host.compute_unit(item->name());
      auto list = std::dynamic_pointer_cast<refhost::RefRelationRefList>(rel->items_);
      for (const auto& r : list ? list->items_ : std::vector<host::Ptr<host::IDDItemRef>>{})
        if (refhost::ref_name_of(r) == name && rel->unit_) unit_var = refhost::ref_name_of(rel->unit_);
      if (!unit_var.empty()) break;
    }
    units_[name] = unit_var.empty() ? std::string() : "@" + unit_var;
  }
  // A unit variable with no value yet gives no unit; this result is not cached, so a later call
  // can find the value.
  if (unit_var.empty() || !host.has_value(unit_var)) return {};
  return enum_text(unit_var, host.value(unit_var));
}

// The English text of an enumeration value, or nothing.
std::string RunView::enum_text(const std::string& variable, const platform::Variant& value) {
  auto& host = s_.host;
  auto var = host.find_as<refhost::RefVariable>(variable);
  // Empty or non-numeric values have no enumeration text.
  if (!var || value.empty() || !value.is_numeric()) return {};
  if (!var->computed) host.compute_variable(variable);
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  if (!type) return {};
  for (const auto& [key, e] : type->enums_)
    if (auto ev = std::dynamic_pointer_cast<refhost::RefEnumValue>(e); ev && key == static_cast<std::int32_t>(value.to_double()))
      return refhost::pick_language(ev->description_.value_or(""), "en");
  return {};
}

// An access code is shown by the level it opens, never by its digits.
std::string RunView::shown(const std::string& name, const platform::Variant& value, bool typed) {
  // The access codes come from the simulator for this component's path.
  if (access::holds_code(name)) return access::shown_value(simulator_access_codes(s_.component.path()), name, value);
  return typed ? value.typed_string() : value.to_text();
}

refhost::Json RunView::variant_json(const std::string& name, const platform::Variant& value) {
  // For a code, the JSON value is null and only the level text is written, so the digits never
  // reach the document.
  if (!access::holds_code(name) || value.empty()) return refhost::describe_variant(value);
  return refhost::Json::object()
      .set("type", std::string(platform::type_name(value.type())))
      .set("value", refhost::Json())
      .set("text", access::shown_value(simulator_access_codes(s_.component.path()), name, value));
}

std::string RunView::fields(const std::vector<refhost::FieldValue>& fields) {
  // Unnamed fields are printed as "constant" and get no unit and no enumeration text.
  if (fields.empty()) return "(no data)";
  std::string out;
  for (const auto& f : fields) {
    out += out.empty() ? "" : ", ";
    out += (f.name.empty() ? std::string("constant") : f.name) + " = " + shown(f.name, f.value, false);
    if (f.name.empty()) continue;
    const auto unit = unit_of(f.name);
    if (!unit.empty()) out += " " + unit;
    // Enumeration text is added only for names starting with "par" and for the status variable.
    if (f.name.rfind("par", 0) == 0 || f.name == kStatus)
      if (auto text = enum_text(f.name, f.value); !text.empty()) out += " \"" + text + "\"";
  }
  return out;
}

// The transaction exchanged: the link's, else the method's, else the command's first.
std::int32_t RunView::transaction_of(const RunEvent& e) {
  // Order: the transaction the event carries; else the number of the command's first transaction,
  // 0 when that one has no number; else -1 for an unknown command or one without transactions.
  if (e.transaction >= 0) return e.transaction;
  auto cmd = s_.host.compute_command_number(e.command);
  if (!cmd) return -1;
  auto list = std::dynamic_pointer_cast<refhost::RefTransactionList>(cmd->transactions_);
  if (list && !list->items_.empty())
    if (auto t = std::dynamic_pointer_cast<refhost::RefTransaction>(list->items_.front())) return t->number_.value_or(0);
  return -1;
}

void RunView::print(const RunEvent& e, std::ostream& out) {
  // Any line other than the bar first ends an open bar with a newline, so text never follows the
  // bar on the same line.
  auto line = [&]() -> std::ostream& {
    if (bar_open_) out << "\n";
    bar_open_ = false;
    return out;
  };
  switch (e.kind) {
    case RunEvent::Kind::Exchange: {
      const auto& a = e.answer;
      auto& o = line();
      o << "  " << ++exchanges_ << ". " << e.via << " command " << e.command;
      if (e.via == "SendCommandTrans") o << " transaction " << e.transaction;
      o << ": ";
      // Three outcomes: a link error with its text, a communication error with the device status,
      // or the response code with its text and the device status.
      if (a.link_error)
        o << "link error" << (a.error.empty() ? "" : " (" + a.error + ")");
      else if (a.comm_status != 0)
        o << hart::communication_error_text(a.comm_status) << ", device status " << hex2(a.device_status);
      else {
        o << "response code " << int(a.response_code);
        // Texts are looked up only for non-zero response codes.
        if (a.response_code != 0)
          if (auto text = s_.host.response_text(e.command, a.response_code).value_or(""); !text.empty()) o << " \"" << text << "\"";
        o << ", device status " << hex2(a.device_status);
      }
      o << (e.abort ? ", abort" : "") << "\n";
      // The request line is printed when something was sent, and always on the simulated link.
      if (!a.request.empty() || link_ == "simulated")
        o << "       sent (transaction " << transaction_of(e) << "): " << fields(a.request) << "\n";
      // After a link error there is no reply to list.
      if (!a.link_error) o << "       received: " << fields(reply_data(a.reply)) << "\n";
      break;
    }
    case RunEvent::Kind::Save: {
      std::vector<refhost::FieldValue> others;
      for (const auto& v : e.values) {
        if (v.name == kStatus) {
          auto text = enum_text(kStatus, v.value);
          line() << "  status " << v.value.to_text() << (text.empty() ? "" : " " + text) << "\n";
        } else if (v.name == kProgress) {
          // The progress value is truncated to int and clamped only for drawing: p = 40 fills all
          // 32 places but still prints "40/32".
          const int p = static_cast<int>(v.value.to_double());
          if (terminal_) {
            const int filled = std::clamp(p, 0, kTableRows);
            // On a terminal "\r" redraws the open bar in place; without one each progress value
            // gets its own line.
            out << (bar_open_ ? "\r" : "") << "  progress [" << std::string(std::size_t(filled), '#')
                << std::string(std::size_t(kTableRows - filled), '.') << "] " << p << "/" << kTableRows << std::flush;
            bar_open_ = true;
          } else {
            out << "  progress " << p << "\n";
          }
        } else {
          // The remaining values are collected and printed on one "saved" line after the status
          // and progress lines.
          others.push_back(v);
        }
      }
      if (!others.empty()) {
        std::string text;
        for (const auto& v : others) text += (text.empty() ? "" : ", ") + v.name + " = " + shown(v.name, v.value, true);
        line() << "  saved " << text << "\n";
      }
      break;
    }
    case RunEvent::Kind::Question:
      line() << "  question:\n" << shown_text(e.text, "    ") << "\n    answer: " << (e.cancelled ? "cancel" : "ok") << "\n";
      break;
    case RunEvent::Kind::Display: {
      auto text = s_.host.response_text(e.command, e.code).value_or("");
      line() << "  shown: command " << e.command << ", response code " << e.code << (text.empty() ? "" : " \"" + text + "\"")
             << "\n";
      break;
    }
    case RunEvent::Kind::Abort:
      // An abort event without methods ends the method; otherwise only the last method in the
      // event's list is named.
      if (e.methods.empty())
        line() << "  abort: the method ends here\n";
      else
        line() << "  abort method " << e.methods.back() << " runs\n";
      break;
  }
}

std::vector<std::string> RunView::run_messages() {
  auto all = s_.host.messages();
  // The start is capped at the log's current size, so a log shorter than at construction gives no
  // messages instead of running past its end.
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(messages_before_, all.size())), all.end()};
}

void RunView::summary(std::ostream& out) {
  if (bar_open_) out << "\n";
  bar_open_ = false;
  auto& host = s_.host;
  out << "exchanges: " << exchanges_ << "\n";
  std::vector<std::string> aborts;
  // aborted is kept apart from the method list, so an abort without methods still prints "yes" and
  // "(none)".
  bool aborted = false;
  for (const auto& e : host.events)
    if (e.kind == RunEvent::Kind::Abort) {
      aborted = true;
      aborts.insert(aborts.end(), e.methods.begin(), e.methods.end());
    }
  out << "aborted: " << (aborted ? "yes" : "no") << "\n";
  if (aborted) {
    out << "abort methods:" << (aborts.empty() ? " (none)" : "") << "\n";
    for (const auto& m : aborts) out << "  " << m << "\n";
  }
  auto messages = run_messages();
  out << "messages:" << (messages.empty() ? " (none)" : "") << "\n";
  for (const auto& m : messages) out << "  " << m << "\n";
  // Each value saved, at its last saved value, in the order first saved.
  std::vector<std::string> order;
  std::map<std::string, platform::Variant> last;
  // The map keeps the last saved value of each name, and order keeps the first time each name was
  // saved.
  for (const auto& v : host.saved()) {
    if (!last.count(v.name)) order.push_back(v.name);
    last[v.name] = v.value;
  }
  out << "saved:" << (order.empty() ? " (nothing)" : "") << "\n";
  for (const auto& n : order) out << "  " << n << " = " << shown(n, last[n], true) << "\n";
}

refhost::Json RunView::json() {
  using refhost::Json;
  auto& host = s_.host;
  Json events = Json::array();
  bool aborted = false;
  for (const auto& e : host.events) {
    // The run counts as aborted when any of the host's events is an abort.
    aborted = aborted || e.kind == RunEvent::Kind::Abort;
    events.push(event_json(e));
  }
  // Every saved value at its last saved value, in the order first saved.
  std::vector<std::string> order;
  std::map<std::string, platform::Variant> last;
  for (const auto& v : host.saved()) {
    if (!last.count(v.name)) order.push_back(v.name);
    last[v.name] = v.value;
  }
  Json saved = Json::object();
  for (const auto& n : order) saved.set(n, variant_json(n, last[n]));
  Json messages = Json::array();
  for (const auto& m : run_messages()) messages.push(m);
  return Json::object()
      .set("schemaVersion", 1)
      .set("document", "run")
      .set("component", "ZEKQMH_H7E550301")
      .set("method", method_)
      .set("link", link_)
      .set("events", std::move(events))
      .set("saved", std::move(saved))
      .set("aborted", aborted)
      .set("messages", std::move(messages));
}

refhost::Json RunView::event_json(const RunEvent& e) {
  using refhost::Json;
  // Unnamed fields get a null name in JSON instead of "constant".
  auto field_list = [this](const std::vector<refhost::FieldValue>& fields) {
    Json a = Json::array();
    for (const auto& f : fields)
      a.push(Json::object().set("name", f.name.empty() ? Json() : Json(f.name)).set("value", variant_json(f.name, f.value)));
    return a;
  };
  switch (e.kind) {
    case RunEvent::Kind::Exchange:
      return Json::object()
          .set("event", "exchange")
          .set("command", e.command)
          .set("transaction", transaction_of(e))
          .set("request", field_list(e.answer.request))
          .set("reply", field_list(reply_data(e.answer.reply)))
          .set("responseCode", int(e.answer.response_code))
          .set("deviceStatus", int(e.answer.device_status))
          .set("commStatus", int(e.answer.comm_status))
          .set("abortRequested", e.abort);
    case RunEvent::Kind::Save: {
      Json values = Json::object();
      for (const auto& v : e.values) values.set(v.name, variant_json(v.name, v.value));
      return Json::object().set("event", "save").set("values", std::move(values));
    }
    case RunEvent::Kind::Question:
      return Json::object().set("event", "question").set("text", e.text).set("answer", e.cancelled ? "cancel" : "ok");
    case RunEvent::Kind::Display: {
      auto text = s_.host.response_text(e.command, e.code).value_or("");
      // With no text for the code, the display event reads "response code N".
      return Json::object().set("event", "display").set("text", text.empty() ? "response code " + std::to_string(e.code) : text);
    }
    case RunEvent::Kind::Abort: {
      Json methods = Json::array();
      for (const auto& m : e.methods) methods.push(m);
      return Json::object().set("event", "abort").set("methods", std::move(methods));
    }
  }
  // Returned only for an event kind that none of the cases above matches.
  return Json::object();
}

}  // namespace ddhost
