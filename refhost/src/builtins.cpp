/*
 * Implements the built-in calls a method makes on the reference host. Each call is first recorded
 * through rec and answered through ret, so a call that the recorder fails stops before it changes
 * anything. Assignments wait in pending_ until SaveValues writes them to the host, and every read
 * looks there before it looks at the host's values. Device exchanges go through the host's link,
 * copy the reply into the host's values and drop the matching pending assignments. The policy
 * stored by the Set...Action calls decides whether an exchange raises abort_requested_, and
 * questions, displays, saves and exchanges each leave a transcript line and a run event.
 */
#include <cstdio>

#include "refhost/host.hpp"

namespace refhost {

// The abort-method list is made here and labelled after this object's own label, so
// preload_abort_method can append to it before any call is made.
RefBuiltins::RefBuiltins(RefHost& host, std::string label)
    : Traced(host.recorder(), std::move(label)), host_(host) {
  abort_methods_ = std::make_shared<RefItemRefList>(host.recorder(), this->label() + ".AbortMethods");
}

// One action of the policy, and the mask of bits it applies to where it has one, as the
// component set them.
void RefBuiltins::set_action(std::string_view op, std::int32_t Policy::*action, std::int32_t value,
                             std::int32_t Policy::*mask, std::int32_t bits) {
  // Only an action that carries a mask records that mask, ahead of the action, and stores its
  // bits. rec comes first, so a call failed by the recorder leaves the policy as it was.
  if (mask != nullptr) {
    rec(op, bits, value);
    policy_.*mask = bits;
  } else {
    rec(op, value);
  }
  policy_.*action = value;
}

// The component passes the mask and then the action, but set_action takes the action first, so the
// two arguments trade places in this call.
void RefBuiltins::SetCommStatusAction(std::int32_t mask, std::int32_t action) {
  set_action("SetCommStatusAction", &Policy::comm_action, action, &Policy::comm_mask, mask);
}
void RefBuiltins::SetDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  set_action("SetDeviceStatusAction", &Policy::device_action, action, &Policy::device_mask, mask);
}
void RefBuiltins::SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) {
  set_action("SetXmtrDeviceStatusAction", &Policy::xmtr_action, action, &Policy::xmtr_mask, mask);
}
void RefBuiltins::SetResponseCodesAction(std::int32_t action) {
  set_action("SetResponseCodesAction", &Policy::response_action, action);
}
void RefBuiltins::SetXmtrResponseCodesAction(std::int32_t action) {
  set_action("SetXmtrResponseCodesAction", &Policy::xmtr_response_action, action);
}
void RefBuiltins::SetLinkErrorAction(std::int32_t action) { set_action("SetLinkErrorAction", &Policy::link_action, action); }

// The answer comes from the scripted cancel_acknowledge queue while it has entries, one entry per
// question, and then from the ask callback; with neither, the question counts as confirmed.
std::int32_t RefBuiltins::Acknowledge(std::string_view prompt, std::int32_t ids) {
  auto line = rec("Acknowledge", prompt, ids);
  bool cancel = false;
  if (!host_.cancel_acknowledge.empty()) {
    cancel = host_.cancel_acknowledge.front();
    host_.cancel_acknowledge.pop_front();
  } else if (host_.ask) {
    cancel = host_.ask(prompt);
  }
  host_.transcript.push_back("acknowledge \"" + std::string(prompt) + "\": " + (cancel ? "cancelled" : "confirmed"));
  host_.add_event({.kind = RunEvent::Kind::Question, .text = std::string(prompt), .cancelled = cancel});
  // A cancelled question raises the abort and returns 0; a confirmed one returns 1.
  if (cancel) abort_requested_ = true;
  return ret(line, cancel ? 0 : 1);
}

VBool RefBuiltins::AddAbortMethod(std::string_view name) {
  auto line = rec("AddAbortMethod", name);
  preload_abort_method(name);
  return ret(line, platform::kTrue);
}

// Appends the reference without recording a call of the component, so the host can also fill the
// list itself; AddAbortMethod records its own call.
void RefBuiltins::preload_abort_method(std::string_view name) {
  auto ref = std::make_shared<RefItemRef>(host_.recorder(), "AbortMethod<" + std::string(name) + ">");
  ref->name_it(name, host::kind::kMethod);  // the host's own naming, not a call of the component
  abort_methods_->append(ref);
}

