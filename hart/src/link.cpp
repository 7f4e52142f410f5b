/*
 * Gives each LinkError kind a short text name, with a generic fallback for a value outside the
 * enumerators.
 */
#include "hart/link.hpp"

namespace hart {

std::string_view kind_name(LinkError::Kind kind) {
  switch (kind) {
    case LinkError::Kind::Timeout: return "timeout";
    case LinkError::Kind::Closed: return "closed by the peer";
    case LinkError::Kind::Refused: return "refused";
    case LinkError::Kind::Malformed: return "malformed";
  }
  return "link error";
}

}  // namespace hart
