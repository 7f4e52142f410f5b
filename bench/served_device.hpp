#pragma once
// The simulated transmitter served over HART-IP on a free loopback port, its server loop on a
// thread of its own for as long as the object lives.
#include <memory>
#include <span>
#include <thread>

#include "links/server.hpp"
#include "settings/access_codes.hpp"
#include "simdevice/device.hpp"

namespace ddbench {

struct ServedDevice {
  explicit ServedDevice(links::HartIpServerSettings settings = {.port = 0}) {
    server = std::make_unique<links::HartIpServer>(loop, settings,
                                                   [this](std::span<const std::uint8_t> r) { return device.answer(r); });
    thread = std::thread([this] { loop.run(); });
  }
  ~ServedDevice() {
    loop.stop();
    thread.join();
  }
  ServedDevice(const ServedDevice&) = delete;
  ServedDevice& operator=(const ServedDevice&) = delete;

  simdevice::Device device{settings::parse_access_codes("", "defaults")};
  links::ServerLoop loop;
  std::unique_ptr<links::HartIpServer> server;
  std::thread thread;
};

}  // namespace ddbench
