// The HART master on a link that misbehaves as real ones do: each kind of failure retried or not
// as it deserves, bursts and another master's frames passed over, the device's own request
// preambles sent, and a device of another maker (universal revision 7) identified and refused.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <sstream>
#include <thread>

#include "hart/codec.hpp"
#include "hart/identity.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "session.hpp"
#include "simdevice/device.hpp"
#include "support/kernel_host.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = hart::LinkError::Kind;

settings::AccessCodes default_codes() { return settings::parse_access_codes("", "defaults"); }

// What the link does on one transfer instead of (or before) handing over the device's reply.
enum class Fault { None, Timeout, Closed, Refused, Malformed, CheckByte, CommError, Burst, BurstOnly, OtherMaster };

// A link to the simulated transmitter that follows a script of faults, one per transfer.
struct ScriptedFrameLink final : hart::FrameLink {
  explicit ScriptedFrameLink(std::shared_ptr<simdevice::Device> d) : device(std::move(d)) {}
  std::shared_ptr<simdevice::Device> device;
  std::deque<Fault> script;
  std::vector<Bytes> requests;
  std::deque<Bytes> pending;  // what receive() hands over next
  int opens = 0, closes = 0;
  bool open_ = false;
  std::uint8_t asked_preambles = 5;  // put into command 0's reply

  void open(hart::Deadline) override {
    ++opens;
    open_ = true;
  }
  void close() noexcept override {
    ++closes;
    open_ = false;
  }
  bool is_open() const override { return open_; }
  std::string describe() const override { return "scripted link"; }
  bool carries_preambles() const override { return true; }

  Bytes answer(std::span<const std::uint8_t> request) {
    auto reply = device->answer(request);
    if (reply.empty()) throw hart::LinkError(Kind::Timeout, "no answer");
    auto v = hart::decode(reply);
    if (v.command == 0) {  // ask for other preambles
      auto f = v.to_frame();
      f.data[3] = asked_preambles;
      reply = hart::encode(f, v.preambles);
    }
    return reply;
  }

  Bytes transfer(std::span<const std::uint8_t> request, hart::Deadline) override {
    if (!open_) throw hart::LinkError(Kind::Closed, "not open");
    requests.emplace_back(request.begin(), request.end());
    const auto fault = script.empty() ? Fault::None : script.front();
    if (!script.empty()) script.pop_front();
    switch (fault) {
      case Fault::None: return answer(request);
      case Fault::Timeout: throw hart::LinkError(Kind::Timeout, "nothing came");
      case Fault::Closed: open_ = false; throw hart::LinkError(Kind::Closed, "the peer closed");
      case Fault::Refused: throw hart::LinkError(Kind::Refused, "the peer refused");
      case Fault::Malformed: throw hart::LinkError(Kind::Malformed, "parity error");
      case Fault::CheckByte: {
        auto r = answer(request);
        r.back() ^= 0x5A;
        return r;
      }
      case Fault::CommError: {
        auto v = hart::decode(answer(request)).to_frame();
        v.response_code = 0x88;  // vertical parity and longitudinal parity errors seen by the device
        v.data.clear();
        return hart::encode(v, 5);
      }
      case Fault::Burst:
      case Fault::BurstOnly:
      case Fault::OtherMaster: {
        auto reply = answer(request);
        if (fault != Fault::BurstOnly) pending.push_back(reply);
        auto other = hart::decode(reply).to_frame();
        if (fault != Fault::OtherMaster) {
          other.type = hart::FrameType::Burst;
          other.address.burst = true;
          other.command = 1;
        } else {
          other.address.primary_master = false;
        }
        return hart::encode(other, 5);
      }
    }
    return {};
  }
  Bytes receive(hart::Deadline) override {
    if (pending.empty()) throw hart::LinkError(Kind::Timeout, "nothing more came");
    auto r = pending.front();
    pending.pop_front();
    return r;
  }
};

