// sim: and sim:FILE — the simulated transmitter in this process, owned by its link.
#include "simdevice/device.hpp"
#include "simdevice/state_file.hpp"
#include "transports.hpp"

namespace links::detail {

std::unique_ptr<hart::FrameLink> make_sim_link(const LinkUrl& url, const LinkOptions& options) {
  // A damaged state file is refused (simdevice::StateFileError), never replaced by the factory state.
  auto state = url.path.empty() ? simdevice::State::factory() : simdevice::load_state(url.path);
  if (options.prepare_sim_state) {
    options.prepare_sim_state(state);
    if (!url.path.empty()) simdevice::save_state(url.path, state);
  }
  auto device = std::make_shared<simdevice::Device>(options.sim_codes, std::move(state));
  if (!url.path.empty()) {
    const std::string file = url.path;
    device->on_change = [file](const simdevice::State& s) { simdevice::save_state(file, s); };
  }
  return std::make_unique<simdevice::InProcessLink>(
      std::move(device), url.path.empty() ? std::string("simulated transmitter (factory state)")
                                          : "simulated transmitter (" + url.path + ")");
}

}  // namespace links::detail
