#pragma once
// The device link of the reference host: what a running method's exchanges reach. The scripted
// link answers each exchange as told and records it; a simulated device can take its place.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/variant.hpp"

namespace refhost {

// One field of a frame: the variable it carries and its value.
struct FieldValue {
  std::string name;
  platform::Variant value;
  friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

struct Exchange {
  std::string via;               // "Send", "SendCommand" or "SendCommandTrans"
  std::int32_t command = 0;
  std::int32_t transaction = -1;  // -1: none given
  // The running method's own assignments not yet saved: they come before the host's values
  // when the request is built.
  std::function<std::optional<platform::Variant>(std::string_view)> pending = {};
};

struct Answer {
  std::uint8_t response_code = 0;
  std::uint8_t device_status = 0;
  std::uint8_t comm_status = 0;
  bool link_error = false;
  bool abort = false;  // AbortRequested rises whatever the status policy says
  // What the device answered: the reply's data fields, which become the host's values (a
  // scripted answer may carry them too). Nothing of a failed exchange is applied.
  std::vector<FieldValue> reply = {};
  std::vector<FieldValue> request = {};  // what was sent, where the link knows
  std::string error = {};                // why the exchange failed
  std::int32_t transaction = -1;         // the transaction exchanged, where the link knows
};

class DeviceLink {
 public:
  virtual ~DeviceLink() = default;
  virtual Answer exchange(const Exchange& exchange) = 0;
};

class ScriptedLink final : public DeviceLink {
 public:
  // Answers the next exchanges in order; after the script runs out, `otherwise`.
  std::deque<Answer> script;
  Answer otherwise;
  std::vector<Exchange> log;
  Answer exchange(const Exchange& e) override {
    log.push_back(e);
    log.back().pending = nullptr;  // it reads the running method's services, gone after the run
    if (script.empty()) return otherwise;
    Answer a = script.front();
    script.pop_front();
    return a;
  }
};

}  // namespace refhost
