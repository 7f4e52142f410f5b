// The hooks around uploads and downloads and the transfer of the linearisation table: the
// exchanges in order, the status and progress the table view sees, an abort at every exchange,
// and a table written to the simulated transmitter and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "refhost/hart_master.hpp"
#include "simdevice/device.hpp"
#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// The scripted link's log as "command/transaction" ("/-" for none).
std::vector<std::string> sent(refhost::RefHost& host) {
  std::vector<std::string> out;
  for (const auto& e : dynamic_cast<refhost::ScriptedLink&>(host.link()).log)
    out.push_back(std::to_string(e.command) + "/" + (e.transaction >= 0 ? std::to_string(e.transaction) : "-"));
  return out;
}

// The values saved for one variable, in order.
std::vector<std::string> saved_of(const refhost::RefHost& host, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& s : host.saved())
    if (s.name == name) out.push_back(s.value.typed_string());
  return out;
}

std::vector<std::string> numbers(const std::string& type, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(type + ":" + std::to_string(i));
  return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<std::string> repeat(const std::string& line, int n) { return std::vector<std::string>(std::size_t(n), line); }

void script(KernelHost& k, std::vector<refhost::Answer> answers) {
  auto link = std::make_unique<refhost::ScriptedLink>();
  for (auto& a : answers) link->script.push_back(std::move(a));
  k.host.set_link(std::move(link));
}

// Abort at exchange n (1-based); the ones before succeed.
void abort_at(KernelHost& k, int n) {
  std::vector<refhost::Answer> answers(std::size_t(n - 1));
  answers.push_back({.abort = true});
  script(k, std::move(answers));
}

TEST(ReadTable, ReadsTheUnitAndTheRowsWithProgressOneTo32) {
  KernelHost k;
  k.host.execute_method("ReadTableFromDevice_StdLin");
  EXPECT_EQ(sent(k.host), concat({{"174/1"}, repeat("174/10", 32)}));
  EXPECT_EQ(saved_of(k.host, "StatusCallback_StdLin"), (std::vector<std::string>{"i32:0", "i32:7", "i32:8"}));
  EXPECT_EQ(saved_of(k.host, "ProgressCallback_StdLin"), concat({{"i32:0"}, numbers("i32", 1, 32), {"i32:0"}}));
  auto calls = k.calls();
  const std::vector<std::string> policy = {
      "IDDBuiltins#1.AssignInt(\"Lin2index\", 212) -> -1",  "IDDBuiltins#1.SetCommStatusAction(127, 1)",
      "IDDBuiltins#1.SetCommStatusAction(255, 1)",          "IDDBuiltins#1.SetLinkErrorAction(1)",
      "IDDBuiltins#1.SetResponseCodesAction(0)",            "IDDBuiltins#1.SetDeviceStatusAction(255, 0)"};
  ASSERT_GT(calls.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.begin() + 7), policy);
  // The abort method is registered before the first exchange.
  auto add = std::find(calls.begin(), calls.end(), "IDDBuiltins#1.AddAbortMethod(\"abort_ReadTableFromDevice_StdLin\") -> -1");
  auto first_send = std::find_if(calls.begin(), calls.end(), [](const auto& l) { return l.find("SendCommandTrans") != std::string::npos; });
  EXPECT_LT(add, first_send);
}

