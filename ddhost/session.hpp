#pragma once
// One run of ddhost: the loaded component driven by a reference host, with every item
// registered.
#include <set>
#include <string>
#include <vector>

#include "usage.hpp"
#include "loader.hpp"
#include "refhost/host.hpp"

namespace ddhost {

class Session {
 public:
  explicit Session(const std::string& library);
  // Sets host values; every name must be a registered variable.
  void apply(const std::vector<Setting>& settings);
  // The registered item of that name; a usage error for any other name (the component itself
  // ignores unknown names, so the command line has to tell the user).
  host::Ptr<refhost::RefItem> require(const std::string& name, std::int32_t kind = -1);

  // The variables whose values the component reads to describe `name` (its write condition,
  // bounds, unit, format), other than `name` itself.
  std::set<std::string> operands(const std::string& name);

  Component component;
  refhost::RefHost host;
};

}  // namespace ddhost
