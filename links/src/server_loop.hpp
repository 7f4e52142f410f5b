#pragma once
// The loop's insides, shared by the servers' sources (Asio stays out of the public header).
#include <asio.hpp>

#include <memory>

#include "links/server.hpp"

namespace links {

struct ServerLoop::Impl {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  std::unique_ptr<asio::signal_set> signals;
  std::unique_ptr<asio::steady_timer> tick;
  std::unique_ptr<asio::signal_set> hangup;
};

}  // namespace links
