// Stand-ins for the transports this build does not have yet: they refuse, saying so.
#include "transports.hpp"

namespace links::detail {

std::unique_ptr<hart::FrameLink> make_hart_ip_link(const LinkUrl& url, const LinkOptions&) {
  throw hart::LinkError(hart::LinkError::Kind::Refused, url.text + ": HART-IP links are not available in this build");
}

std::unique_ptr<hart::FrameLink> make_serial_link(const LinkUrl& url, const LinkOptions&) {
  throw hart::LinkError(hart::LinkError::Kind::Refused, url.text + ": serial links are not available in this build");
}

}  // namespace links::detail
