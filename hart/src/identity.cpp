/*
 * Parses the data of a command 0 reply into an Identity. The first 12 bytes are required and must
 * start with 254; later fields are read only when the universal revision in byte 4 is 6 or 7 and
 * up, and each absent one is recorded in missing instead of failing the parse.
 */
#include "hart/identity.hpp"

namespace hart {

namespace {

std::uint16_t word(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

}  // namespace

Identity decode_identity(std::span<const std::uint8_t> d) {
  if (d.size() < 12)
    throw FrameError(FrameError::Kind::Truncated,
                     "a command 0 reply carries at least 12 data bytes, this one " + std::to_string(d.size()));
  if (d[0] != 254)
    throw FrameError(FrameError::Kind::ByteCount, "a command 0 reply begins with 254, this one with " + std::to_string(d[0]));
  Identity id;
  id.universal_revision = d[4];
  id.request_preambles = d[3];
  id.device_revision = d[5];
  id.software_revision = d[6];
  // Byte 7 packs the hardware revision in its top five bits and the signalling code in its low
  // three: 0x1A gives 3 and 2.
  id.hardware_revision = static_cast<std::uint8_t>(d[7] >> 3);
  id.physical_signalling = static_cast<std::uint8_t>(d[7] & 0x07);
  id.flags = d[8];
  id.device_id = (std::uint32_t{d[9]} << 16) | (std::uint32_t{d[10]} << 8) | d[11];
  // unique follows the long-address layout, with the manufacturer cut to six bits, whatever the
  // revision.
  id.unique = {.manufacturer = static_cast<std::uint8_t>(d[1] & 0x3F), .device_type = d[2], .device_id = id.device_id};
  const bool seven = id.universal_revision >= 7;
  if (seven) {
    // From revision 7, bytes 1-2 form a 16-bit device type and the full manufacturer moves to
    // bytes 17-18.
    id.device_type = word(d, 1);
  } else {
    id.manufacturer = d[1];
    id.device_type = d[2];
  }
  if (id.universal_revision >= 6) {
    if (d.size() > 12) id.response_preambles = d[12]; else id.missing.push_back("the response preambles (byte 12)");
    if (d.size() > 13) id.highest_device_variable = d[13]; else id.missing.push_back("the highest device variable (byte 13)");
    if (d.size() > 15) id.configuration_change_counter = word(d, 14); else id.missing.push_back("the configuration change counter (bytes 14-15)");
    if (d.size() > 16) id.extended_status = d[16]; else id.missing.push_back("the extended device status (byte 16)");
  }
  if (seven) {
    if (d.size() > 18) {
      id.manufacturer = word(d, 17);
    } else {
      id.manufacturer = static_cast<std::uint16_t>(d[1] & 0x3F);  // all the long address tells
      id.missing.push_back("the manufacturer (bytes 17-18)");
    }
    if (d.size() > 20) id.private_label = word(d, 19); else id.missing.push_back("the private label distributor (bytes 19-20)");
    if (d.size() > 21) id.device_profile = d[21]; else id.missing.push_back("the device profile (byte 21)");
  }
  return id;
}

}  // namespace hart