TEST(WriteTable, PutsTheDeviceInACustomerUnitModeThenWritesTheRows) {
  struct Case {
    std::uint8_t mode;
    const char* mode_written;
  };
  for (const auto& c : {Case{0, "u8:0"}, Case{1, "i16:0"}, Case{2, "u8:2"}, Case{3, "i16:2"}}) {
    SCOPED_TRACE(int(c.mode));
    KernelHost k;
    k.host.set_value("parLevelUllageMode", Variant::u8(c.mode));
    k.host.set_value("parCustomerUnit", Variant::u8(57));
    k.host.execute_method("WriteTableToDevice_StdLin");
    EXPECT_EQ(sent(k.host), concat({{"174/1", "175/1", "175/1", "174/1", "175/1"}, repeat("175/10", 32), {"175/1"}}));
    EXPECT_EQ(k.host.value("parLevelUllageMode").typed_string(), c.mode_written);
    EXPECT_EQ(saved_of(k.host, "StatusCallback_StdLin"),
              (std::vector<std::string>{"i16:0", "i16:9", "i32:19", "i32:20", "i32:10"}));
    // Progress counts the rows written, as the read does.
    EXPECT_EQ(saved_of(k.host, "ProgressCallback_StdLin"), concat({{"i16:0"}, numbers("i16", 1, 32), {"i32:0"}}));
    EXPECT_EQ(saved_of(k.host, "parLinearisation"), (std::vector<std::string>{"i16:241", "i16:4"}));
    EXPECT_EQ(saved_of(k.host, "variable_array_index"),
              (std::vector<std::string>{"i16:126", "i16:126", "i16:55", "i16:26", "i16:55"}));
    EXPECT_EQ(k.host.value("parCustomerUnit"), Variant::u8(57));
  }
}

TEST(WriteTable, ADeviceThatRefusesTheManualLinearisationGetsNoRow) {
  for (std::uint8_t answered : {0, 4, 240}) {
    SCOPED_TRACE(int(answered));
    KernelHost k;
    k.host.set_value("parLevelUllageMode", Variant::u8(0));
    script(k, {{}, {}, {}, {.reply = {{"parLinearisation", Variant::u8(answered)}}}});
    k.host.execute_method("WriteTableToDevice_StdLin");
    EXPECT_EQ(sent(k.host), (std::vector<std::string>{"174/1", "175/1", "175/1", "174/1"}));
    EXPECT_EQ(saved_of(k.host, "StatusCallback_StdLin"), (std::vector<std::string>{"i16:0", "i16:9", "i32:21"}));
    EXPECT_EQ(k.calls().back(), "IDDBuiltins#1.SaveValues() -> -1");
  }
}

// An abort at any exchange runs the transfer's abort method: status 21 and progress 0 saved
// last; after the aborted exchange only what gives the device back its state is sent.
TEST(TableTransfers, AnAbortAtEveryExchangeLeavesStatus21AndProgress0) {
  struct Case {
    const char* method;
    int exchanges;
    const char* status_type;
  };
  for (const auto& c : {Case{"ReadTableFromDevice_StdLin", 33, "i32"}, Case{"WriteTableToDevice_StdLin", 38, "i16"}}) {
    for (int n = 1; n <= c.exchanges; ++n) {
      SCOPED_TRACE(testing::Message() << c.method << ", abort at exchange " << n);
      KernelHost k;
      k.host.set_value("parLevelUllageMode", Variant::u8(2));
      abort_at(k, n);
      k.host.execute_method(c.method);
      // The read changes nothing on the device; the write gives back the mode from its write
      // (exchange 2) on, and the linearisation from the write of the manual one (exchange 3) on.
      const bool write = std::string(c.method) == "WriteTableToDevice_StdLin";
      const std::size_t restores = !write || n < 2 ? 0 : n == 2 ? 1 : 2;  // the mode; then the linearisation too
      EXPECT_EQ(sent(k.host).size(), std::size_t(n) + restores);
      const auto& saved = k.host.saved();
      ASSERT_GE(saved.size(), 2u);
      const std::string t = c.status_type;
      EXPECT_EQ(saved[saved.size() - 2].name + "=" + saved[saved.size() - 2].value.typed_string(),
                "StatusCallback_StdLin=" + t + ":21");
      EXPECT_EQ(saved.back().name + "=" + saved.back().value.typed_string(), "ProgressCallback_StdLin=" + t + ":0");
      // The aborted body itself does nothing after its abort check.
      auto calls = k.calls();
      auto abort = std::find(calls.begin(), calls.end(), "IDDBuiltins#1.AbortRequested() -> -1");
      ASSERT_NE(abort, calls.end());
      for (auto it = abort + 1; it != calls.end(); ++it)
        EXPECT_TRUE(it->rfind("IDDBuiltins#1.Abort", 0) == 0 || it->rfind("IDDBuiltins#1.", 0) != 0) << *it;
    }
  }
}

