#pragma once
// The simulated transmitter: answers HART request frames as the device does. It keeps its
// parameters, linearisation table, universal settings and status; writes need the access
// level that the unlock parameter opens (compared with the installation's access-code
// settings); every accepted write sets the configuration-changed flag; the WHG operation mode
// protects the device against writes; the level follows a slow, deterministic curve.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "hart/codec.hpp"
#include "hart/link.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/parameter_table.hpp"

namespace simdevice {

// A parameter's value: a number (reals held at single precision) or a text of Latin-1 bytes.
using Value = std::variant<double, std::string>;

struct TablePoint {
  float x = 0, y = 0;
  friend bool operator==(const TablePoint&, const TablePoint&) = default;
};

// Everything the device keeps. Live parameters are not part of it.
struct State {
  std::map<std::uint16_t, Value> parameters;
  std::array<TablePoint, kTableRows> table{};
  std::string tag, descriptor, message;  // as packed ASCII holds them: capitals, digits, signs
  hart::codec::Date date;
  std::uint32_t final_assembly_number = 0;
  std::uint8_t burst_command_number = 1;
  std::uint8_t burst_mode = 0;
  bool config_changed = false;
  bool cold_start = true;
  float fixed_current = 0;  // mA; 0: the loop current follows the level
  friend bool operator==(const State&, const State&) = default;

  static State factory();
};

// Device status bits.
namespace status {
inline constexpr std::uint8_t kMalfunction = 0x80;
inline constexpr std::uint8_t kConfigurationChanged = 0x40;
inline constexpr std::uint8_t kColdStart = 0x20;
inline constexpr std::uint8_t kMoreStatus = 0x10;
inline constexpr std::uint8_t kCurrentFixed = 0x08;
}  // namespace status

// Response codes.
namespace rc {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooLarge = 3;
inline constexpr std::uint8_t kTooSmall = 4;
inline constexpr std::uint8_t kTooFewBytes = 5;
inline constexpr std::uint8_t kWriteProtected = 7;
inline constexpr std::uint8_t kMultidrop = 11;
inline constexpr std::uint8_t kAccessRestricted = 16;
inline constexpr std::uint8_t kNotImplemented = 64;
}  // namespace rc

const Parameter* find_parameter(std::uint16_t number);

// Why the device cannot keep `v` as parameter `p`, as "is not a whole number from 0 to 255";
// empty when it can: a number finite, whole for an integer wire and within its width, one of
// the choices, within the fixed bounds; a text that fits. What a state file holds and what
// --device-set puts in passes this, so that every state kept can be loaded again.
std::string unfit(const Parameter& p, const Value& v);

class Device {
 public:
  explicit Device(settings::AccessCodes codes, State state = State::factory());
  // The installation's access codes changed (a server read its settings again): the codes the
  // next request is checked with.
  void set_access_codes(const settings::AccessCodes& codes) { codes_ = codes; }
  const settings::AccessCodes& access_codes() const { return codes_; }

  // The reply frame to a request frame, with the device's response preambles; nothing when the
  // device stays silent (a frame for another device, or one it cannot read).
  std::vector<std::uint8_t> answer(std::span<const std::uint8_t> request);

  const State& state() const { return state_; }
  // The current value of a parameter (live ones measured now).
  Value value(std::uint16_t number) const;
  // The device id of the unique address and of command 0 (24 bits); kIdentity's unless set, so
  // that several simulated transmitters can share one line.
  std::uint32_t device_id() const { return device_id_; }
  void set_device_id(std::uint32_t id) { device_id_ = id & 0xFFFFFF; }

  // What a gateway or an I/O system in front of the device answers while it is busy or still
  // working on a request: the next requests of `command` get these response codes (32 busy, 33
  // delayed response initiated, 34 running, 35 dead), one each, and are not carried out; the one
  // after the last is. Given again, the codes replace those still pending.
  void answer_first(std::uint8_t command, std::vector<std::uint8_t> codes);

  // Power cycle: volatile parameters back to their factory values, the loop current released,
  // the cold-start flag raised.
  void restart();

  // Seconds on the device's clock; the level curve follows it.
  std::function<double()> clock;
  // Called after every change of the state, with the new state (to keep it in a file).
  std::function<void(const State&)> on_change;

  // The level as a fraction of the calibrated span (0 to 1) at time t.
  static double level_fraction(double t);
  // A bound of a parameter's range as the device holds it now.
  double bound(const Bound& b) const;

 private:
  struct Reply {
    std::uint8_t code = rc::kSuccess;
    std::vector<std::uint8_t> data = {};
  };
  Reply handle(std::uint8_t command, std::span<const std::uint8_t> data);
  Reply read_parameter(std::span<const std::uint8_t> data);
  Reply write_parameter(std::span<const std::uint8_t> data);
  Reply identity() const;
  Level level() const;  // what the unlock parameter has opened
  bool protected_mode() const;
  std::uint8_t check_write(Level needed) const;  // 0 when the write may go ahead
  double number(std::uint16_t n) const;
  void put(std::vector<std::uint8_t>& out, const Parameter& p, const Value& v) const;
  void put_float(std::vector<std::uint8_t>& out, double v) const;
  void changed(bool configuration);
  float loop_current() const;
  bool current_fixed() const;
  void convert_lengths(int from_unit, int to_unit);
  double level_in_metres() const;

  settings::AccessCodes codes_;
  State state_;
  bool restart_pending_ = false;
  std::uint32_t device_id_ = kIdentity.device_id;
  std::map<std::uint8_t, std::vector<std::uint8_t>> held_;  // answer_first's codes still to give, by command
};

// The in-process link to a simulated device, which it owns (shared with whoever watches the
// device, so that no link ever points to a device that is gone). Requests carry preambles, as on
// a serial line; a request the device stays silent to is a timeout.
class InProcessLink final : public hart::FrameLink {
 public:
  explicit InProcessLink(std::shared_ptr<Device> device, std::string where = "simulated transmitter")
      : device_(std::move(device)), where_(std::move(where)) {}
  void open(hart::Deadline) override { open_ = true; }
  void close() noexcept override { open_ = false; }
  bool is_open() const override { return open_; }
  std::vector<std::uint8_t> transfer(std::span<const std::uint8_t> request, hart::Deadline) override {
    if (!open_) throw hart::LinkError(hart::LinkError::Kind::Closed, "the link to the " + where_ + " is not open");
    auto reply = device_->answer(request);
    if (reply.empty()) throw hart::LinkError(hart::LinkError::Kind::Timeout, "the " + where_ + " did not answer");
    return reply;
  }
  std::vector<std::uint8_t> receive(hart::Deadline) override {
    throw hart::LinkError(hart::LinkError::Kind::Timeout, "nothing more came from the " + where_);
  }
  std::string describe() const override { return where_; }
  bool carries_preambles() const override { return true; }
  Device& device() { return *device_; }

 private:
  std::shared_ptr<Device> device_;
  std::string where_;
  bool open_ = false;
};

}  // namespace simdevice
