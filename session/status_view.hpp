#pragma once
// The device's status in words: the device status byte and the additional status of command 48
// (xmtr_specific_status_0 to _5), each bit that is set with the component's text, its status
// classes as words and what it means for the outputs.
#include <cstdint>
#include <string>
#include <vector>

#include "refhost/json.hpp"
#include "session.hpp"

namespace ddhost {

// How serious a set status bit is, for the colour it is shown in: "error", "warning" or "info".
// The device status bits by their meaning; the transmitter's own bits by their status classes
// (10: an alarm of the device, 9: a process alarm, 7 and 8: warnings).
std::string status_severity(const std::string& variable, std::int64_t mask, const std::vector<std::int32_t>& classes);

// A status class code as a word ("misc", "ignore in a temporary master" ...).
std::string status_class_word(std::int32_t code);
// An output class's kind as words ("the process value", "the analog output").
std::string output_kind_words(std::int32_t kind);

// The bits of a bit-enumerated variable set in `value`, one line each, with classes and outputs.
std::string bits_text(Session& session, const std::string& variable, std::int64_t value, const std::string& language,
                      const std::string& indent);

// The device status and additional status the host holds (after command 48), in words. `earlier`:
// device status bits an earlier reply carried (the cold start, which a device reports once),
// shown with those of the latest reply and marked as earlier.
std::string status_text(Session& session, const std::string& language, std::uint8_t earlier = 0);
refhost::Json status_json(Session& session, const std::string& language, std::uint8_t earlier = 0);

// One line: the device-status bits that came and went between two status bytes, as
// "device status: configuration changed set; cold start cleared".
std::string status_change_line(Session& session, std::uint8_t before, std::uint8_t after, const std::string& language);

}  // namespace ddhost
