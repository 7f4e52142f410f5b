#include "scan.hpp"

#include "online.hpp"

namespace ddhost {

std::vector<ScanAnswer> scan(Session& session, Online& online, const ScanSettings& settings) {
  auto& master = online.master();
  // The master as it was, and the device it serves found again on its next exchange.
  struct PutBack {
    refhost::HartMaster& master;
    int retries = master.retries;
    std::chrono::milliseconds timeout = master.reply_timeout;
    std::uint8_t address = master.polling_address;
    std::string tag = master.tag;
    ~PutBack() {
      master.retries = retries;
      master.reply_timeout = timeout;
      master.polling_address = address;
      master.tag = tag;
      master.forget_device();
    }
  } put_back{master};
  master.tag.clear();
  // A silent address costs one short wait: no second try, no waiting as long as the link would.
  master.retries = 0;
  master.reply_timeout = settings.reply_timeout;
  // A link that cannot be opened ends the scan before any address is polled.
  master.link().open(hart::deadline_in(master.link().reply_timeout()));
  std::vector<ScanAnswer> answers;
  for (int a = 0; a <= settings.last_address; ++a) {
    master.forget_device();
    master.polling_address = static_cast<std::uint8_t>(a);
    try {
      auto id = master.identify();
      answers.push_back({a, id, describes(session, id), {}, 0});
    } catch (const hart::LinkError& e) {
      if (e.kind() == hart::LinkError::Kind::Timeout) continue;  // nobody there
      // A link that broke or closed fails the scan; garbled or refused answers are listed.
      if (e.kind() != hart::LinkError::Kind::Malformed) throw;
      const auto comm = master.last_communication_error();
      answers.push_back({a, std::nullopt, false, comm != 0 ? hart::communication_error_text(comm) : e.what(), comm});
    }
  }
  return answers;
}

}  // namespace ddhost
