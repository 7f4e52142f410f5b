#include "scan.hpp"

#include "documents.hpp"
#include "hart/manufacturers.hpp"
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

refhost::Json scan_document(const std::vector<ScanAnswer>& answers, const std::string& where, int last_address) {
  auto devices = refhost::Json::array();
  for (const auto& a : answers) {
    auto entry = refhost::Json::object().set("pollingAddress", a.address);
    if (a.id) {
      entry.set("manufacturer", static_cast<int>(a.id->manufacturer))
          .set("manufacturerName", std::string(hart::manufacturer_name(a.id->manufacturer)))
          .set("deviceType", static_cast<int>(a.id->device_type))
          .set("deviceId", static_cast<std::int64_t>(a.id->device_id))
          .set("universalRevision", static_cast<int>(a.id->universal_revision))
          .set("deviceRevision", static_cast<int>(a.id->device_revision))
          .set("described", a.described);
    } else if (a.comm_error != 0) {
      entry.set("communicationError", a.trouble);
    } else {
      entry.set("error", a.trouble);
    }
    devices.push(std::move(entry));
  }
  return json_document("scan")
      .set("link", where)
      .set("firstAddress", 0)
      .set("lastAddress", last_address)
      .set("devices", std::move(devices));
}

}  // namespace ddhost
