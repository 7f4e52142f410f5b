#include <csignal>

#include "server_loop.hpp"

namespace links {

ServerLoop::ServerLoop() : impl_(std::make_unique<Impl>()) {}
ServerLoop::~ServerLoop() = default;

void ServerLoop::run() { impl_->io.run(); }

void ServerLoop::stop() { impl_->io.stop(); }

void ServerLoop::stop_on_signals(std::function<void(int)> on_signal) {
  impl_->signals = std::make_unique<asio::signal_set>(impl_->io, SIGINT, SIGTERM);
  impl_->signals->async_wait([this, on_signal = std::move(on_signal)](const std::error_code& e, int signal) {
    if (e) return;
    if (on_signal) on_signal(signal);
    impl_->io.stop();
  });
}

}  // namespace links
