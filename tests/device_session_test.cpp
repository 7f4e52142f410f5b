// The device session against links that misbehave in ways the simulated transmitter does not:
// one that dies at a chosen exchange of a download, one whose device answers a write with a
// warning response code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "dataset/data_set.hpp"
#include "dataset/transfer.hpp"
#include "documents.hpp"
#include "hart/frame.hpp"
#include "links/factory.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "session.hpp"

namespace {

using ddhost::Online;
using ddhost::Session;

// The simulated transmitter behind a link that counts the frames it carries: from the
// `dies_at`-th on, the link is dead (nothing comes back); `reply` may change a reply frame.
class CountingLink final : public hart::FrameLink {
 public:
  explicit CountingLink(std::unique_ptr<hart::FrameLink> inner) : inner_(std::move(inner)) {}
  void open(hart::Deadline d) override { inner_->open(d); }
  void close() noexcept override { inner_->close(); }
  bool is_open() const override { return inner_->is_open(); }
  std::vector<std::uint8_t> transfer(std::span<const std::uint8_t> request, hart::Deadline d) override {
    ++count;
    if (dies_at > 0 && count >= dies_at) throw hart::LinkError(hart::LinkError::Kind::Timeout, "no reply before the deadline");
    if (drops_every > 0 && count % drops_every == 0) {
      inner_->close();
      throw hart::LinkError(hart::LinkError::Kind::Closed, "the peer closed the connection");
    }
    auto frame = inner_->transfer(request, d);
    return reply ? reply(request, frame) : frame;
  }
  std::vector<std::uint8_t> receive(hart::Deadline d) override { return inner_->receive(d); }
  std::string describe() const override { return "a link that dies"; }

  int count = 0;
  int dies_at = 0;  // 0: never
  int drops_every = 0;  // the peer closes the connection at every n-th frame (0: never); opening again cures it
  std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>, std::vector<std::uint8_t>)> reply;

 private:
  std::unique_ptr<hart::FrameLink> inner_;
};

struct Opened {
  std::unique_ptr<Session> session;
  std::unique_ptr<Online> online;
  CountingLink* link = nullptr;
};

Opened open_counted() {
  Opened o;
  o.session = std::make_unique<Session>(ddhost::default_library());
  o.session->host.recorder().recording = false;
  auto link = std::make_unique<CountingLink>(links::make_link("sim:"));
  o.link = link.get();
  o.online = std::make_unique<Online>(*o.session, std::move(link), false);
  o.online->master().retries = 0;  // a dead link is told at once
  return o;
}

// A data set that makes the download write: the device's own, with the damping changed, taken
// with the user code so that the download has something to open.
ddhost::dataset::DataSet changed_data_set(Opened& o) {
  o.online->write("parOperationCode", "958");
  ddhost::dataset::Progress quiet(nullptr, false);
  auto set = ddhost::dataset::upload(*o.session, *o.online, quiet, "the test");
  for (auto& [name, value] : set.values)
    if (name == "parOutputDamping") value = platform::Variant::f32(static_cast<float>(value.to_double() + 2));
  o.online->write("parOperationCode", "0");
  return set;
}

// However far a download got, a link that dies under it is a failure of the link: exit status 4,
// saying which exchange failed, never a refusal of ddhost's nor a device's.
TEST(DeviceSession, ALinkThatDiesAtAnyExchangeOfADownloadIsALinkFailure) {
  int exchanges = 0;
  {
    auto o = open_counted();
    const auto set = changed_data_set(o);
    const int before = o.link->count;
    ddhost::dataset::Progress quiet(nullptr, false);
    const auto report = ddhost::dataset::download(*o.session, *o.online, set, quiet);
    ASSERT_TRUE(report.refusal.empty()) << report.refusal;
    exchanges = o.link->count - before;
  }
  ASSERT_GT(exchanges, 20);
  for (int at = 1; at <= exchanges; ++at) {
    SCOPED_TRACE("the link dies at exchange " + std::to_string(at) + " of " + std::to_string(exchanges));
    auto o = open_counted();
    const auto set = changed_data_set(o);
    o.link->dies_at = o.link->count + at;
    ddhost::dataset::Progress quiet(nullptr, false);
    int status = ddhost::kExitOk;
    std::string message;
    try {
      const auto report = ddhost::dataset::download(*o.session, *o.online, set, quiet);
      status = report.refusal.empty() ? ddhost::kExitOk : report.refusal_status;
      message = report.refusal;
    } catch (const std::exception& e) {
      const auto f = ddhost::failure_of(e);
      status = f.status;
      message = f.message;
    }
    EXPECT_EQ(status, ddhost::kExitLink) << message;
    EXPECT_NE(message.find("no reply before the deadline"), std::string::npos) << message;
    EXPECT_EQ(ddhost::http_status(status), 502);
  }
}

