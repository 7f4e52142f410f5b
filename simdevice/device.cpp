/*
 * Simulates a level transmitter that answers HART requests. `answer` decodes a request frame,
 * checks that it is addressed to this device, and takes the reply code either from a queue set by
 * `answer_first` or from `handle`; it then adds the device status bits and encodes the reply.
 * `handle` dispatches universal and device commands, and commands 174 and 175 reach parameters
 * through `read_parameter` and `write_parameter`. Stored values live in `State`; live values are
 * computed by `value` from a sine-shaped level curve driven by `clock`. Every accepted change goes
 * through `changed`, which can set the configuration-changed flag and passes the whole state to
 * `on_change`.
 */
#include "simdevice/device.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "hart/frame.hpp"

namespace simdevice {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCurvePeriod = 600.0;  // seconds for one rise and fall of the level

// Unit codes of lengths and of percent.
constexpr int kFeet = 44, kMetre = 45, kInch = 47, kMillimetre = 49, kPercent = 57;

// Gives how many of `unit` make one metre, so a length in metres times this value is the length in
// that unit (feet: about 3.28084). Units that are not lengths give 1, so values stay in metres.
double metres_in(int unit) {
  switch (unit) {
    case kFeet: return 1 / 0.3048;
    case kInch: return 1 / 0.0254;
    case kMillimetre: return 1000;
    default: return 1;
  }
}

bool is_length(int unit) { return unit == kFeet || unit == kMetre || unit == kInch || unit == kMillimetre; }
bool is_imperial(int unit) { return unit == kFeet || unit == kInch; }
// The small unit's (mm or in) count in one metre.
double small_units_in_a_metre(int unit) { return is_imperial(unit) ? 1 / 0.0254 : 1000; }

// The place of a unit in a bound's per-unit numbers: m, ft, mm, in, any other.
std::size_t unit_place(int unit) {
  // Maps a unit to its index in a bound's per-unit numbers; every unit other than the four lengths
  // shares index 4.
  switch (unit) {
    case kMetre: return 0;
    case kFeet: return 1;
    case kMillimetre: return 2;
    case kInch: return 3;
    default: return 4;
  }
}

// Appends the low `width` bytes of `v`, most significant first: 0x123456 with width 3 gives 12 34
// 56. Higher bytes are dropped.
void put_u(std::vector<std::uint8_t>& out, std::uint32_t v, std::size_t width) {
  for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads bytes most significant first: {0x01, 0x02} gives 258.
std::uint32_t get_u(std::span<const std::uint8_t> in) {
  std::uint32_t v = 0;
  for (auto b : in) v = (v << 8) | b;
  return v;
}

}  // namespace

// Linear search of the parameter table; returns nullptr for a number that is not in it.
const Parameter* find_parameter(std::uint16_t number) {
  for (const auto& p : kParameters)
    if (p.number == number) return &p;
  return nullptr;
}

// Returns an empty string when `v` fits `p`. Otherwise it returns a phrase that completes a
// sentence about the parameter. The checks run in order: kind of value, text length or finiteness,
// the wire's range, the choices, then the numeric bounds.
std::string unfit(const Parameter& p, const Value& v) {
  if (is_text(p.wire)) {
    if (!std::holds_alternative<std::string>(v)) return "holds a text, not a number";
    if (std::get<std::string>(v).size() > width(p.wire))
      return "holds at most " + std::to_string(width(p.wire)) + " characters";
    return {};
  }
  if (!std::holds_alternative<double>(v)) return "holds a number, not a text";
  const double d = std::get<double>(v);
  if (!std::isfinite(d)) return "holds a finite number, not " + std::string(std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf");
  auto text = [](double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", x);
    return std::string(buffer);
  };
  // The limit is the largest finite single-precision value.
  if (p.wire == Wire::F32) {
    if (std::fabs(d) > 3.4028234663852886e38) return "holds a single-precision real, not " + text(d);
  } else {
    const double bits = 8.0 * static_cast<double>(width(p.wire));
    // For an integer wire of n bytes the range is -2^(8n-1)..2^(8n-1)-1 when signed and
    // 0..2^(8n)-1 otherwise, so a one-byte unsigned wire rejects 256 and 2.5 alike.
    const double lowest = is_signed(p.wire) ? -std::ldexp(1.0, static_cast<int>(bits) - 1) : 0;
    const double highest = is_signed(p.wire) ? std::ldexp(1.0, static_cast<int>(bits) - 1) - 1 : std::ldexp(1.0, static_cast<int>(bits)) - 1;
    if (std::floor(d) != d || d < lowest || d > highest)
      return "holds a whole number from " + text(lowest) + " to " + text(highest) + ", not " + text(d);
    if (!p.choices.empty() && std::find(p.choices.begin(), p.choices.end(), static_cast<std::int32_t>(d)) == p.choices.end())
      return "holds one of its choices, not " + text(d);
  }
  // Only a plain numeric bound is checked; a bound taken from another parameter or from the unit
  // is not checked here.
  if (p.min.of == Bound::Of::Number && d < p.min.number) return "holds " + text(p.min.number) + " at least, not " + text(d);
  // The unlock parameter holds any code its field holds: which ones it accepts from a write
  // follows the installation's settings (the factory code lies above its bound).
  if (p.max.of == Bound::Of::Number && d > p.max.number && p.number != number::kOperationCode)
    return "holds " + text(p.max.number) + " at most, not " + text(d);
  return {};
}

// Live parameters are left out because `value` computes them on every read, so they never sit in
// the map.
State State::factory() {
  State s;
  for (const auto& p : kParameters) {
    if (p.kind == Kind::Live) continue;
    s.parameters[p.number] = is_text(p.wire) ? Value(std::string(p.text)) : Value(p.value);
  }
  // A straight vessel: level and volume in proportion, up to the largest measuring distance.
  for (std::size_t i = 0; i < kTableRows; ++i) {
    // Row i holds x = 0.2·i and y = 2x, so row 5 is (1.0, 2.0).
    const float x = static_cast<float>(i) * 0.2f;
    s.table[i] = {x, x * 2.0f};
  }
  const auto& u = kUniversalFactory;
  s.tag = std::string(u.tag);
  s.descriptor = std::string(u.descriptor);
  s.message = std::string(u.message);
  s.date = {.day = u.day, .month = u.month, .year = u.year};
  s.final_assembly_number = u.final_assembly_number;
  s.burst_command_number = u.burst_command_number;
  s.burst_mode = u.burst_mode;
  return s;
}

// `clock` defaults to wall-clock seconds; `level_in_metres` reads it to place the level on the
// curve.
Device::Device(settings::AccessCodes codes, State state) : codes_(codes), state_(std::move(state)) {
  clock = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
}

// Oscillates between 0.1 and 0.9 with a 600 s period and reads 0.5 at every multiple of 600 s; t =
// 150 s gives 0.5 + 0.4·sin(π/2) = 0.9.
double Device::level_fraction(double t) { return 0.5 + 0.4 * std::sin(2 * kPi * std::fmod(t, kCurvePeriod) / kCurvePeriod); }

// A text value, or a parameter missing from the map, reads as 0.
double Device::number(std::uint16_t n) const {
  auto v = value(n);
  return std::holds_alternative<double>(v) ? std::get<double>(v) : 0;
}

// Simulation mode 1 takes the simulated level, which is kept in the distance unit. Otherwise the
// level is that fraction of the full calibration: a 10 ft full calibration at fraction 0.5 gives 5
// ft, which is about 1.524 m.
double Device::level_in_metres() const {
  if (number(number::kSimulation) == 1) return number(number::kSimulationLevel) / metres_in(static_cast<int>(number(number::kDistanceUnit)));
  return level_fraction(clock()) * number(number::kFullCalibration) / metres_in(static_cast<int>(number(number::kDistanceUnit)));
}

// The loop current: fixed by command 40, 4 mA in multidrop, simulated, fixed by the output
// mode, else following the level: over the calibrated span in the standard mode, between the
// 4 mA and 20 mA values (in the customer unit, as the measured value) in the turn-down mode.
float Device::loop_current() const {
  if (state_.fixed_current != 0) return state_.fixed_current;
  if (number(number::kCommAddress) != 0) return 4.0f;  // multidrop: the current stays at 4 mA
  if (number(number::kSimulation) == 3) return static_cast<float>(number(number::kSimulationCurrent));
  const auto mode = static_cast<int>(number(number::kCurrentOutputMode));
  if (mode == kFixedCurrentMode) return static_cast<float>(number(number::kFixedCurrentValue));
  double fraction = 0;
  if (mode == kTurnDownMode) {
    const double low = number(number::k4mAValue), high = number(number::k20mAValue);
    // Example: a 4 mA value of 0, a 20 mA value of 10 and a measured value of 2.5 give fraction
    // 0.25, so 4 + 16·0.25 = 8 mA. Equal values would divide by zero, so they give fraction 0.
    fraction = high != low ? (number(number::kMeasuredValue) - low) / (high - low) : 0;
  } else {
    const double span = number(number::kFullCalibration);
    fraction = span > 0 ? level_in_metres() * metres_in(static_cast<int>(number(number::kDistanceUnit))) / span : 0;
  }
  // Fractions outside 0..1 are clamped, so a level above the span reports the highest current
  // rather than 4 + 16·1.2 = 23.2 mA.
  return static_cast<float>(std::clamp(4.0 + 16.0 * fraction, double{kLowestCurrent}, double{kHighestCurrent}));
}

// Feeds the current-fixed status bit in `answer`. Multidrop's 4 mA does not count as fixed. The
// fixed output mode counts only at address 0, because a multidrop address comes before the output
// mode in `loop_current`.
bool Device::current_fixed() const {
  return state_.fixed_current != 0 || number(number::kSimulation) == 3 ||
         (number(number::kCommAddress) == 0 && static_cast<int>(number(number::kCurrentOutputMode)) == kFixedCurrentMode);
}

// A new distance unit: every length the device keeps in it is converted, as the device does,
// so that the calibrations, the probe, the blocking distances, the range of mapping and the
// largest distances (and the bounds that follow them) keep their meaning; the lengths it keeps
// in mm or in follow a change between metric and imperial. The linearisation table is in the
// customer unit, which does not change with it.
void Device::convert_lengths(int from, int to) {
  // A change to or from a unit that is not a length, such as percent, converts nothing.
  if (from == to || !is_length(from) || !is_length(to)) return;
  auto convert = [&](std::span<const std::uint16_t> numbers, double factor) {
    // Each converted value is rounded to single precision. Going from metres to feet turns 2 m
    // into about 6.56168 ft, and 1000 mm becomes about 39.37 in.
    if (factor == 1) return;
    for (auto n : numbers)
      if (auto it = state_.parameters.find(n); it != state_.parameters.end() && std::holds_alternative<double>(it->second))
        it->second = static_cast<double>(static_cast<float>(std::get<double>(it->second) * factor));
  };
  convert(kLengthParameters, metres_in(to) / metres_in(from));
  // Between two metric units, or between two imperial ones, this factor is 1, so mm and in lengths
  // stay as they are.
  convert(kSmallLengthParameters, small_units_in_a_metre(to) / small_units_in_a_metre(from));
}

// Live parameters are computed from the level; stored ones come from the map, and an absent one
// reads 0.0. Each live value is rounded to single precision, as the wire carries it.
Value Device::value(std::uint16_t n) const {
  const auto* p = find_parameter(n);
  if (p != nullptr && p->kind == Kind::Live) {
    const int unit = static_cast<int>(number(number::kDistanceUnit));
    const double level = level_in_metres();
    // The empty calibration is kept in the distance unit and converted here to metres, like
    // `level`.
    const double empty = number(number::kEmptyCalibration) / metres_in(unit);
    auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    switch (n) {
      case number::kMeasuredLevel: return single(level * metres_in(unit));
      case number::kCurrentOutput: return single(loop_current());
      case number::kMeasuredValue: {
        const int cu = static_cast<int>(number(number::kCustomerUnit));
        const double span = number(number::kFullCalibration) / metres_in(unit);
        const double fraction = span > 0 ? level / span : 0;
        // A length customer unit gives the level in that unit. Percent gives the share of the
        // span. Any other unit scales the span share by the maximum volume: level 4 m of a 10 m
        // span with volume 200 gives 80.
        if (is_length(cu)) return single(level * metres_in(cu));
        if (cu == kPercent) return single(100 * fraction);
        return single(fraction * number(number::kMaxVolume));
      }
      case number::kUnfilteredDistance:
      // These distances are given in mm or in: an empty calibration of 12 m and a level of 4 m
      // give 8000 mm.
      case number::kUnfilteredDistanceRaw: return single((empty - level) * small_units_in_a_metre(unit));
      // Every other live parameter is taken as the distance from the sensor to the surface, in the
      // distance unit.
      default: return single((empty - level) * metres_in(unit));  // distances
    }
  }
  auto it = state_.parameters.find(n);
  return it == state_.parameters.end() ? Value(0.0) : it->second;
}

// The diagnostic code is compared first, then the service code, then the user code. The service
// menu, factory and device service codes never raise the level here.
Level Device::level() const {
  const auto code = static_cast<std::int32_t>(number(number::kOperationCode));
  if (code == codes_.diagnostic_code) return Level::Diagnostic;
  if (code == codes_.service_code) return Level::Service;
  if (code == codes_.user_code) return Level::User;
  return Level::Anyone;
}

bool Device::protected_mode() const { return number(number::kOperationMode) != 0; }

// Returns 0 when the write is allowed, otherwise a response code. Read-only is refused first and
// the protected (WHG) mode second. Beyond that, each level opens its own writes and those below
// it: Service opens User and Service but not Diagnostic.
std::uint8_t Device::check_write(Level needed) const {
  if (needed == Level::ReadOnly) return rc::kAccessRestricted;
  if (protected_mode()) return rc::kWriteProtected;
  if (needed == Level::Anyone) return 0;
  const Level have = level();
  const bool open = have == Level::Diagnostic || (have == Level::Service && needed != Level::Diagnostic) ||
                    (have == Level::User && needed == Level::User);
  return open ? 0 : rc::kAccessRestricted;
}

// A None bound yields 0, so callers that may meet one check `of` first.
double Device::bound(const Bound& b) const {
  switch (b.of) {
    case Bound::Of::Number: return b.number;
    case Bound::Of::Parameter: return number(b.parameter);
    case Bound::Of::NegatedParameter: return -number(b.parameter);
    case Bound::Of::ByUnit: return b.per_unit[unit_place(static_cast<int>(number(b.unit)))];
    case Bound::Of::ParameterByUnit: return number(b.parameter) * b.per_unit[unit_place(static_cast<int>(number(b.unit)))];
    case Bound::Of::None: break;
  }
  return 0;
}

void Device::put_float(std::vector<std::uint8_t>& out, double v) const {
  std::uint8_t b[4];
  hart::codec::put_float(b, static_cast<float>(v));
  out.insert(out.end(), b, b + 4);
}

// Text is padded with spaces or cut to the wire width. Numbers go out as a float, or as an integer
// truncated toward zero whose low bytes are kept, so -1 on a two-byte signed wire gives FF FF.
void Device::put(std::vector<std::uint8_t>& out, const Parameter& p, const Value& v) const {
  if (is_text(p.wire)) {
    auto text = std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
    text.resize(width(p.wire), ' ');
    out.insert(out.end(), text.begin(), text.end());
    return;
  }
  const double d = std::holds_alternative<double>(v) ? std::get<double>(v) : 0;
  if (p.wire == Wire::F32) return put_float(out, d);
  put_u(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(d)), width(p.wire));
}

// Only a configuration change sets `config_changed`, which only command 38 clears here.
// `on_change`, when set, sees every change.
void Device::changed(bool configuration) {
  if (configuration) state_.config_changed = true;
  if (on_change) on_change(state_);
}

// The reply to commands 0 and 11. The hardware revision fills the upper five bits of its byte and
// the signaling code the low three, so revision 2 with code 0 gives 0x10. The 3-byte device id
// follows.
Device::Reply Device::identity() const {
  const auto& id = kIdentity;
  Reply r;
  r.data = {254, id.manufacturer, id.device_type, id.request_preambles, id.universal_revision, id.transmitter_revision,
            id.software_revision,
            static_cast<std::uint8_t>((id.hardware_revision << 3) | (id.physical_signaling_code & 0x07)), id.device_flags};
  put_u(r.data, device_id_, 3);
  return r;
}

// The first two data bytes give the parameter number. Numbers in the table-row range answer with
// the row's x and y floats; any other unknown number is an invalid selection.
Device::Reply Device::read_parameter(std::span<const std::uint8_t> data) {
  if (data.size() < 2) return {rc::kTooFewBytes};
  const auto n = static_cast<std::uint16_t>(get_u(data.first(2)));
  Reply r;
  if (n >= kFirstTableRow && n < kFirstTableRow + kTableRows) {
    const auto& point = state_.table[n - kFirstTableRow];
    put_float(r.data, point.x);
    put_float(r.data, point.y);
    return r;
  }
  const auto* p = find_parameter(n);
  if (p == nullptr) return {rc::kInvalidSelection};
  put(r.data, *p, value(n));
  return r;
}

// A table row takes 8 value bytes, x then y. They are checked for access, NaN and bounds in that
// order, and the reply echoes the stored pair.
Device::Reply Device::write_parameter(std::span<const std::uint8_t> data) {
  if (data.size() < 2) return {rc::kTooFewBytes};
  const auto n = static_cast<std::uint16_t>(get_u(data.first(2)));
  const auto value_bytes = data.subspan(2);
  Reply r;
  if (n >= kFirstTableRow && n < kFirstTableRow + kTableRows) {
    if (value_bytes.size() < 8) return {rc::kTooFewBytes};
    if (auto refused = check_write(kTableLevel)) return {refused};
    const float x = hart::codec::get_float(value_bytes.first(4)), y = hart::codec::get_float(value_bytes.subspan(4, 4));
    if (std::isnan(x) || std::isnan(y)) return {rc::kInvalidSelection};
    if (x < bound(kTableXMin) || y < bound(kTableYMin)) return {rc::kTooSmall};
    if (x > bound(kTableXMax) || y > bound(kTableYMax)) return {rc::kTooLarge};
    state_.table[n - kFirstTableRow] = {x, y};
    changed(true);
    put_float(r.data, x);
    put_float(r.data, y);
    return r;
  }
  const auto* p = find_parameter(n);
  if (p == nullptr) return {rc::kInvalidSelection};
  // Bytes beyond the wire width are ignored.
  if (value_bytes.size() < width(p->wire)) return {rc::kTooFewBytes};
  // The WHG mode lets the unlock parameter be written, and the operation mode with the
  // diagnostic code or the device's service code (which a host's edit action of the operation
  // mode writes for the change): the only ways back to the standard mode.
  Level needed = p->write;
  const bool mode_opened = level() == Level::Diagnostic ||
                           static_cast<std::int32_t>(number(number::kOperationCode)) == codes_.device_service_code;
  // In the protected mode the unlock parameter is open to anyone, and so is the operation mode
  // once `mode_opened`. Every other write falls to `check_write`, which refuses with
  // write-protected.
  if (protected_mode() && (n == number::kOperationCode || (n == number::kOperationMode && mode_opened)))
    needed = Level::Anyone;
  else if (auto refused = check_write(needed))
    return {refused};
  const auto raw = value_bytes.first(width(p->wire));
  Value v;
  if (is_text(p->wire)) {
    v = std::string(raw.begin(), raw.end());
  } else {
    // The value is decoded by wire: a float, a signed integer, or an unsigned integer of at most
    // four bytes.
    double d = p->wire == Wire::F32     ? hart::codec::get_float(raw)
               : is_signed(p->wire)     ? hart::codec::get_signed(raw)
                                        : static_cast<double>(get_u(raw));
    if (std::isnan(d)) return {rc::kInvalidSelection};
    // d is a whole number of at most 32 bits here, or a finite real: compared as a double.
    if (!p->choices.empty() && std::find_if(p->choices.begin(), p->choices.end(), [&](std::int32_t c) { return c == d; }) == p->choices.end())
      return {rc::kInvalidSelection};
    double max = p->max.of == Bound::Of::None ? INFINITY : bound(p->max);
    // One above the bound, only while the protected mode holds.
    if (n == number::kOperationCode && protected_mode()) max += 1;  // the code that leaves the WHG mode
    // The device's own service code, which its service procedures write (leaving the WHG mode,
    // recording a mapping); nobody types it.
    if (n == number::kOperationCode) max = std::max(max, static_cast<double>(codes_.device_service_code));
    // The minimum is checked before the raised maximum, so a small value reports too-small even on
    // the unlock parameter.
    if (p->min.of != Bound::Of::None && d < bound(p->min)) return {rc::kTooSmall};
    if (d > max) return {rc::kTooLarge};
    v = d;
  }
  // The conversion must run before the store, because `convert_lengths` reads the old unit from
  // the map.
  if (n == number::kDistanceUnit)
    convert_lengths(static_cast<int>(number(number::kDistanceUnit)), static_cast<int>(std::get<double>(v)));
  state_.parameters[n] = v;
  // Writing the unlock parameter does not mark the configuration changed.
  changed(n != number::kOperationCode);
  put(r.data, *p, v);
  return r;
}

// Returns the response code with its data. Code 0xFF means the device stays silent, which `answer`
// turns into no reply.
Device::Reply Device::handle(std::uint8_t command, std::span<const std::uint8_t> data) {
  const auto& id = kIdentity;
  auto& s = state_;
  Reply r;
  switch (command) {
    case 0: return identity();
    case 11: {
      if (data.size() < 6) return {rc::kTooFewBytes};
      // Both tags go through the same packing, so the comparison sees this device's tag as the
      // wire would carry it.
      if (hart::codec::unpack_ascii(data.first(6)) != hart::codec::unpack_ascii(hart::codec::pack_ascii(s.tag, 8)))
        return {0xFF};  // not this device's tag: it stays silent
      return identity();
    }
    case 1:
      r.data.push_back(static_cast<std::uint8_t>(number(number::kCustomerUnit)));
      put_float(r.data, number(number::kMeasuredValue));
      return r;
    // Percent of range follows from the current: 12 mA gives (12 - 4) / 16 · 100 = 50.
    case 2: {
      const double current = loop_current();
      put_float(r.data, current);
      put_float(r.data, (current - 4.0) / 16.0 * 100.0);
      return r;
    }
    case 3:
      put_float(r.data, loop_current());
      r.data.push_back(static_cast<std::uint8_t>(number(number::kCustomerUnit)));
      put_float(r.data, number(number::kMeasuredValue));
      return r;
    // Polling addresses 0 to 15. A nonzero address puts the device in multidrop, where
    // `loop_current` stays at 4 mA and command 40 is refused.
    case 6: {
      if (data.empty()) return {rc::kTooFewBytes};
      if (auto refused = check_write(find_parameter(number::kCommAddress)->write)) return {refused};
      if (data[0] > 15) return {rc::kInvalidSelection};
      s.parameters[number::kCommAddress] = static_cast<double>(data[0]);
      changed(true);
      r.data = {data[0]};
      return r;
    }
    case 12: r.data = hart::codec::pack_ascii(s.message, 32); return r;
    case 13: {
      r.data = hart::codec::pack_ascii(s.tag, 8);
      auto d = hart::codec::pack_ascii(s.descriptor, 16);
      r.data.insert(r.data.end(), d.begin(), d.end());
      std::uint8_t date[3];
      hart::codec::put_date(date, s.date);
      r.data.insert(r.data.end(), date, date + 3);
      return r;
    }
    // The sensor limits are kept in metres and reported in the current distance unit.
    case 14: {
      const double in_unit = metres_in(static_cast<int>(number(number::kDistanceUnit)));
      put_u(r.data, id.sensor_serial_number, 3);
      r.data.push_back(static_cast<std::uint8_t>(number(number::kDistanceUnit)));
      put_float(r.data, id.sensor_upper_limit * in_unit);
      put_float(r.data, id.sensor_lower_limit * in_unit);
      put_float(r.data, id.sensor_minimum_span * in_unit);
      return r;
    }
    case 15:
      r.data.push_back(static_cast<std::uint8_t>(number(number::kOutputOnAlarm)));
      r.data.push_back(id.output_transfer_function);
      r.data.push_back(static_cast<std::uint8_t>(number(number::kCustomerUnit)));
      put_float(r.data, number(number::k20mAValue));
      put_float(r.data, number(number::k4mAValue));
      put_float(r.data, number(number::kOutputDamping));
      r.data.push_back(protected_mode() ? 1 : 0);
      r.data.push_back(id.private_label_distributor);
      return r;
    case 16: put_u(r.data, s.final_assembly_number, 3); return r;
    // 24 packed bytes carry 32 characters; trailing spaces are dropped before the message is
    // stored.
    case 17: {
      if (data.size() < 24) return {rc::kTooFewBytes};
      if (auto refused = check_write(Level::User)) return {refused};
      auto text = hart::codec::unpack_ascii(data.first(24));
      while (!text.empty() && text.back() == ' ') text.pop_back();
      s.message = text;
      changed(true);
      r.data.assign(data.begin(), data.begin() + 24);
      return r;
    }
    // Six bytes of tag (8 characters), 12 of descriptor (16 characters), then a 3-byte date. The
    // date is decoded first, so a bad date leaves tag and descriptor unchanged.
    case 18: {
      if (data.size() < 21) return {rc::kTooFewBytes};
      if (auto refused = check_write(Level::User)) return {refused};
      hart::codec::Date date;
      try {
        date = hart::codec::get_date(data.subspan(18, 3));
      } catch (const hart::codec::CodecError&) {
        return {rc::kInvalidSelection};
      }
      auto trim = [](std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
      };
      s.tag = trim(hart::codec::unpack_ascii(data.first(6)));
      s.descriptor = trim(hart::codec::unpack_ascii(data.subspan(6, 12)));
      s.date = date;
      changed(true);
      r.data.assign(data.begin(), data.begin() + 21);
      return r;
    }
    case 19: {
      if (data.size() < 3) return {rc::kTooFewBytes};
      if (auto refused = check_write(Level::User)) return {refused};
      s.final_assembly_number = get_u(data.first(3));
      changed(true);
      r.data.assign(data.begin(), data.begin() + 3);
      return r;
    }
    // Clearing the flag notifies `on_change` but is not itself a configuration change.
    case 38:
      if (protected_mode()) return {rc::kWriteProtected};
      s.config_changed = false;
      changed(false);
      return r;
    // A current of 0 leaves the fixed-current mode. The reply reads `loop_current`, so after 0 it
    // carries the current that follows the level again.
    case 40: {
      if (data.size() < 4) return {rc::kTooFewBytes};
      if (auto refused = check_write(Level::User)) return {refused};
      if (number(number::kCommAddress) != 0) return {rc::kMultidrop};
      const float current = hart::codec::get_float(data.first(4));
      if (std::isnan(current)) return {rc::kTooSmall};
      if (current != 0 && current < kLowestCurrent) return {rc::kTooSmall};
      if (current > kHighestCurrent) return {rc::kTooLarge};
      s.fixed_current = current;
      changed(false);
      put_float(r.data, loop_current());
      return r;
    }
    // The restart waits until `answer` has encoded this reply.
    case 42: restart_pending_ = true; return r;
    case 44: {
      if (data.empty()) return {rc::kTooFewBytes};
      const auto* p = find_parameter(number::kCustomerUnit);
      if (auto refused = check_write(p->write)) return {refused};
      // The one data byte is compared with the parameter's int32 choices.
      if (std::find(p->choices.begin(), p->choices.end(), data[0]) == p->choices.end()) return {rc::kInvalidSelection};
      s.parameters[number::kCustomerUnit] = static_cast<double>(data[0]);
      changed(true);
      r.data = {data[0]};
      return r;
    }
    // Additional status: six zero bytes.
    case 48: r.data.assign(6, 0); return r;
    case 59: {
      if (data.empty()) return {rc::kTooFewBytes};
      const auto* p = find_parameter(number::kPreambles);
      if (auto refused = check_write(p->write)) return {refused};
      if (data[0] < bound(p->min)) return {rc::kTooSmall};
      if (data[0] > bound(p->max)) return {rc::kTooLarge};
      s.parameters[number::kPreambles] = static_cast<double>(data[0]);
      changed(true);
      r.data = {data[0]};
      return r;
    }
    case 108:
    case 109: {
      if (data.empty()) return {rc::kTooFewBytes};
      if (auto refused = check_write(Level::User)) return {refused};
      // Command 108 accepts only the listed burst commands; command 109 accepts burst mode 0 or 1.
      if (command == 108 && std::find(std::begin(kBurstCommands), std::end(kBurstCommands), data[0]) == std::end(kBurstCommands))
        return {rc::kInvalidSelection};
      if (command == 109 && data[0] > 1) return {rc::kInvalidSelection};
      (command == 108 ? s.burst_command_number : s.burst_mode) = data[0];
      changed(true);
      r.data = {data[0]};
      return r;
    }
    // A read with no access check: a known display-format index answers with itself and its
    // format.
    case 142: {
      if (data.empty()) return {rc::kTooFewBytes};
      for (const auto& f : kDisplayFormats)
        if (f.index == data[0]) {
          r.data = {f.index, f.format};
          return r;
        }
      return {rc::kInvalidSelection};
    }
    case 174: return read_parameter(data);
    case 175: return write_parameter(data);
    default: return {rc::kNotImplemented};
  }
}

// Queues response codes for `command`, replacing any earlier queue. Each matching request takes
// one code from the front, and normal handling resumes once the queue is empty.
void Device::answer_first(std::uint8_t command, std::vector<std::uint8_t> codes) { held_[command] = std::move(codes); }

// Requests that cannot be decoded, that are not requests, or that are not addressed to this device
// get an empty reply.
std::vector<std::uint8_t> Device::answer(std::span<const std::uint8_t> request) {
  const auto me_short = hart::Address::polling_address(static_cast<std::uint8_t>(number(number::kCommAddress)));
  const auto me_long = hart::Address::long_address({kIdentity.manufacturer, kIdentity.device_type, device_id_});
  hart::FrameView frame;
  std::vector<std::uint8_t> corrected;
  std::uint8_t comm_error = 0;
  try {
    frame = hart::decode(request);
  } catch (const hart::FrameError& e) {
    // A whole frame whose check byte is wrong: if it is for this device, the device answers
    // with a communication error (longitudinal parity) and does nothing else.
    if (e.kind() != hart::FrameError::Kind::CheckByte) return {};
    // The check byte is recomputed over the bytes after the preambles, which lets the frame decode
    // and its address be read. The reply then carries only the communication error.
    corrected.assign(request.begin(), request.end());
    std::size_t start = 0;
    while (corrected[start] == hart::kPreamble) ++start;
    corrected.back() = 0;
    for (std::size_t i = start; i + 1 < corrected.size(); ++i) corrected.back() ^= corrected[i];
    frame = hart::decode(corrected);
    comm_error = 0x88;
  }
  if (frame.type != hart::FrameType::Request) return {};
  // Command 11 finds a device by its tag at the broadcast address.
  const bool broadcast = frame.address.is_long && frame.command == 11 && frame.address.same_device(hart::Address::long_address({}));
  // A short (polling) address is honoured only for command 0.
  const bool for_me = broadcast || (frame.address.is_long ? frame.address.same_device(me_long)
                                                          : frame.command == 0 && frame.address.same_device(me_short));
  if (!for_me) return {};
  Reply r;
  if (comm_error != 0) {
    r = Reply{comm_error};
  } else if (auto held = held_.find(frame.command); held != held_.end() && !held->second.empty()) {
    r = Reply{held->second.front()};
    held->second.erase(held->second.begin());
  } else {
    r = handle(frame.command, frame.data);
  }
  if (r.code == 0xFF) return {};
  std::uint8_t device_status = 0;
  if (state_.config_changed) device_status |= status::kConfigurationChanged;
  if (state_.cold_start) device_status |= status::kColdStart;
  if (current_fixed()) device_status |= status::kCurrentFixed;
  // The status bytes are computed before the data is cleared, so an error reply still reports
  // them.
  if (r.code != rc::kSuccess) r.data.clear();  // an error reply carries the status bytes alone
  hart::Frame reply{.type = hart::FrameType::Reply,
                    .address = frame.address,
                    .command = frame.command,
                    .response_code = r.code,
                    .device_status = device_status,
                    .data = std::move(r.data)};
  reply.address.primary_master = frame.address.primary_master;
  // The number of preambles follows the preambles parameter that command 59 sets.
  auto bytes = hart::encode(reply, static_cast<std::size_t>(number(number::kPreambles)));
  // The cold-start bit goes out in one reply only and is cleared after that reply has been
  // encoded.
  if (state_.cold_start) {  // reported once
    state_.cold_start = false;
    changed(false);
  }
  // The restart runs after encoding, so the reply to command 42 shows the state before it; the
  // cold-start flag it sets appears in the next reply.
  if (restart_pending_) {
    restart_pending_ = false;
    restart();
  }
  return bytes;
}

// Volatile parameters return to their factory values and the fixed current from command 40 is
// cleared. Other parameters and the table are kept.
void Device::restart() {
  const auto factory = State::factory();
  for (const auto& p : kParameters)
    if (p.kind == Kind::Volatile) state_.parameters[p.number] = factory.parameters.at(p.number);
  state_.fixed_current = 0;
  state_.cold_start = true;
  changed(false);
}

}  // namespace simdevice
