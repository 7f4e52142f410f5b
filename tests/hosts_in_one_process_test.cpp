// Hosts side by side in one process: the component's creations reach the factory of the host
// that called it (nested calls included); two reference hosts, each with its own HART master on
// a HART-IP link to its own simulated transmitter, work on two threads at once and each gets its
// own device's values; and one host's end leaves the other working.
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dataset/transfer.hpp"
#include "device_session.hpp"
#include "links/hart_ip_link.hpp"
#include "links/server.hpp"
#include "loader.hpp"
#include "platform/errors.hpp"
#include "platform/object.hpp"
#include "refhost/hart_master.hpp"
#include "refhost/host.hpp"
#include "simdevice/device.hpp"

namespace {

using namespace std::chrono_literals;
using platform::Variant;

// ---- the factory of the calling host ----

struct IProbe : platform::IObject {
  static constexpr std::string_view kInterfaceName = "IProbe";
  virtual int owner() const = 0;
};
struct Probe final : IProbe {
  explicit Probe(int owner_number) : number(owner_number) {}
  int owner() const override { return number; }
  int number;
};

// Which factory made the object a creation on this thread gives; 0: the creation failed as
// every creation without a factory that offers the interface does.
int made_by() {
  try {
    return platform::create<IProbe>()->owner();
  } catch (const platform::HostError& e) {
    EXPECT_EQ(e.code(), platform::status::kClassNotRegistered);
    EXPECT_EQ(e.description(), "no class offers IProbe");
    return 0;
  }
}

TEST(ObjectFactories, ACreationReachesTheFactoryCurrentOnItsThreadAndScopesNest) {
  platform::ObjectFactory first, second, without;
  first.install<IProbe>([] { return std::make_shared<Probe>(1); });
  second.install<IProbe>([] { return std::make_shared<Probe>(2); });
  EXPECT_EQ(made_by(), 0) << "no factory current";
  {
    const platform::FactoryScope outer(first);
    EXPECT_EQ(made_by(), 1);
    {
      const platform::FactoryScope inner(second);
      EXPECT_EQ(made_by(), 2);
      int elsewhere = -1;
      std::thread([&] { elsewhere = made_by(); }).join();
      EXPECT_EQ(elsewhere, 0) << "a factory is current on its own thread only";
      {
        const platform::FactoryScope none(without);
        EXPECT_EQ(made_by(), 0) << "the current factory does not offer it";
      }
      EXPECT_EQ(made_by(), 2);
    }
    EXPECT_EQ(made_by(), 1) << "the outer factory again after a nested call";
  }
  EXPECT_EQ(made_by(), 0);
  EXPECT_EQ(platform::ObjectFactory::current(), nullptr);
}

// ---- two hosts, two devices ----

settings::AccessCodes default_codes() { return settings::parse_access_codes("", "defaults"); }

// A simulated transmitter served over HART-IP on a loopback port of its own, on a thread of its own.
class ServedDevice {
 public:
  explicit ServedDevice(simdevice::State state) : device_(default_codes(), std::move(state)) {
    links::HartIpServerSettings s;
    s.port = 0;
    server_ = std::make_unique<links::HartIpServer>(
        loop_, s, [this](std::span<const std::uint8_t> request) { return device_.answer(request); });
    thread_ = std::thread([this] { loop_.run(); });
  }
  ~ServedDevice() {
    loop_.stop();
    thread_.join();
  }
  links::HartIpSettings client() const {
    return {.host = "127.0.0.1", .port = server_->tcp_port(), .inactivity_timer = 5000ms, .close_timeout = 500ms};
  }