// A link whose peer closes the connection at every tenth exchange: each time a new connection
// cures it, and the download goes through. A link that dies for good stays dead for the rest of the
// download: nothing more is sent (no abort method, no attempt to give the device back what it
// held), and the message says what the device held before, the record that keeps it and the
// command that gives it back.
TEST(DeviceSession, ALinkThatDropsIsOpenedAgainAndOneThatDiesStaysDead) {
  {
    auto o = open_counted();
    o.online->master().retries = 2;
    const auto set = changed_data_set(o);
    o.link->drops_every = 10;
    ddhost::dataset::Progress quiet(nullptr, false);
    const auto report = ddhost::dataset::download(*o.session, *o.online, set, quiet);
    EXPECT_TRUE(report.refusal.empty()) << report.refusal;
    EXPECT_NE(std::find(report.written.begin(), report.written.end(), "parOutputDamping"), report.written.end());
    for (const auto& [n, why] : report.not_written) EXPECT_EQ(n, "parOperationCode") << why;  // the code is the device's own again
    o.online->read("parOutputDamping");
    for (const auto& [name, value] : set.values)
      if (name == "parOutputDamping") {
        EXPECT_EQ(o.session->host.value(name), value) << "the device holds the file's value";
      }
    EXPECT_FALSE(o.online->master().dead()) << "the procedure over, the link is tried again";
  }
  for (int at : {30, 60, 100}) {
    SCOPED_TRACE("the link dies at exchange " + std::to_string(at));
    auto o = open_counted();
    o.online->master().retries = 2;
    const auto set = changed_data_set(o);
    o.link->dies_at = o.link->count + at;
    ddhost::dataset::Progress quiet(nullptr, false);
    ddhost::dataset::DownloadHooks hooks;
    hooks.record = "a.json.ddhost-recovery";
    std::string message;
    int status = ddhost::kExitOk;
    try {
      const auto report = ddhost::dataset::download(*o.session, *o.online, set, quiet, hooks);
      message = report.refusal;
      status = report.refusal_status;
    } catch (const std::exception& e) {
      const auto f = ddhost::failure_of(e);
      status = f.status;
      message = f.message;
    }
    EXPECT_EQ(status, ddhost::kExitLink) << message;
    EXPECT_EQ(o.link->count - (o.link->dies_at - 1), 3) << "three attempts of the exchange that met the dead link, then nothing";
    EXPECT_NE(message.find("gave up after 3 attempts: no reply: no reply before the deadline"), std::string::npos) << message;
    EXPECT_NE(message.find("the link is dead, so the device was not given back what it held: it may still be open"), std::string::npos) << message;
    EXPECT_NE(message.find("Before the download it held: parOperationCode 0, parLinearisation "), std::string::npos) << message;
    EXPECT_NE(message.find("The recovery record a.json.ddhost-recovery keeps this; when the device can be reached again: "
                           "ddhost recover a.json.ddhost-recovery"),
              std::string::npos)
        << message;
  }
}

// A download asked to stop between two exchanges (a signal) gives the device back what it held
// and ends as an abort.
TEST(DeviceSession, AnInterruptedDownloadGivesTheDeviceBack) {
  auto o = open_counted();
  const auto set = changed_data_set(o);
  ddhost::dataset::Progress quiet(nullptr, false);
  ddhost::dataset::DownloadHooks hooks;
  int asked = 0;
  bool restored = false;
  hooks.interrupted = [&] { return ++asked == 40 ? std::string("SIGINT") : std::string(); };
  hooks.device_restored = [&] { restored = true; };
  try {
    ddhost::dataset::download(*o.session, *o.online, set, quiet, hooks);
    FAIL() << "the download went on";
  } catch (const std::exception& e) {
    const auto f = ddhost::failure_of(e);
    EXPECT_EQ(f.status, ddhost::kExitAborted) << f.message;
    EXPECT_NE(f.message.find("the download was interrupted (SIGINT); the device was given back its access code"), std::string::npos)
        << f.message;
  }
  EXPECT_TRUE(restored);
  o.online->read("parOperationCode");
  EXPECT_EQ(o.session->host.value("parOperationCode").to_double(), 0.0) << "the device holds its own code again";
}

// A warning response code is a success with a warning: the host takes the value the device
// reports, not the one it asked for; an error code keeps the value the host had.
TEST(DeviceSession, AWarningResponseCodeIsASuccessAndTheDeviceValueIsTaken) {
  struct Case {
    const char* what;
    std::uint8_t code;
    bool refused;
  };
  const Case cases[] = {
      {"8 set to nearest possible value (a data-entry warning)", 8, false},
      {"9 invalid value selection (an error)", 9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto o = open_counted();
    o.online->write("parOperationCode", "958");
    // The device answers writes of parameter 42 (the damping) with the code, holding 7.5 s.
    o.link->reply = [&](std::span<const std::uint8_t> request, std::vector<std::uint8_t> frame) {
      const auto req = hart::decode(request);
      if (req.command != 175 || req.data.size() < 2 || req.data[1] != 42) return frame;
      const auto reply = hart::decode(frame);
      // 7.5 as an IEEE single, as the reply of a parameter write carries it.
      const hart::Frame changed{.type = hart::FrameType::Reply, .address = reply.address, .command = 175,
                                .response_code = c.code, .device_status = reply.device_status,
                                .data = {0x40, 0xF0, 0x00, 0x00}};
      return hart::encode(changed, 0);
    };
    const auto before = o.session->host.value("parOutputDamping");
    if (c.refused) {
      EXPECT_THROW(o.online->put("parOutputDamping", platform::Variant::f32(5), "5"), ddhost::DeviceRefusal);
      EXPECT_EQ(o.session->host.value("parOutputDamping"), before);
      continue;
    }
    const auto warning = o.online->put("parOutputDamping", platform::Variant::f32(5), "5");
    EXPECT_NE(warning.find("response code 8 \"Set to nearest possible value\""), std::string::npos) << warning;
    EXPECT_EQ(o.session->host.value("parOutputDamping").to_double(), 7.5);
  }
}

}  // namespace
