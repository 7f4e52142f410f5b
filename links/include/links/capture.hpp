#pragma once
// --pcap FILE: the traffic of a link as a capture file. A HART-IP link records its messages as
// they went (HartIpSettings::capture); a link without IP (serial, the in-process transmitter) is
// wrapped so that each request and reply goes in as a HART-IP message, as a capture taken at a
// gateway would show them.
#include <memory>
#include <string>

#include "hart/link.hpp"
#include "hart/pcap.hpp"

namespace links {

std::unique_ptr<hart::FrameLink> capture_frames(std::unique_ptr<hart::FrameLink> link, std::shared_ptr<hart::pcap::Capture> capture);

// Writes the capture to `path`, whole (a temporary file beside it, renamed into place).
void write_capture(const hart::pcap::Capture& capture, const std::string& path);

}  // namespace links