 private:
  simdevice::Device device_;
  links::ServerLoop loop_;
  std::unique_ptr<links::HartIpServer> server_;
  std::thread thread_;
};

// What Host::tag_and_damping gives for a device of that tag and damping.
std::string shown(const std::string& tag, double damping) {
  return tag + " " + Variant::f32(static_cast<float>(damping)).to_text();
}

simdevice::State state_with(const std::string& tag, double damping) {
  auto s = simdevice::State::factory();
  s.tag = tag;
  s.parameters[42] = damping;  // parOutputDamping
  return s;
}

// A reference host with the loaded component, every item registered, and its HART master on a
// link to one served device; running methods exchange over that master too.
struct Host {
  explicit Host(const ServedDevice& device) : component(ddhost::default_library()) {
    host.attach(component.data_model);
    host.recorder().recording = false;
    host.register_all();
    auto link = std::make_unique<refhost::MasterLink>(host, links::make_hart_ip_link(device.client()));
    master = &link->master();
    host.set_link(std::move(link));
  }
  // One exchange; a sound reply's values become the host's.
  refhost::Transfer send(std::int32_t command, std::int32_t transaction = -1) {
    auto t = master->transfer(command, transaction);
    if (!t.failed && t.response_code == 0)
      for (const auto& f : t.reply) host.set_value(f.name, f.value);
    return t;
  }
  refhost::Transfer read_parameter(std::int16_t number) {
    host.set_value("variable_array_index", Variant::i16(number));
    return send(174, 1);
  }
  // The device's user access opened through command 175.
  bool unlock() {
    host.set_value("variable_array_index", Variant::i16(0));
    host.set_value("parOperationCode", Variant::i32(default_codes().user_code));
    const auto t = send(175, 1);
    return !t.failed && t.response_code == 0;
  }
  // The device's tag by command 13 and its damping read back, as "TAG damping"; or why not.
  std::string tag_and_damping() {
    auto tag = send(13);
    if (tag.failed) return "command 13 failed: " + tag.error;
    auto damping = read_parameter(42);
    if (damping.failed || damping.response_code != 0) return "command 174 failed: " + damping.error;
    return host.value("tag").to_text() + " " + host.value("parOutputDamping").to_text();
  }

