#pragma once
// The device link of the reference host: what a running method's exchanges reach. The scripted
// link answers each exchange as told and records it; a simulated device can take its place.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace refhost {

struct Exchange {
  std::string via;               // "Send", "SendCommand" or "SendCommandTrans"
  std::int32_t command = 0;
  std::int32_t transaction = -1;  // -1: none given
};

struct Answer {
  std::uint8_t response_code = 0;
  std::uint8_t device_status = 0;
  std::uint8_t comm_status = 0;
  bool link_error = false;
  bool abort = false;  // AbortRequested rises whatever the status policy says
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
    if (script.empty()) return otherwise;
    Answer a = script.front();
    script.pop_front();
    return a;
  }
};

}  // namespace refhost
