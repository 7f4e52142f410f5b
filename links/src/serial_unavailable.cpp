// Stand-ins while the build has no incremental framer (hart/framer.hpp): serial links and the
// serial server refuse, saying so.
#include <stdexcept>

#include "links/serial_link.hpp"
#include "links/server.hpp"
#include "transports.hpp"

namespace links {

std::unique_ptr<hart::FrameLink> make_serial_link(SerialSettings settings) {
  throw hart::LinkError(hart::LinkError::Kind::Refused, "serial:" + settings.path + ": serial links are not available in this build");
}

std::unique_ptr<hart::FrameLink> detail::make_serial_link(const LinkUrl& url, const LinkOptions&) {
  throw hart::LinkError(hart::LinkError::Kind::Refused, url.text + ": serial links are not available in this build");
}

struct SerialServer::Impl {};
SerialServer::SerialServer(ServerLoop&, SerialServerSettings, std::vector<Responder>) {
  throw std::runtime_error("serial lines are not available in this build");
}
SerialServer::~SerialServer() = default;
std::string SerialServer::path() const { return {}; }

}  // namespace links
