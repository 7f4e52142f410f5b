#pragma once
// What a device says of itself in its reply to command 0, decoded by its universal revision
// (5, 6 or 7; a later revision is read as 7). Bytes a revision lists but the reply lacks are
// named in `missing`, and the fields they hold stay empty.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hart/frame.hpp"

namespace hart {

struct Identity {
  std::uint8_t universal_revision = 0;
  std::uint16_t manufacturer = 0;  // revision 7: bytes 17-18; before: byte 1
  std::uint16_t device_type = 0;   // revision 7: the expanded device type, bytes 1-2; before: byte 2
  std::uint8_t request_preambles = 0;
  std::uint8_t device_revision = 0;
  std::uint8_t software_revision = 0;
  std::uint8_t hardware_revision = 0;    // byte 7, bits 7-3
  std::uint8_t physical_signalling = 0;  // byte 7, bits 2-0
  std::uint8_t flags = 0;
  std::uint32_t device_id = 0;
  // Revision 6 and later.
  std::optional<std::uint8_t> response_preambles = {};
  std::optional<std::uint8_t> highest_device_variable = {};
  std::optional<std::uint16_t> configuration_change_counter = {};
  std::optional<std::uint8_t> extended_status = {};
  // Revision 7 and later.
  std::optional<std::uint16_t> private_label = {};
  std::optional<std::uint8_t> device_profile = {};
  // What the revision lists but the reply did not carry ("the manufacturer (bytes 17-18)").
  std::vector<std::string> missing = {};
  // The parts of the long address: bytes 1 and 2 and the device id.
  UniqueId unique = {};
};

// Decodes command 0's reply data (after the two status bytes). Raises FrameError when the data
// is no command 0 reply (not 254 first, or fewer than the 12 bytes every revision has).
Identity decode_identity(std::span<const std::uint8_t> data);

}  // namespace hart