TEST(TransferHooks, ReadTheCommunicationAddressBeforeAnUploadOrADownload) {
  for (const char* method : {"__ZEK__init_upload", "__ZEK__pre_download"}) {
    SCOPED_TRACE(method);
    KernelHost k;
    k.host.execute_method(method);
    auto calls = k.calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()),
              (std::vector<std::string>{"IDDBuiltins#1.SetDeviceStatusAction(255, 0)",
                                        "IDDBuiltins#1.SetXmtrDeviceStatusAction(255, 0)",
                                        "IDDBuiltins#1.AssignLong(\"variable_array_index\", 13) -> -1",
                                        "IDDBuiltins#1.SendCommandTrans(174, 1) -> 0",
                                        "IDDBuiltins#1.AbortRequested() -> 0", "IDDBuiltins#1.SaveValues() -> -1"}));
  }
}

TEST(TransferHooks, InitDownloadUnlocksTheDeviceWithTheUserCodeAndKeepsItsOwnCode) {
  KernelHost k;
  script(k, {{.reply = {{"parOperationMode_DIAGNOSTIC", Variant::u8(0)}}},
             {.reply = {{"parOperationCode_DIAGNOSTIC", Variant::i32(123)}}}});
  k.host.execute_method("__ZEK__init_download");
  EXPECT_EQ(sent(k.host), (std::vector<std::string>{"174/3", "174/2", "175/2", "174/1"}));
  EXPECT_EQ(k.host.value("parOperationCode_BACKUP"), Variant::i32(123));
  EXPECT_EQ(k.host.value("parOperationCode_DIAGNOSTIC"), Variant::i32(958));
  EXPECT_EQ(k.host.value("parOperationCode"), Variant::i32(958));
  EXPECT_EQ(k.host.value("variable_array_index"), Variant::i32(13));
}

TEST(TransferHooks, InitDownloadRefusesADeviceInWhgMode) {
  KernelHost k;
  k.host.set_value("parOperationCode", Variant::i32(5));
  script(k, {{.reply = {{"parOperationMode_DIAGNOSTIC", Variant::u8(1)}}}});
  k.host.execute_method("__ZEK__init_download");
  EXPECT_EQ(sent(k.host), std::vector<std::string>{"174/3"});
  std::vector<std::string> saved;
  for (const auto& s : k.host.saved()) saved.push_back(s.name + "=" + s.value.typed_string());
  EXPECT_EQ(saved, std::vector<std::string>{"__ZEK__abort_process=i16:1"});
  EXPECT_EQ(k.host.value("parOperationCode"), Variant::i32(5));
}

TEST(TransferHooks, PreUploadReadsTheRowsOnlyInTheCustomerUnitModes) {
  for (std::uint8_t mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(mode));
    KernelHost k;
    k.host.set_value("parLevelUllageMode", Variant::u8(mode));
    k.host.execute_method("__ZEK__pre_upload");
    const bool table = mode == 0 || mode == 2;
    EXPECT_EQ(sent(k.host), table ? repeat("174/10", 32) : std::vector<std::string>{});
    EXPECT_EQ(saved_of(k.host, "StatusCallback_StdLin"), (std::vector<std::string>{"i32:11", "i32:12"}));
    const auto progress =
        table ? concat({{"i32:0"}, numbers("i32", 0, 31), {"i32:0"}}) : std::vector<std::string>{"i32:0", "i32:0"};
    EXPECT_EQ(saved_of(k.host, "ProgressCallback_StdLin"), progress);
    if (table) {
      EXPECT_EQ(saved_of(k.host, "Lin2index"), numbers("i32", 212, 243));
    }
  }
}

TEST(TransferHooks, PostUploadReportsEntryAndExit) {
  KernelHost k;
  k.host.execute_method("__ZEK__post_upload");
  EXPECT_EQ(saved_of(k.host, "StatusCallback_StdLin"), (std::vector<std::string>{"i32:13", "i32:14"}));
  EXPECT_TRUE(sent(k.host).empty());
}