void RefBuiltins::DisplayResponseStatus(std::int32_t command, std::int32_t code) {
  rec("DisplayResponseStatus", command, code);
  host_.transcript.push_back("response status of command " + std::to_string(command) + ": code " +
                             std::to_string(code));
  host_.add_event({.kind = RunEvent::Kind::Display, .command = command, .code = code});
}

// Throws kNotFound unless the host has a variable of this name; otherwise the newest pending
// assignment wins over the host's value.
Variant RefBuiltins::current(std::string_view name) const {
  if (!host_.find(name, host::kind::kVariable))
    throw platform::HostError(platform::status::kNotFound, "no variable named \"" + std::string(name) + "\"");
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (it->first == name) return it->second;
  return host_.value(name);
}

void RefBuiltins::assign(std::string_view name, Variant value) {
  if (!host_.find(name, host::kind::kVariable))
    throw platform::HostError(platform::status::kNotFound, "no variable named \"" + std::string(name) + "\"");
  // An existing pending entry is overwritten in place, so each name appears in pending_ once and
  // keeps its place in the order SaveValues writes in.
  for (auto& [n, v] : pending_)
    if (n == name) {
      v = std::move(value);
      return;
    }
  pending_.emplace_back(std::string(name), std::move(value));
}

VBool RefBuiltins::AssignFloat(std::string_view name, float value) {
  // The call line is kept even when assign then throws for an unknown name; only the result line
  // is missing then.
  auto line = rec("AssignFloat", name, value);
  assign(name, Variant::f32(value));
  return ret(line, platform::kTrue);
}

float RefBuiltins::FloatValue(std::string_view name) {
  auto line = rec("FloatValue", name);
  return ret(line, current(name).to_f32());
}

VBool RefBuiltins::AssignInt(std::string_view name, std::int16_t value) {
  auto line = rec("AssignInt", name, value);
  assign(name, Variant::i16(value));
  return ret(line, platform::kTrue);
}

std::int16_t RefBuiltins::IntValue(std::string_view name) {
  auto line = rec("IntValue", name);
  return ret(line, current(name).to_i16());
}

VBool RefBuiltins::AssignLong(std::string_view name, std::int32_t value) {
  auto line = rec("AssignLong", name, value);
  assign(name, Variant::i32(value));
  return ret(line, platform::kTrue);
}

std::int32_t RefBuiltins::ContextCode() {
  // Counted before rec, so the count grows even for a call that the recorder fails.
  ++host_.context_asked;
  return ret(rec("ContextCode"), host_.context_code);
}

std::int32_t RefBuiltins::LongValue(std::string_view name) {
  auto line = rec("LongValue", name);
  return ret(line, current(name).to_i32());
}

// Every pending value is written to the host and reported as saved, in pending order. One Save
// event lists them all, with an empty list when nothing was pending, and pending_ is emptied
// afterwards.
VBool RefBuiltins::SaveValues() {
  auto line = rec("SaveValues");
  RunEvent saved{.kind = RunEvent::Kind::Save};
  for (auto& [name, value] : pending_) {
    host_.set_value(name, value);
    host_.record_saved(name, value);
    saved.values.push_back({name, value});
  }
  host_.add_event(std::move(saved));
  pending_.clear();
  return ret(line, platform::kTrue);
}

