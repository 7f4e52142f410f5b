// sim: and sim:FILE — the simulated transmitter in this process, owned by its link.
#include "simdevice/device.hpp"
#include "simdevice/state_file.hpp"
#include "transports.hpp"

namespace links::detail {

std::unique_ptr<hart::FrameLink> make_sim_link(const LinkUrl& url, const LinkOptions& options) {
  // A damaged state file is refused (simdevice::StateFileError), never replaced by the factory
  // state. The file is written when the device's state changes, and only then: a command that
  // changes nothing leaves a device without a file without one.
  const auto file = url.path.empty() ? nullptr : std::make_shared<simdevice::StateFile>(url.path);
  auto state = file ? file->state() : simdevice::State::factory();
  if (options.prepare_sim_state) {
    options.prepare_sim_state(state);
    if (file) file->keep(state);
  }
  auto device = std::make_shared<simdevice::Device>(options.sim_codes, std::move(state));
  if (file) device->on_change = [file](const simdevice::State& s) { file->keep(s); };
  return std::make_unique<simdevice::InProcessLink>(
      std::move(device), url.path.empty() ? std::string("simulated transmitter (factory state)")
                                          : "simulated transmitter (" + url.path + ")");
}

}  // namespace links::detail