// A scripted link that also notes the method's own unsaved operation code and index at each
// exchange: what the request carries.
struct NotingHost : KernelHost {
  struct Link final : refhost::DeviceLink {
    explicit Link(NotingHost& h) : host(h) {}
    refhost::Answer exchange(const refhost::Exchange& e) override {
      host.last_request.clear();
      for (const char* name : {"parOperationCode", "variable_array_index"}) {
        auto v = e.pending(name);
        host.last_request += (host.last_request.empty() ? "" : ", ") + std::string(name) + "=" +
                             (v ? v->typed_string() : std::string("(host)"));
      }
      return inner.exchange(e);
    }
    NotingHost& host;
    refhost::ScriptedLink inner;
  };
  NotingHost() {
    auto l = std::make_unique<Link>(*this);
    link = l.get();
    host.set_link(std::move(l));
  }
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (const auto& e : link->inner.log)
      out.push_back(std::to_string(e.command) + "/" + (e.transaction >= 0 ? std::to_string(e.transaction) : "-"));
    return out;
  }
  Link* link;
  std::string last_request;
};

TEST(TransferHooks, PostDownloadWritesTheRowsInTheCustomerUnitModesAndRestoresTheCode) {
  for (std::uint8_t mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(mode));
    NotingHost k;
    k.host.set_value("parLevelUllageMode", Variant::u8(mode));
    k.host.set_value("parLinearisation", Variant::u8(4));
    k.host.set_value("parOperationCode_BACKUP", Variant::i32(321));
    k.host.execute_method("__ZEK__post_download");
    const bool table = mode == 0 || mode == 2;
    EXPECT_EQ(k.sent(), table ? concat({{"175/1"}, repeat("175/10", 32), {"175/1", "175/1"}})
                              : std::vector<std::string>{"175/1"});
    EXPECT_EQ(saved_of(k.host, "StatusCallback_StdLin"),
              (std::vector<std::string>{"i32:15", "i32:16", "i32:17", "i32:19", "i32:20", "i32:18"}));
    const auto progress =
        table ? concat({{"i32:0"}, numbers("i32", 0, 31), {"i32:0"}}) : std::vector<std::string>{"i32:0", "i32:0"};
    EXPECT_EQ(saved_of(k.host, "ProgressCallback_StdLin"), progress);
    const auto linearisation = table ? std::vector<std::string>{"i16:241", "i16:4"} : std::vector<std::string>{};
    EXPECT_EQ(saved_of(k.host, "parLinearisation"), linearisation);
    // The code goes back to the device; nothing is saved after that send.
    EXPECT_EQ(k.calls().back(), "IDDBuiltins#1.AbortRequested() -> 0");
    EXPECT_EQ(k.last_request, "parOperationCode=i32:321, variable_array_index=i32:0");
  }
}

// The download hooks: an abort at any exchange ends the body there, with nothing assigned,
// saved or sent by the body after it. Once the device has been opened for the download (from the
// write of the user code on), the abort method gives it back its own code.
TEST(TransferHooks, AnAbortAtEveryExchangeEndsTheHookThere) {
  struct Case {
    const char* method;
    int exchanges;
    int opened_from;  // the first exchange after which the device must be given its code back; 0: never
  };
  for (const auto& c : {Case{"__ZEK__init_download", 4, 3}, Case{"__ZEK__pre_download", 1, 0}, Case{"__ZEK__init_upload", 1, 0},
                        Case{"__ZEK__post_download", 35, 1}, Case{"__ZEK__pre_upload", 32, 0}}) {
    for (int n = 1; n <= c.exchanges; ++n) {
      SCOPED_TRACE(testing::Message() << c.method << ", abort at exchange " << n);
      KernelHost k;
      k.host.set_value("parLevelUllageMode", Variant::u8(0));
      k.host.set_value("parOperationMode_DIAGNOSTIC", Variant::u8(0));
      abort_at(k, n);
      k.host.execute_method(c.method);
      auto calls = k.calls();
      auto abort = std::find(calls.begin(), calls.end(), "IDDBuiltins#1.AbortRequested() -> -1");
      ASSERT_NE(abort, calls.end());
      for (auto it = abort + 1; it != calls.end(); ++it)
        EXPECT_TRUE(it->rfind("IDDBuiltins#1.Abort", 0) == 0 || it->rfind("IDDBuiltins#1.", 0) != 0) << *it;
      const bool opened = c.opened_from > 0 && n >= c.opened_from;
      const auto all = sent(k.host);
      const auto after = std::vector<std::string>(all.begin() + n, all.end());
      if (!opened) {
        EXPECT_EQ(after, std::vector<std::string>{});
        continue;
      }
      // The access code goes back last, after the linearisation the table write had changed.
      ASSERT_FALSE(after.empty());
      EXPECT_EQ(after.back(), "175/1");
      EXPECT_EQ(saved_of(k.host, "variable_array_index").back(), "i16:0");
    }
  }
}