// One exchange through the device link. What the device answered becomes the host's values
// (and replaces the method's own unsaved assignments of them); the status policy decides
// whether the exchange raises the abort. Command 48's response code and transmitter status
// bytes follow the transmitter-specific policy.
Answer RefBuiltins::exchange(Exchange e) {
  // Lets the link see the method's unsaved values, newest first, without writing them to the host.
  e.pending = [this](std::string_view name) -> std::optional<Variant> {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
      if (it->first == name) return it->second;
    return std::nullopt;
  };
  Answer a = host_.link().exchange(e);
  // The link's own verdict is kept, and the policy checks below can only add to it.
  bool abort = a.abort;
  const bool xmtr = e.command == kAdditionalStatusCommand;
  // On a link error only the link policy counts: no reply values are taken and the status bytes
  // are not looked at.
  if (a.link_error) {
    abort = abort || policy_.link_action == host::action::kAbort;
  } else {
    for (const auto& field : a.reply) {
      if (field.name.empty()) continue;
      host_.set_value(field.name, field.value);
      // Dropping the pending assignment keeps a later SaveValues from overwriting what the device
      // just answered.
      std::erase_if(pending_, [&](const auto& p) { return p.first == field.name; });
    }
    if ((a.comm_status & policy_.comm_mask) != 0 && policy_.comm_action == host::action::kAbort) abort = true;
    const auto response_action = xmtr ? policy_.xmtr_response_action : policy_.response_action;
    // A response code counts only when the communication status is clear.
    if (a.comm_status == 0 && a.response_code != 0 && response_action == host::action::kAbort) abort = true;
    if ((a.device_status & policy_.device_mask) != 0 && policy_.device_action == host::action::kAbort) abort = true;
    // Any numeric transmitter-status field that has a bit in the mask aborts. For example, a field
    // of 6 against mask 0x04 gives 6 & 4 = 4, so the exchange aborts.
    if (xmtr && policy_.xmtr_action == host::action::kAbort)
      for (const auto& field : a.reply)
        if (field.name.rfind("xmtr_specific_status_", 0) == 0 && field.value.is_numeric() &&
            (static_cast<std::int64_t>(field.value.to_double()) & policy_.xmtr_mask) != 0)
          abort = true;
  }
  char status[16];
  // Two hex digits in capitals, so a device status of 10 reads 0x0A.
  std::snprintf(status, sizeof status, "0x%02X", a.device_status);
  std::string what = e.via + " command " + std::to_string(e.command);
  // Send and SendCommand pass -1, so only SendCommandTrans names a transaction here.
  if (e.transaction >= 0) what += " transaction " + std::to_string(e.transaction);
  std::string outcome;
  if (a.link_error)
    outcome = "link error" + (a.error.empty() ? std::string() : " (" + a.error + ")");
  else if (a.comm_status != 0)
    outcome = "communication error " + std::to_string(a.comm_status) + ", device status " + status;
  else
    outcome = "response code " + std::to_string(a.response_code) + ", device status " + status;
  host_.transcript.push_back(what + ": " + outcome + (abort ? ", abort" : ""));
  exchanges_.push_back({e, a, abort});
  host_.add_event({.kind = RunEvent::Kind::Exchange,
                   .via = e.via,
                   .command = e.command,
                   .transaction = a.transaction >= 0 ? a.transaction : e.transaction,
                   .answer = a,
                   .abort = abort});
  // The flag is only ever raised here, never cleared.
  if (abort) abort_requested_ = true;
  return a;
}

std::int32_t RefBuiltins::Send(std::int32_t command, Ptr<host::IDDByteBuffer> status) {
  auto line = rec("Send", command, status);
  Answer a = exchange({"Send", command, -1});
  // Only a buffer of the reference host's own class gets the response code, device status and
  // communication status in bytes 0 to 2; any other buffer is left untouched.
  if (auto buffer = std::dynamic_pointer_cast<RefByteBuffer>(status)) {
    buffer->set_byte(0, a.response_code);
    buffer->set_byte(1, a.device_status);
    buffer->set_byte(2, a.comm_status);
  }
  return ret(line, static_cast<std::int32_t>(a.response_code));
}

std::int32_t RefBuiltins::SendCommand(std::int32_t command) {
  auto line = rec("SendCommand", command);
  Answer a = exchange({"SendCommand", command, -1});
  return ret(line, static_cast<std::int32_t>(a.response_code));
}

std::int32_t RefBuiltins::SendCommandTrans(std::int32_t command, std::int32_t transaction) {
  auto line = rec("SendCommandTrans", command, transaction);
  Answer a = exchange({"SendCommandTrans", command, transaction});
  return ret(line, static_cast<std::int32_t>(a.response_code));
}

VBool RefBuiltins::AssignVar(std::string_view destination, std::string_view source) {
  auto line = rec("AssignVar", destination, source);
  // The source is read first, so an unknown source throws before the destination is checked. The
  // copy then waits in pending_ like any other assignment.
  assign(destination, current(source));
  return ret(line, platform::kTrue);
}

// Only recorded: the items change nothing on the host.
void RefBuiltins::SetPromptItems(Ptr<platform::KeyedCollection> items) { rec("SetPromptItems", items); }

}  // namespace refhost
