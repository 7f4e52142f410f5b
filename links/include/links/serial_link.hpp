#pragma once
// serial:PATH — a HART modem on a serial port: 1200 bit/s, 8 data bits, odd parity, 1 stop bit.
// The master puts the preambles before each request; the link sends it (keying the modem's
// transmitter with RTS where asked, with the turnaround delays), then finds the reply with the
// framer: the first byte before the deadline, the next ones each within the gap timeout. A
// parity or framing error, a reply that breaks off and a wrong check byte are malformed replies
// (worth a retry); no reply at all is a timeout.
#include <chrono>
#include <memory>
#include <string>

#include "hart/link.hpp"

namespace links {

struct SerialSettings {
  std::string path = {};
  bool rts = false;  // key the transmitter with RTS (half-duplex modems that need it)
  bool rts_active_low = false;  // the modem's transmitter is keyed by RTS low (released high)
  // A frame that stops for longer than this has broken off. A character takes 9.2 ms; USB serial
  // adapters deliver what they received in chunks, some every 16 ms.
  std::chrono::milliseconds gap_timeout{60};
  // With RTS: from keying to the first preamble, and from the last byte on the line to releasing.
  std::chrono::milliseconds rts_on_delay{5};
  std::chrono::milliseconds rts_off_delay{2};
};

std::unique_ptr<hart::FrameLink> make_serial_link(SerialSettings settings);

}  // namespace links