// ---- against the simulated transmitter ----

settings::AccessCodes default_codes() { return settings::parse_access_codes("", "defaults"); }

struct OnDevice : KernelHost {
  explicit OnDevice(simdevice::State state)
      : shared(std::make_shared<simdevice::Device>(default_codes(), std::move(state))), device(*shared) {
    device.clock = [] { return 150.0; };
    host.set_link(std::make_unique<refhost::MasterLink>(host, std::make_unique<simdevice::InProcessLink>(shared)));
  }
  std::shared_ptr<simdevice::Device> shared;
  simdevice::Device& device;
};

simdevice::State unlocked(double mode) {
  auto s = simdevice::State::factory();
  s.parameters[0] = 958.0;    // parOperationCode: the user code
  s.parameters[126] = mode;   // parLevelUllageMode
  return s;
}

TEST(TableOnDevice, AWrittenTableReadsBackRowForRow) {
  OnDevice k(unlocked(3));
  k.host.set_value("parCustomerUnit", Variant::u8(57));
  for (int n = 0; n < 32; ++n) {
    k.host.set_value("LEInputLevelManual_1_" + std::to_string(n), Variant::f32(0.05f * float(n) + 0.125f));
    k.host.set_value("LE_InputVolume_1_" + std::to_string(n), Variant::f32(12.5f * float(n)));
  }
  k.host.execute_method("WriteTableToDevice_StdLin");
  ASSERT_EQ(saved_of(k.host, "StatusCallback_StdLin").back(), "i32:10");
  EXPECT_EQ(std::get<double>(k.device.state().parameters.at(126)), 2.0) << "mode 3 becomes 2";
  EXPECT_EQ(std::get<double>(k.device.state().parameters.at(55)), 4.0) << "the table is switched on";
  for (int n = 0; n < 32; ++n) {
    EXPECT_EQ(k.device.state().table[std::size_t(n)], (simdevice::TablePoint{0.05f * float(n) + 0.125f, 12.5f * float(n)}))
        << n;
  }

  OnDevice fresh(k.device.state());
  fresh.host.execute_method("ReadTableFromDevice_StdLin");
  EXPECT_EQ(saved_of(fresh.host, "StatusCallback_StdLin").back(), "i32:8");
  for (int n = 0; n < 32; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(fresh.host.value("LEInputLevelManual_1_" + std::to_string(n)), Variant::f32(0.05f * float(n) + 0.125f));
    EXPECT_EQ(fresh.host.value("LE_InputVolume_1_" + std::to_string(n)), Variant::f32(12.5f * float(n)));
  }
}

TEST(TableOnDevice, ALockedDeviceRefusesTheWriteAndTheAbortMethodReportsIt) {
  auto s = simdevice::State::factory();
  s.parameters[0] = 0.0;
  s.parameters[126] = 0.0;
  OnDevice k(s);
  k.host.execute_method("WriteTableToDevice_StdLin");
  EXPECT_EQ(k.device.state().table, simdevice::State::factory().table);
  EXPECT_EQ(k.host.value("StatusCallback_StdLin"), Variant::i16(21));
  EXPECT_EQ(k.host.value("ProgressCallback_StdLin"), Variant::i16(0));
}

