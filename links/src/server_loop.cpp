/*
 * Runs the one io_context shared by every server; the work guard in Impl keeps run() from
 * returning until stop() is called. Each timer or signal wait rearms itself after handling, so
 * work repeats until the loop stops.
 */
#include <csignal>

#include "server_loop.hpp"

namespace links {

ServerLoop::ServerLoop() : impl_(std::make_unique<Impl>()) {}
ServerLoop::~ServerLoop() = default;

void ServerLoop::run() { impl_->io.run(); }

void ServerLoop::stop() { impl_->io.stop(); }

// Waits once: the first SIGINT or SIGTERM runs the callback and then stops the loop. A second call
// replaces the signal set.
void ServerLoop::stop_on_signals(std::function<void(int)> on_signal) {
  impl_->signals = std::make_unique<asio::signal_set>(impl_->io, SIGINT, SIGTERM);
  impl_->signals->async_wait([this, on_signal = std::move(on_signal)](const std::error_code& e, int signal) {
    if (e) return;
    if (on_signal) on_signal(signal);
    impl_->io.stop();
  });
}

void ServerLoop::every_and_on_hangup(std::chrono::milliseconds period, std::function<void()> work) {
  auto shared = std::make_shared<std::function<void()>>(std::move(work));
  impl_->tick = std::make_unique<asio::steady_timer>(impl_->io);
  impl_->hangup = std::make_unique<asio::signal_set>(impl_->io, SIGHUP);
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [this, period, shared, weak = std::weak_ptr<std::function<void()>>(tick)] {
    impl_->tick->expires_after(period);
    impl_->tick->async_wait([shared, weak](const std::error_code& e) {
      if (e) return;
      (*shared)();
      if (auto again = weak.lock()) (*again)();
    });
  };
  tick_ = tick;
  (*tick)();
  auto hangup = std::make_shared<std::function<void()>>();
  *hangup = [this, shared, weak = std::weak_ptr<std::function<void()>>(hangup)] {
    impl_->hangup->async_wait([shared, weak](const std::error_code& e, int) {
      if (e) return;
      (*shared)();
      if (auto again = weak.lock()) (*again)();
    });
  };
  hangup_ = hangup;
  (*hangup)();
}

}  // namespace links