struct Bench {
  Bench() {
    auto owned = std::make_unique<ScriptedFrameLink>(std::make_shared<simdevice::Device>(default_codes()));
    link = owned.get();
    master = std::make_unique<refhost::HartMaster>(k.host, std::move(owned));
    master->add_observer([this](const refhost::FrameRecord& r) {
      records.push_back({r.attempt, r.identification, r.skipped.size(), r.transfer ? r.transfer->failed : false});
    });
  }
  struct Seen {
    int attempt;
    bool identification;
    std::size_t skipped;
    bool failed;
  };
  testing_support::KernelHost k;
  ScriptedFrameLink* link;
  std::unique_ptr<refhost::HartMaster> master;
  std::vector<Seen> records;
};

struct RetryCase {
  const char* name;
  std::vector<Fault> faults;  // on the transfers of command 1, after the device is found
  std::size_t requests;       // command 1 requests sent
  bool failed;
  std::string error;          // part of it
  int opens;
};

TEST(HartMasterRetries, EachKindOfFailureIsRetriedAsItDeserves) {
  const RetryCase cases[] = {
      {"a timeout, then a reply", {Fault::Timeout}, 2, false, "", 1},
      {"a malformed reply, then a reply", {Fault::Malformed}, 2, false, "", 1},
      {"a wrong check byte, then a reply", {Fault::CheckByte}, 2, false, "", 1},
      {"the device's communication error, then a reply", {Fault::CommError}, 2, false, "", 1},
      {"closed by the peer: opened again", {Fault::Closed}, 2, false, "", 2},
      {"two timeouts, then a reply", {Fault::Timeout, Fault::Timeout}, 3, false, "", 1},
      {"refused: never retried", {Fault::Refused}, 1, true, "no reply: the peer refused", 1},
      {"three timeouts: given up, said so", {Fault::Timeout, Fault::Timeout, Fault::Timeout}, 3, true,
       "gave up after 3 attempts: no reply: nothing came", 1},
      {"different failures: each named once", {Fault::CheckByte, Fault::Timeout, Fault::Timeout}, 3, true,
       "gave up after 3 attempts: unsound reply: check byte 0x", 1},
      {"a refusal after a timeout ends it", {Fault::Timeout, Fault::Refused}, 2, true,
       "gave up after 2 attempts: no reply: nothing came; no reply: the peer refused", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.master->identify();
    const auto before = b.link->requests.size();
    b.link->script.assign(c.faults.begin(), c.faults.end());
    auto t = b.master->transfer(1);
    EXPECT_EQ(b.link->requests.size() - before, c.requests);
    EXPECT_EQ(t.failed, c.failed) << t.error;
    EXPECT_NE(t.error.find(c.error), std::string::npos) << t.error;
    if (!c.failed) {
      EXPECT_FALSE(t.reply.empty());
    }
    EXPECT_EQ(b.link->opens, c.opens);
    // Every attempt is shown: the failed ones, then the last.
    ASSERT_EQ(b.records.size(), 1 + c.requests);
    for (std::size_t i = 1; i < b.records.size(); ++i) EXPECT_EQ(b.records[i].attempt, static_cast<int>(i));
    if (c.error.find("gave up") != std::string::npos) {
      EXPECT_NE(t.error.find(std::to_string(c.requests) + " attempts"), std::string::npos);
    }
  }
}

TEST(HartMasterRetries, TheNumberOfRetriesIsTheMastersToSet) {
  Bench b;
  b.master->retries = 0;
  b.master->identify();
  b.link->script = {Fault::Timeout};
  auto t = b.master->transfer(1);
  EXPECT_TRUE(t.failed);
  EXPECT_EQ(t.error, "no reply: nothing came") << "one attempt: nothing to say about attempts";
  EXPECT_EQ(t.link_failure, Kind::Timeout);
  // A device that keeps reporting a communication error: its reply stands after the last attempt.
  b.master->retries = 1;
  b.link->script = {Fault::CommError, Fault::CommError};
  t = b.master->transfer(1);
  EXPECT_FALSE(t.failed) << t.error;
  EXPECT_EQ(t.comm_status, 0x88);
}

// A gateway that is busy (32) or works on the request on its own time (33 initiated, 34
// running, 35 dead): the same request again until the answer is another, within the master's
// deadline for them, outside the count of retries; a dead one or a deadline passed is a link's
// failure that says so, never the device's refusal.
struct PendingCase {
  const char* name;
  std::vector<std::uint8_t> codes;  // the gateway's answers to command 1 before the device's
  std::size_t requests;             // command 1 requests sent
  bool failed;
  std::string error;                // part of it
};

TEST(HartMasterWaits, BusyAndDelayedAnswersAreAskedAgainWithinTheirDeadline) {
  const PendingCase cases[] = {
      {"delayed, running, then the reply", {33, 34}, 3, false, ""},
      {"busy three times, then the reply", {32, 32, 32}, 4, false, ""},
      {"delayed, then dead", {33, 35}, 2, true, "the gateway gave the request up: delayed response dead (response code 35)"},
      {"dead at once", {35}, 1, true, "delayed response dead"},
      {"busy past the deadline", std::vector<std::uint8_t>(10000, 32), 0, true, "the gateway still answers busy (response code 32) after "},
      {"running past the deadline", std::vector<std::uint8_t>(10000, 34), 0, true, "delayed response running (response code 34)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.master->retries = 0;  // none of this counts as a failed attempt
    b.master->delayed_interval = std::chrono::milliseconds(1);
    b.master->delayed_deadline = std::chrono::milliseconds(60);
    std::vector<std::string> progress;
    b.master->progress = [&](const std::string& text) { progress.push_back(text); };
    b.master->identify();
    const auto before = b.link->requests.size();
    b.link->device->answer_first(1, c.codes);
    auto t = b.master->transfer(1);
    const auto sent = b.link->requests.size() - before;
    if (c.requests > 0) {
      EXPECT_EQ(sent, c.requests);
    }
    for (std::size_t i = before + 1; i < b.link->requests.size(); ++i)
      EXPECT_EQ(b.link->requests[i], b.link->requests[before]) << "the identical request, each time";
    EXPECT_EQ(t.failed, c.failed) << t.error;
    EXPECT_NE(t.error.find(c.error), std::string::npos) << t.error;
    EXPECT_EQ(progress.size(), sent - 1) << "one line before each request sent again";
    if (c.failed) {
      EXPECT_EQ(t.link_failure, Kind::Timeout) << "a link's failure, not a response code of the device";
      EXPECT_TRUE(t.reply.empty());
    } else {
      EXPECT_EQ(t.response_code, 0);
      EXPECT_FALSE(t.reply.empty());
      EXPECT_NE(progress.front().find("command 1: "), std::string::npos) << progress.front();
    }
    ASSERT_EQ(b.records.size(), 1 + sent) << "every answer is shown";
  }
}

// A device that keeps answering command 0 with a communication error: the search names the error
// in words and keeps its first status byte for a scan to tell from silence.
TEST(HartMasterRetries, ACommunicationErrorAtTheSearchIsNamedInWords) {
  Bench b;
  b.master->retries = 1;
  b.link->script = {Fault::CommError, Fault::CommError};
  try {
    b.master->identify();
    FAIL() << "found";
  } catch (const hart::LinkError& e) {
    EXPECT_EQ(e.kind(), Kind::Malformed);
    EXPECT_NE(std::string(e.what()).find("the device reports a communication error 0x88: check byte (longitudinal parity)"),
              std::string::npos)
        << e.what();
    EXPECT_EQ(std::string(e.what()).find("response code"), std::string::npos) << e.what();
  }
  EXPECT_EQ(b.link->requests.size(), 2u) << "sent again once";
  EXPECT_EQ(b.master->last_communication_error(), 0x88);
  b.master->identify();  // the next search finds it
  EXPECT_EQ(b.master->last_communication_error(), 0);
}

TEST(HartMasterWaits, BurstFramesAndAnotherMastersFramesArePassedOver) {
  for (auto fault : {Fault::Burst, Fault::OtherMaster}) {
    Bench b;
    b.master->identify();
    const auto before = b.link->requests.size();
    b.link->script = {fault};
    auto t = b.master->transfer(1);
    EXPECT_FALSE(t.failed) << t.error;
    EXPECT_EQ(b.link->requests.size() - before, 1u) << "passed over, not sent again";
    EXPECT_EQ(b.records.back().skipped, 1u);
    EXPECT_FALSE(t.reply.empty());
  }
  // Nothing after the burst: a timeout that says what was passed over.
  Bench b;
  b.master->retries = 0;
  b.master->identify();
  b.link->script = {Fault::BurstOnly};
  auto t = b.master->transfer(1);
  EXPECT_TRUE(t.failed);
  EXPECT_EQ(t.error, "no reply: nothing more came (1 frame for another master or in burst mode passed over)");
}

TEST(HartMasterPreambles, RequestsCarryAsManyPreamblesAsTheDeviceAskedFor) {
  for (std::uint8_t asked : {5, 7, 20}) {
    SCOPED_TRACE(static_cast<int>(asked));
    Bench b;
    b.link->asked_preambles = asked;
    b.master->transfer(1);
    ASSERT_EQ(b.link->requests.size(), 2u);
    auto preambles = [](const Bytes& r) { return hart::decode(r).preambles; };
    EXPECT_EQ(preambles(b.link->requests[0]), 5u) << "command 0 goes with 5";
    EXPECT_EQ(preambles(b.link->requests[1]), asked);
    EXPECT_EQ(b.master->identify().request_preambles, asked);
  }
}

// ---- observers of the exchanges ----

// Each observer is told of every record, in the order of adding (the bench's own first); one
// removed within a notification is told nothing more (when another removes it, not even of that
// record); one added within a notification hears from the next record on; while a mute lives
// nobody is told.
TEST(HartMasterObservers, AreToldInOrderAndMayComeAndGoWithinANotification) {
  Bench b;
  std::vector<std::string> told;  // each observer's name and the record's number
  auto note = [&](const char* name) { told.push_back(name + std::to_string(b.records.size())); };
  refhost::HartMaster::ObserverId third = 0, fourth = 0;
  const auto first = b.master->add_observer([&](const refhost::FrameRecord&) { note("A"); });
  b.master->add_observer([&](const refhost::FrameRecord&) {
    note("B");
    if (b.records.size() == 2) {
      b.master->remove_observer(third);
      fourth = b.master->add_observer([&](const refhost::FrameRecord&) {
        note("D");
        if (b.records.size() == 5) b.master->remove_observer(fourth);
      });
    }
  });
  third = b.master->add_observer([&](const refhost::FrameRecord&) { note("C"); });
  b.master->transfer(1);  // records 1 (the device found) and 2
  b.master->transfer(1);  // 3
  b.master->remove_observer(first);
  b.master->remove_observer(9999);  // none such: nothing changes
  b.master->transfer(1);  // 4
  {
    const refhost::HartMaster::Mute quiet(*b.master);
    const refhost::HartMaster::Mute nested(*b.master);
    b.master->transfer(1);
  }
  b.master->transfer(1);  // 5
  b.master->transfer(1);  // 6
  EXPECT_EQ(told, (std::vector<std::string>{"A1", "B1", "C1", "A2", "B2", "A3", "B3", "D3", "B4", "D4", "B5", "D5", "B6"}));
  EXPECT_EQ(b.records.size(), 6u) << "the muted exchange is told to nobody";
  EXPECT_EQ(b.link->requests.size(), 7u);
}

// Observers added and removed on another thread while the master works: the one that stays is
// told of every record.
TEST(HartMasterObservers, OneThatStaysHearsEveryRecordWhileOthersComeAndGoOnAnotherThread) {
  Bench b;
  std::atomic<bool> done = false;
  std::atomic<int> heard_by_passing = 0;
  std::thread churn([&] {
    while (!done) {
      const auto id = b.master->add_observer([&](const refhost::FrameRecord&) { ++heard_by_passing; });
      b.master->remove_observer(id);
    }
  });
  constexpr std::size_t kTransfers = 200;
  for (std::size_t i = 0; i < kTransfers; ++i) b.master->transfer(1);
  done = true;
  churn.join();
  EXPECT_EQ(b.records.size(), kTransfers + 1);  // and the device found first
  EXPECT_LE(heard_by_passing.load(), static_cast<int>(kTransfers + 1));
}

// ---- a device of another maker ----

// A revision-7 device of another maker: command 0, 13 and 20 answered, nothing else.
struct OtherDeviceLink final : hart::FrameLink {
  // The long address takes the low six bits of byte 1 (0xE0): 0x20.
  static constexpr hart::UniqueId kId{.manufacturer = 0x20, .device_type = 0x0A, .device_id = 0x123456};
  void open(hart::Deadline) override { open_ = true; }
  void close() noexcept override { open_ = false; }
  bool is_open() const override { return open_; }
  std::string describe() const override { return "another maker's device"; }
  std::vector<Bytes> requests;
  Bytes transfer(std::span<const std::uint8_t> request, hart::Deadline) override {
    requests.emplace_back(request.begin(), request.end());
    auto r = hart::decode(request);
    hart::Frame reply{.type = hart::FrameType::Reply, .address = r.address, .command = r.command};
    switch (r.command) {
      case 0:
        reply.data = {254, 0xE0, 0x0A, 6, 7, 2, 3, 0x11, 0, 0x12, 0x34, 0x56, 5, 4, 0x00, 0x2A, 0x00, 0x00, 0x26, 0x00, 0x26, 0x01};
        break;
      case 13:
        reply.data = hart::codec::pack_ascii("FT-204", 8);
        reply.data.resize(21, 0);
        break;
      case 20:
        reply.data.assign(32, ' ');
        std::copy_n("Feed water flow, line 2", 23, reply.data.begin());
        break;
      default: reply.response_code = 64;  // not implemented
    }
    return hart::encode(reply);
  }
  Bytes receive(hart::Deadline) override { throw hart::LinkError(Kind::Timeout, "nothing more"); }
  bool open_ = false;
};

TEST(AnotherDevice, Revision7IsIdentifiedAndShownButRefusedForWork) {
  ddhost::Session s(ddhost::default_library());
  auto owned = std::make_unique<OtherDeviceLink>();
  auto* link = owned.get();
  ddhost::Online online(s, std::move(owned), false, {}, /*require_described=*/false);
  const auto& id = online.master().identify();
  EXPECT_EQ(id.universal_revision, 7);
  EXPECT_EQ(id.manufacturer, 38);
  EXPECT_EQ(id.device_type, 0xE00A);
  EXPECT_EQ(id.configuration_change_counter, 42);
  EXPECT_EQ(id.private_label, 38);
  EXPECT_EQ(id.unique, OtherDeviceLink::kId);
  EXPECT_FALSE(ddhost::describes(s, id));
  const auto text = ddhost::identify_text(s, online);
  for (const char* part : {"maker                 Rosemount (38)", "device type           57354 (0xE00A)",
                           "device id             1193046 (0x123456)", "universal revision    7",
                           "configuration changes 42", "tag                   \"FT-204\"",
                           "long tag              \"Feed water flow, line 2\"",
                           "this component does not describe the device: this component describes "})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  for (const auto& r : link->requests) EXPECT_LE(hart::decode(r).command, 20) << "only 0, 13 and 20 are sent";

  // Work with it is refused before anything is written, naming what was found.
  ddhost::Session s2(ddhost::default_library());
  auto owned2 = std::make_unique<OtherDeviceLink>();
  auto* link2 = owned2.get();
  try {
    ddhost::Online refused(s2, std::move(owned2), false);
    ADD_FAILURE() << "accepted";
  } catch (const ddhost::OnlineError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("another maker's device: the device there is of Rosemount (38), device type 57354 (universal revision 7)"),
              std::string::npos) << what;
    EXPECT_NE(what.find("this component describes "), std::string::npos) << what;
    EXPECT_NE(what.find("Nothing was written to it."), std::string::npos) << what;
  }
  ASSERT_EQ(link2->requests.size(), 1u);
  EXPECT_EQ(hart::decode(link2->requests[0]).command, 0);
}

TEST(AnotherDevice, OurOwnDeviceIsDescribed) {
  ddhost::Session s(ddhost::default_library());
  ddhost::Online online(s, links::parse_url("sim:"), {});
  const auto text = ddhost::identify_text(s, online);
  EXPECT_NE(text.find("this component describes the device\n"), std::string::npos) << text;
  EXPECT_NE(text.find("universal revision    5"), std::string::npos) << text;
  EXPECT_EQ(text.find("long tag"), std::string::npos) << "revision 5 has none";
}

}  // namespace