// Raises the abort request at the n-th exchange with the device, whatever it answers.
class AbortAt final : public refhost::DeviceLink {
 public:
  AbortAt(std::unique_ptr<refhost::DeviceLink> inner, int n) : inner_(std::move(inner)), n_(n) {}
  refhost::Answer exchange(const refhost::Exchange& e) override {
    auto a = inner_->exchange(e);
    if (++count_ == n_) a.abort = true;
    return a;
  }
  int count() const { return count_; }

 private:
  std::unique_ptr<refhost::DeviceLink> inner_;
  int n_, count_ = 0;
};

// The abort sweep on the simulated transmitter: every transfer method aborted at every one of its
// exchanges leaves the device with the access code, the linearisation and the level/ullage mode it
// had before the transfer.
TEST(AbortSweepOnDevice, EveryTransferLeavesTheDeviceAsItWas) {
  struct Case {
    const char* method;
    double code;      // the device's access code when the method starts
    double backup;    // the code the download found (parOperationCode_BACKUP), when it matters
    double mode;      // parLevelUllageMode
    double expected;  // the access code the device must hold afterwards
  };
  const Case cases[] = {
      {"WriteTableToDevice_StdLin", 958, -1, 3, 958},  // du mode: the write switches to cu
      {"WriteTableToDevice_StdLin", 958, -1, 0, 958},
      {"ReadTableFromDevice_StdLin", 958, -1, 0, 958},
      {"__ZEK__init_download", 989, -1, 0, 989},  // opened with the user code, then given back 989
      {"__ZEK__init_download", 0, -1, 1, 0},
      {"__ZEK__post_download", 958, 0, 0, 0},  // the table in use: written under the manual linearisation
      {"__ZEK__post_download", 958, 989, 1, 989},
      {"__ZEK__pre_download", 0, -1, 0, 0},
      {"__ZEK__init_upload", 0, -1, 0, 0},
      {"__ZEK__pre_upload", 0, -1, 2, 0},
  };
  std::size_t runs = 0;
  for (const auto& c : cases) {
    auto start = simdevice::State::factory();
    start.parameters[0] = c.code;
    start.parameters[126] = c.mode;
    start.parameters[55] = 242.0;  // a linearisation other than the table's and the manual one
    auto prepare = [&](OnDevice& k) {
      // The host holds what an upload read: the device's values.
      k.host.set_value("parLevelUllageMode", Variant::u8(static_cast<std::uint8_t>(c.mode)));
      k.host.set_value("parLinearisation", Variant::u8(242));
      k.host.set_value("parCustomerUnit", Variant::u8(57));
      if (c.backup >= 0) k.host.set_value("parOperationCode_BACKUP", Variant::i32(static_cast<std::int32_t>(c.backup)));
    };
    int total = 0;
    {
      OnDevice k(start);
      prepare(k);
      auto link = std::make_unique<AbortAt>(k.host.take_link(), 0);
      auto* counter = link.get();
      k.host.set_link(std::move(link));
      k.host.execute_method(c.method);
      total = counter->count();
    }
    ASSERT_GT(total, 0) << c.method;
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE(testing::Message() << c.method << " from code " << c.code << ", mode " << c.mode << ", abort at exchange "
                                      << n << " of " << total);
      OnDevice k(start);
      prepare(k);
      k.host.set_link(std::make_unique<AbortAt>(k.host.take_link(), n));
      k.host.execute_method(c.method);
      const auto& p = k.device.state().parameters;
      EXPECT_EQ(std::get<double>(p.at(0)), c.expected) << "access code";
      EXPECT_EQ(std::get<double>(p.at(55)), 242.0) << "linearisation";
      EXPECT_EQ(std::get<double>(p.at(126)), c.mode) << "level/ullage mode";
      ++runs;
    }
  }
  std::printf("abort sweep on the device: %zu aborted runs\n", runs);
}

}  // namespace