  ddhost::Component component;
  refhost::RefHost host;
  refhost::HartMaster* master = nullptr;
};

// A request of one host makes its objects from that host's classes only, also while another
// host's call is under way on the same thread: the other host's recorder counts none of its calls.
TEST(HostsInOneProcess, EachHostsRequestsMakeThatHostsObjects) {
  ServedDevice device_a(state_with("TANK-A", 2.5)), device_b(state_with("TANK-B", 6.5));
  Host a(device_a), b(device_b);
  struct Case {
    const char* name;
    Host& caller;
    Host& other;
    bool inside_other;  // the request made while the other host's factory is current
  };
  const Case cases[] = {{"a", a, b, false}, {"b", b, a, false}, {"a within b", a, b, true}, {"b within a", b, a, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<platform::FactoryScope> other_call;
    if (c.inside_other) other_call.emplace(c.other.host.factory());
    const auto caller_before = c.caller.host.recorder().calls(), other_before = c.other.host.recorder().calls();
    c.caller.host.compute_command_afresh("read_display_format");
    c.caller.host.compute_variable("parDistanceUnit");
    EXPECT_GT(c.caller.host.recorder().calls(), caller_before);
    EXPECT_EQ(c.other.host.recorder().calls(), other_before) << "the other host's objects took calls";
    EXPECT_EQ(platform::ObjectFactory::current(), c.inside_other ? &c.other.host.factory() : nullptr);
  }
}

// Runs work(0) here and work(1) on a thread of its own, both started together; each says what went
// wrong in its list, which must stay empty (an exception is one more thing gone wrong).
void on_two_threads_at_once(const std::function<void(int side, std::vector<std::string>& problems)>& work) {
  std::vector<std::string> problems[2];
  std::latch start(2);
  auto one = [&](int i) {
    start.arrive_and_wait();
    try {
      work(i, problems[i]);
    } catch (const std::exception& e) {
      problems[i].push_back(std::string("failed: ") + e.what());
    }
  };
  std::thread other(one, 1);
  one(0);
  other.join();
  EXPECT_EQ(problems[0], std::vector<std::string>{});
  EXPECT_EQ(problems[1], std::vector<std::string>{});
}

// Two hosts on two threads at once, each over and over: its device's tag and damping read, the
// damping written by a method run (whose exchange asks the component again, nested in the run)
// and read back. Each sees its own device only.
TEST(HostsInOneProcess, TwoHostsOnTwoThreadsEachWorkWithTheirOwnDevice) {
  struct Side {
    std::string tag;
    double damping;
  };
  const Side sides[] = {{"TANK-A", 2.5}, {"TANK-B", 6.5}};
  ServedDevice device_a(state_with(sides[0].tag, sides[0].damping)), device_b(state_with(sides[1].tag, sides[1].damping));
  Host a(device_a), b(device_b);
  Host* hosts[] = {&a, &b};
  constexpr int kRounds = 12;
  on_two_threads_at_once([&](int i, std::vector<std::string>& out) {
    auto& h = *hosts[i];
    auto& side = sides[i];
    if (!h.unlock()) out.push_back("the user code was refused");
    for (int round = 0; round < kRounds; ++round) {
      const double written = side.damping + round;
      const auto expected = shown(side.tag, round == 0 ? side.damping : written - 1);
      if (auto seen = h.tag_and_damping(); seen != expected)
        out.push_back("round " + std::to_string(round) + ": read " + seen + ", want " + expected);
      h.host.set_value("parOutputDamping", Variant::f32(static_cast<float>(written)));
      h.host.execute_method("writeParOutputDamping");
      h.host.compute_variable("parOutputDamping");
    }
    const auto last = shown(side.tag, side.damping + kRounds - 1);
    if (auto seen = h.tag_and_damping(); seen != last) out.push_back("at the end: read " + seen + ", want " + last);
  });
  EXPECT_EQ(platform::ObjectFactory::current(), nullptr);
}

// The end of one host (its component, its master and link with it) takes nothing from another:
// the other's next requests, which make new objects, still work.
TEST(HostsInOneProcess, OneHostsEndLeavesTheOtherWorking) {
  ServedDevice device_a(state_with("TANK-A", 2.5)), device_b(state_with("TANK-B", 6.5));
  auto a = std::make_unique<Host>(device_a);
  Host b(device_b);
  ASSERT_EQ(a->tag_and_damping(), shown("TANK-A", 2.5));
  a.reset();
  EXPECT_EQ(b.tag_and_damping(), shown("TANK-B", 6.5));
  ASSERT_TRUE(b.unlock());
  b.host.set_value("parOutputDamping", Variant::f32(4.0f));
  EXPECT_NO_THROW(b.host.execute_method("writeParOutputDamping"));
  EXPECT_EQ(b.tag_and_damping(), shown("TANK-B", 4));
  EXPECT_NO_THROW(b.host.compute_menu("root_menu"));
}

}  // namespace

namespace {

// Two device sessions in one process, as two pages or two commands of one program would hold
// them: each on a HART-IP link to its own simulated transmitter, from two threads at once, reads,
// writes (with their checks and edit actions) and uploads; each gets its own device's values.
TEST(HostsInOneProcess, TwoDeviceSessionsReadWriteAndUploadEachTheirOwnDevice) {
  struct Side {
    std::string tag;
    double damping;
  };
  const Side sides[] = {{"TANK-A", 2.5}, {"TANK-B", 6.5}};
  ServedDevice device_a(state_with(sides[0].tag, sides[0].damping)), device_b(state_with(sides[1].tag, sides[1].damping));
  const ServedDevice* devices[] = {&device_a, &device_b};
  // Loaded and opened here: the component registers its classes once per load.
  std::unique_ptr<ddhost::Session> sessions[2];
  std::unique_ptr<ddhost::DeviceSession> opened[2];
  for (int i = 0; i < 2; ++i) {
    sessions[i] = std::make_unique<ddhost::Session>(ddhost::default_library());
    sessions[i]->host.recorder().recording = false;
    opened[i] = std::make_unique<ddhost::DeviceSession>(
        *sessions[i], ddhost::DeviceOptions{.url = "hart-ip://127.0.0.1:" + std::to_string(devices[i]->client().port)});
  }
  constexpr int kRounds = 4;
  on_two_threads_at_once([&](int i, std::vector<std::string>& out) {
    auto& device = *opened[i];
    auto& s = *sessions[i];
    const auto& side = sides[i];
    int status = ddhost::kExitOk;
    for (int round = 0; round < kRounds; ++round) {
      const double want = round == 0 ? side.damping : side.damping + round;
      const auto read = device.read({"tag", "parOutputDamping"}, "en", status);
      const auto& values = *read.get("values")->as_array();
      if (status != ddhost::kExitOk || *values[0].get("text")->as_string() != "\"" + side.tag + "\"")
        out.push_back("round " + std::to_string(round) + ": read " + read.dump(0));
      if (s.host.value("parOutputDamping").to_double() != want)
        out.push_back("round " + std::to_string(round) + ": damping " + s.host.value("parOutputDamping").to_text());
      const auto plan = device.plan({{"parOperationCode", "958"}, {"parOutputDamping", std::to_string(side.damping + round + 1)}});
      const auto written = device.apply(plan, "en", status);
      if (status != ddhost::kExitOk) out.push_back("round " + std::to_string(round) + ": write " + written.dump(0));
      ddhost::dataset::Progress quiet(nullptr, false);
      const auto set = ddhost::dataset::upload(s, device.online(), quiet, device.link());
      const auto* damping = set.find("parOutputDamping");
      if (set.device.tag != side.tag || damping == nullptr || damping->to_double() != side.damping + round + 1)
        out.push_back("round " + std::to_string(round) + ": upload of " + set.device.tag);
      s.host.events.clear();
    }
  });
}

}  // namespace
