#pragma once
// Test fixtures: the reference host driving the component's data model, either linked in or
// loaded from the built library with dlopen as a host loads it.
#include <memory>
#include <string>
#include <vector>

#include "loader.hpp"
#include "refhost/host.hpp"
#include "shell/data_model.hpp"

namespace testing_support {

// The reference host with the component's data model, every item registered (unless told
// not to) and the recorder cleared, so that a test sees only the calls of its own request.
// Its tests call the data model and create host objects themselves, as the component does: the
// host's factory is current on the test's thread while the fixture lives (fixtures end in the
// reverse order of their making).
struct KernelHost {
  explicit KernelHost(bool register_items = true, host::Ptr<host::IDDDataModel> model = nullptr) {
    host.attach(model ? std::move(model) : std::make_shared<kernel::DataModel>());
    if (register_items) {
      host.recorder().recording = false;
      host.register_all();
      host.recorder().recording = true;
      host.restart_numbering();
    }
    host.recorder().clear();
  }
  const std::vector<std::string>& lines() { return host.recorder().lines(); }
  // The recorded lines without the host's own request lines ("> ...").
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const auto& l : host.recorder().lines())
      if (l.rfind("> ", 0) != 0) out.push_back(l);
    return out;
  }
  refhost::RefHost host;
  platform::FactoryScope calling{host.factory()};
};

// The built component library, loaded with dlopen and registered.
inline std::unique_ptr<ddhost::Component> load_component() {
  return std::make_unique<ddhost::Component>(ddhost::default_library());
}

}  // namespace testing_support
