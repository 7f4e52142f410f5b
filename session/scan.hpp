#pragma once
// Which polling addresses of a link answer, and with which device: command 0 to each address,
// one short wait for a silent one.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hart/identity.hpp"
#include "refhost/json.hpp"

namespace ddhost {

class Session;
class Online;

struct ScanAnswer {
  int address = 0;
  std::optional<hart::Identity> id;
  bool described = false;       // this component describes the device
  std::string trouble;          // why an answer could not be taken
  std::uint8_t comm_error = 0;  // it answered with a communication error (bit 7 of the first status byte)
};

struct ScanSettings {
  std::chrono::milliseconds reply_timeout{300};
  int last_address = 15;  // 63 for every address
};

// Polls the addresses of an open device link's master (the master's polling address and the
// device it knows are put back afterwards). A link that breaks or closes throws; garbled or
// refused answers are listed; silent addresses are left out.
std::vector<ScanAnswer> scan(Session& session, Online& online, const ScanSettings& settings);

// The scan as `ddhost scan --json` prints it and the page gets it: the link in words, the
// addresses polled and each answer.
refhost::Json scan_document(const std::vector<ScanAnswer>& answers, const std::string& where, int last_address);

}  // namespace ddhost
