#pragma once
// The hooks where the network and serial transports plug into the factory. Each is defined by
// its transport's source file; a build without the transport links the "unavailable" stub,
// which refuses with a clear message.
#include <memory>

#include "hart/link.hpp"
#include "links/factory.hpp"

namespace links::detail {

std::unique_ptr<hart::FrameLink> make_hart_ip_link(const LinkUrl& url, const LinkOptions& options);
std::unique_ptr<hart::FrameLink> make_serial_link(const LinkUrl& url, const LinkOptions& options);
std::unique_ptr<hart::FrameLink> make_sim_link(const LinkUrl& url, const LinkOptions& options);

}  // namespace links::detail
