// The host's HART master against the simulated transmitter: every command of the catalogue in
// every transaction, request and reply; writes locked and unlocked; the configuration-changed
// flag; restart; the WHG mode; replies that do not fit the layout; the state file; and the
// agreement of the device's own parameter table with what the component describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "refhost/hart_master.hpp"
#include "simdevice/device.hpp"
#include "simdevice/state_file.hpp"
#include "support/kernel_host.hpp"

namespace {

using refhost::FieldValue;
using refhost::Transfer;
using platform::Variant;

// The empty settings text gives the default codes, so the device never depends on a settings file
// or the environment.
settings::AccessCodes default_codes() { return settings::parse_access_codes("", "defaults"); }

// The component in the reference host, a HART master and a simulated device on one link.
struct Bench {
  // The clock lambda captures this, so tests move simulated time by assigning now. For the same
  // reason a Bench must not be copied or moved.
  Bench() {
    device.clock = [this] { return now; };
    master = std::make_unique<refhost::HartMaster>(k.host, std::make_unique<simdevice::InProcessLink>(shared));
  }
  // When the transfer succeeds, every reply field is stored in the host under its name, so later
  // requests and checks see what the device reported. A failed transfer stores nothing.
  Transfer send(std::int32_t command, std::int32_t transaction = -1) {
    auto t = master->transfer(command, transaction);
    if (!t.failed)
      for (const auto& f : t.reply) k.host.set_value(f.name, f.value);
    return t;
  }
  // Writes one device parameter through command 175 by its number.
  Transfer write(std::int32_t number, const std::string& variable, Variant value) {
    // The parameter number goes into variable_array_index and the value into its named variable;
    // only then is command 175, transaction 1 sent.
    k.host.set_value("variable_array_index", Variant::i16(static_cast<std::int16_t>(number)));
    k.host.set_value(variable, std::move(value));
    return send(175, 1);
  }
  // read uses the same index variable with command 174, transaction 1, and returns the reply,
  // whose last field is the parameter's value.
  Transfer read(std::int32_t number) {
    k.host.set_value("variable_array_index", Variant::i16(static_cast<std::int16_t>(number)));
    return send(174, 1);
  }
  Variant value(const std::string& name) { return k.host.value(name); }
  // Fields are joined with ", " in reply order, and each is written as "name = type:value". The
  // catalogue cases compare this string exactly.
  static std::string reply_of(const Transfer& t) {
    std::string out;
    for (const auto& f : t.reply) out += (out.empty() ? "" : ", ") + f.name + " = " + f.value.typed_string();
    return out;
  }

  testing_support::KernelHost k;
  double now = 150.0;  // a quarter of the level curve: the level is at its highest
  // The device is owned by a shared_ptr so that an in-process link, and a second master later, can
  // reach the same device. device is only a reference to it.
  std::shared_ptr<simdevice::Device> shared = std::make_shared<simdevice::Device>(default_codes());
  simdevice::Device& device = *shared;
  std::unique_ptr<refhost::HartMaster> master;
};

// ---- every command, every transaction ----

struct Shape {
  // The name becomes the test name through the instantiation's name generator, so it may contain
  // only letters, digits and underscores.
  const char* name;
  std::int32_t command;
  std::int32_t transaction;
  std::vector<std::pair<std::string, Variant>> set;  // host values before the send
  std::string reply;                                 // the decoded reply fields, in wire order
};

class MasterAndDevice : public testing::TestWithParam<Shape> {};

// Each case starts a fresh Bench, so the device is just after power-up. The master's own command
// 0, which finds the device, takes the cold-start report. That is why only the cmd0 case expects
// device_status 32.
TEST_P(MasterAndDevice, ExchangeAsDescribed) {
  const auto& c = GetParam();
  Bench b;
  for (const auto& [n, v] : c.set) b.k.host.set_value(n, v);
  auto t = b.send(c.command, c.transaction);
  ASSERT_FALSE(t.failed) << t.error;
  // A comm_status of 0 and a response_code of 0 together mean the exchange had neither a
  // communication error nor a command error.
  EXPECT_EQ(t.comm_status, 0);
  EXPECT_EQ(t.response_code, 0);
  EXPECT_EQ(Bench::reply_of(t), c.reply);
}

const std::string kStatus = "response_code = u8:0, device_status = u8:0";
// Cold start: the first reply after power-up, to the master's command 0 that finds the device.
const std::string kColdStart = "response_code = u8:0, device_status = u8:32";
// The leading ", " lets kIdentity follow either status prefix; cmd0 and cmd11 share it. The
// device_id 41394 is 0xA1B2, the last part of the long address {17, 18, 0xA1B2} used below.
const std::string kIdentity =
    ", manufacturer_id = u8:17, device_type = u8:18, request_preambles = u8:5, universal_revision = u8:5, "
    "transmitter_revision = u8:2, software_revision = u8:2, hardware_revision = u8:1, physical_signaling_code = u8:0, "
    "device_flags = u8:0, device_id = i32:41394";

// At now = 150 the level is 0.9 × 5.6 = 5.04, and the current is 4 + 0.9 × 16 = 18.4 mA, which is
// 90 percent of the range. In cmd15, dummy_float appears twice, so reply_of must keep repeated
// names in wire order. Lin2index 215 reads row 3 of the table and 243 (below) row 31.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, MasterAndDevice,
    testing::Values(
        Shape{"cmd0_identity_masks", 0, -1, {}, kColdStart + kIdentity},
        Shape{"cmd1_pv", 1, -1, {}, kStatus + ", parCustomerUnit = u8:45, parMeasuredValue = f32:5.04"},
        Shape{"cmd2_current_percent", 2, -1, {}, kStatus + ", parCurrentOutput = f32:18.4, percent_range = f32:90"},
        Shape{"cmd3_dynamic", 3, -1, {}, kStatus + ", parCurrentOutput = f32:18.4, parCustomerUnit = u8:45, parMeasuredValue = f32:5.04"},
        Shape{"cmd11_by_tag", 11, -1, {{"tag", Variant::text("lt-101")}}, kStatus + kIdentity},
        Shape{"cmd12_message_packed", 12, -1, {}, kStatus + ", message = text:\"GUIDED MICROWAVE LEVEL\""},
        Shape{"cmd13_tag_descriptor_date", 13, -1, {},
              kStatus + ", tag = text:\"LT-101\", descriptor = text:\"LEVEL TANK 1\", date = text:\"2024-03-15\""},
        Shape{"cmd14_sensor", 14, -1, {},
              kStatus + ", sensor_serial_number = i32:240713, parDistanceUnit = u8:45, sensor_upper_limit = f32:10, "
                        "sensor_lower_limit = f32:0, sensor_minimum_span = f32:0.3"},
        Shape{"cmd15_output_one_variable_twice", 15, -1, {},
              kStatus + ", parOutputOnAlarm = u8:0, output_transfer_function = u8:0, parCustomerUnit = u8:45, "
                        "dummy_float = f32:5.6, dummy_float = f32:0, parOutputDamping = f32:1, write_protect = u8:0, "
                        "private_label_distributor = u8:17"},
        Shape{"cmd16_final_assembly", 16, -1, {}, kStatus + ", final_assembly_number = i32:1234567"},
        Shape{"cmd48_transmitter_status", 48, -1, {},
              kStatus + ", xmtr_specific_status_0 = u8:0, xmtr_specific_status_1 = u8:0, xmtr_specific_status_2 = u8:0, "
                        "xmtr_specific_status_3 = u8:0, xmtr_specific_status_4 = u8:0, xmtr_specific_status_5 = u8:0"},
        Shape{"cmd142_indexed", 142, -1, {{"format_table_index", Variant::u8(88)}},
              kStatus + ", format_table_index = u8:88, format = u8:2"},
        Shape{"cmd174_t1_by_number", 174, 1, {{"variable_array_index", Variant::i16(42)}}, kStatus + ", parOutputDamping = f32:1"},
        Shape{"cmd174_t1_text", 174, 1, {{"variable_array_index", Variant::i16(371)}}, kStatus + ", parTagNumber = text:\"LT-101\""},
        Shape{"cmd174_t2_constants", 174, 2, {}, kStatus + ", parOperationCode_DIAGNOSTIC = i32:0"},
        Shape{"cmd174_t3_constants", 174, 3, {}, kStatus + ", parOperationMode_DIAGNOSTIC = u8:0"},
        Shape{"cmd174_t10_two_indexed", 174, 10, {{"Lin2index", Variant::i16(215)}},
              kStatus + ", LEInputLevelManual_1_3 = f32:0.6, LE_InputVolume_1_3 = f32:1.2"},
        Shape{"cmd38_status_only", 38, -1, {}, kStatus},
        Shape{"cmd42_status_only", 42, -1, {}, kStatus}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes, each after the user code opened the device: the reply echoes what was written.
struct WriteShape {
  const char* name;
  std::int32_t command;
  std::int32_t transaction;
  std::vector<std::pair<std::string, Variant>> set;
  std::string reply;
};

class MasterWritesDevice : public testing::TestWithParam<WriteShape> {};

TEST_P(MasterWritesDevice, WriteAsDescribed) {
  const auto& c = GetParam();
  Bench b;
  // Parameter 0 is parOperationCode, and 958 is the default user_code.
  ASSERT_EQ(b.write(0, "parOperationCode", Variant::i32(958)).response_code, 0);
  for (const auto& [n, v] : c.set) b.k.host.set_value(n, v);
  auto t = b.send(c.command, c.transaction);
  ASSERT_FALSE(t.failed) << t.error;
  EXPECT_EQ(t.response_code, 0);
  EXPECT_EQ(Bench::reply_of(t), c.reply);
  // The expected flag comes from the case itself. Command 40 and command 175 transaction 2 leave
  // config_changed clear, and every other write sets it. The replies show the same split:
  // device_status 64 for the writes that set the flag, 0 for the access-code write and 8 for
  // command 40.
  EXPECT_EQ(b.device.state().config_changed, c.command != 40 && !(c.command == 175 && c.transaction == 2))
      << "neither a fixed current nor an access code is configuration";
}

// Device_status 64 is already set in the reply to the write that changed the configuration.
const std::string kChanged = "response_code = u8:0, device_status = u8:64";

// Command 17 sends "tank two" and the device echoes "TANK TWO"; the message is kept in upper case.
// Command 175 transaction 10 writes the level and the volume of one table row together.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, MasterWritesDevice,
    testing::Values(
        WriteShape{"cmd6_polling_address", 6, -1, {{"polling_address", Variant::u8(0)}}, kChanged + ", polling_address = u8:0"},
        WriteShape{"cmd17_message", 17, -1, {{"message", Variant::text("tank two")}}, kChanged + ", message = text:\"TANK TWO\""},
        WriteShape{"cmd18_tag_descriptor_date", 18, -1,
                   {{"tag", Variant::text("LT-2")}, {"descriptor", Variant::text("SILO")}, {"date", Variant::text("2025-01-31")}},
                   kChanged + ", tag = text:\"LT-2\", descriptor = text:\"SILO\", date = text:\"2025-01-31\""},
        WriteShape{"cmd19_final_assembly", 19, -1, {{"final_assembly_number", Variant::i32(7654321)}},
                   kChanged + ", final_assembly_number = i32:7654321"},
        WriteShape{"cmd40_fixed_current", 40, -1, {{"parCurrentOutput", Variant::f32(12.0f)}},
                   "response_code = u8:0, device_status = u8:8, parCurrentOutput = f32:12"},
        WriteShape{"cmd44_pv_units", 44, -1, {{"parCustomerUnit", Variant::u8(57)}}, kChanged + ", parCustomerUnit = u8:57"},
        WriteShape{"cmd59_preambles", 59, -1, {{"response_preambles", Variant::u8(7)}}, kChanged + ", response_preambles = u8:7"},
        WriteShape{"cmd108_burst_command", 108, -1, {{"burst_command_number", Variant::u8(3)}},
                   kChanged + ", burst_command_number = u8:3"},
        WriteShape{"cmd109_burst_mode", 109, -1, {{"burst_mode_select", Variant::u8(1)}}, kChanged + ", burst_mode_select = u8:1"},
        WriteShape{"cmd175_t1_by_number", 175, 1, {{"variable_array_index", Variant::i16(42)}, {"parOutputDamping", Variant::f32(5)}},
                   kChanged + ", parOutputDamping = f32:5"},
        WriteShape{"cmd175_t2_constants", 175, 2, {{"parOperationCode_DIAGNOSTIC", Variant::i32(989)}},
                   "response_code = u8:0, device_status = u8:0, parOperationCode_DIAGNOSTIC = i32:989"},
        WriteShape{"cmd175_t3_constants", 175, 3, {{"parOperationMode_DIAGNOSTIC", Variant::u8(0)}},
                   kChanged + ", parOperationMode_DIAGNOSTIC = u8:0"},
        WriteShape{"cmd175_t10_table_row", 175, 10,
                   {{"Lin2index", Variant::i16(243)}, {"LEInputLevelManual_1_31", Variant::f32(7.5f)}, {"LE_InputVolume_1_31", Variant::f32(900)}},
                   kChanged + ", LEInputLevelManual_1_31 = f32:7.5, LE_InputVolume_1_31 = f32:900"}),
    [](const auto& info) { return std::string(info.param.name); });

// The exact frames of one exchange: the master finds the device with command 0 first.
TEST(HartMaster, FindsTheDeviceThenSendsLongFrames) {
  // The observer records each request and its reply as hex text separated by " | ".
  Bench b;
  std::vector<std::string> frames;
  b.master->add_observer([&](const refhost::FrameRecord& r) {
    frames.push_back(hart::hex(r.request) + " | " + hart::hex(r.reply));
  });
  b.k.host.set_value("variable_array_index", Variant::i16(42));
  b.send(174, 1);
  b.send(174, 1);
  // Two sends make three frames. The first frame is command 0 to polling address 0, which finds
  // the device. Both 174 requests then use the long address. The second send needs no new search,
  // so its frame is identical to the first 174 frame.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0],
            "FF FF FF FF FF 02 80 00 00 82 | FF FF FF FF FF 06 80 00 0E 00 20 FE 11 12 05 05 02 02 08 00 00 A1 B2 4E");
  EXPECT_EQ(frames[1], "FF FF FF FF FF 82 91 12 00 A1 B2 AE 02 00 2A 94 | FF FF FF FF FF 86 91 12 00 A1 B2 AE 06 00 00 3F 80 00 00 01");
  EXPECT_EQ(frames[2], frames[1]);
}

// The master keeps each command's layouts by the values their descriptions read: the same read
// again asks the component nothing (the command's transactions stay the host's objects of the
// last description), another parameter number asks again and carries that parameter, the first
// number again is known; a second master of the same host (the next upload of a session) starts
// from what the first learnt.
TEST(HartMaster, ALayoutIsDescribedAgainOnlyWhenAValueItsDescriptionReadChanged) {
  Bench b;
  b.k.host.set_value("variable_array_index", Variant::i16(42));
  ASSERT_FALSE(b.send(174, 1).failed);
  // This looks up the host's RefCommand for number 174. Its transactions_ pointer changes only
  // when the command's layout is described anew, so comparing pointers shows whether the component
  // was asked again.
  host::Ptr<refhost::RefCommand> command;
  for (const auto& item : b.k.host.items().all())
    if (auto c = std::dynamic_pointer_cast<refhost::RefCommand>(item); c && c->number_ == 174) command = c;
  ASSERT_TRUE(command);
  const auto* described = command->transactions_.get();
  EXPECT_EQ(b.send(174, 1).reply.back().name, "parOutputDamping");
  EXPECT_EQ(command->transactions_.get(), described) << "described again though nothing it read changed";
  b.k.host.set_value("variable_array_index", Variant::i16(41));
  auto other = b.send(174, 1);
  EXPECT_NE(command->transactions_.get(), described) << "the index variable changed: described anew";
  ASSERT_FALSE(other.failed) << other.error;
  EXPECT_NE(other.reply.back().name, "parOutputDamping");
  described = command->transactions_.get();
  b.k.host.set_value("variable_array_index", Variant::i16(42));  // described before: kept
  EXPECT_EQ(b.send(174, 1).reply.back().name, "parOutputDamping");
  EXPECT_EQ(command->transactions_.get(), described);
  // The second master shares the host and the device. It finds parameter 42's layout already kept,
  // so the transactions_ pointer stays the same.
  refhost::HartMaster second(b.k.host, std::make_unique<simdevice::InProcessLink>(b.shared));
  EXPECT_EQ(second.transfer(174, 1).reply.back().name, "parOutputDamping");
  EXPECT_EQ(command->transactions_.get(), described);
}

// ---- writes and status ----

TEST(SimulatedDevice, LockedWriteIsRefusedAndChangesNothing) {
  Bench b;
  b.send(0);  // the cold start is reported once
  auto t = b.write(42, "parOutputDamping", Variant::f32(5));
  EXPECT_FALSE(t.failed);
  EXPECT_EQ(t.response_code, simdevice::rc::kAccessRestricted);
  // A refused write carries only response_code and device_status, and it must not be echoed. The
  // read that follows shows parOutputDamping still at its factory 1.
  EXPECT_TRUE(t.reply.size() == 2) << Bench::reply_of(t);  // the status bytes alone
  EXPECT_EQ(b.read(42).reply.back().value, Variant::f32(1));
  EXPECT_FALSE(b.device.state().config_changed);
}

struct LevelCase {
  const char* name;
  std::int32_t code;
  std::int32_t number;
  std::string variable;
  Variant value;
  std::uint8_t expected;
};

class SimulatedDeviceLevels : public testing::TestWithParam<LevelCase> {};

// Each case first writes its code to parameter 0 and then writes the parameter, then compares the
// raw response code. The codes 958, 989 and 942 are the default user, service and diagnostic
// codes. Code 0 still lets parameter 118 be written.
TEST_P(SimulatedDeviceLevels, WriteNeedsTheLevelItsParameterNames) {
  const auto& c = GetParam();
  Bench b;
  b.write(0, "parOperationCode", Variant::i32(c.code));
  EXPECT_EQ(b.write(c.number, c.variable, c.value).response_code, c.expected);
}

// In these cases user can write 42 but not 91, service can write 91 but not 64, and diagnostic can
// write 64. Parameter 85 is refused even with the diagnostic code. The range cases answer 3 or 4,
// and a value that is not a choice answers 2.
INSTANTIATE_TEST_SUITE_P(
    Writes, SimulatedDeviceLevels,
    testing::Values(LevelCase{"user_opens_user", 958, 42, "parOutputDamping", Variant::f32(5), 0},
                    LevelCase{"user_not_service", 958, 91, "parMamFilterLength", Variant::u8(4), 16},
                    LevelCase{"service_opens_service", 989, 91, "parMamFilterLength", Variant::u8(4), 0},
                    LevelCase{"service_not_diagnostic", 989, 64, "parDaaIndex1", Variant::u8(4), 16},
                    LevelCase{"diagnostic_opens_all", 942, 64, "parDaaIndex1", Variant::u8(4), 0},
                    LevelCase{"wrong_code_opens_nothing", 957, 42, "parOutputDamping", Variant::f32(5), 16},
                    LevelCase{"read_only_for_all", 942, 85, "parAbsMaxMessDist", Variant::f32(5), 16},
                    LevelCase{"anyone_writes_language", 0, 118, "parLanguage", Variant::u8(1), 0},
                    LevelCase{"too_large", 958, 42, "parOutputDamping", Variant::f32(256), 3},
                    LevelCase{"too_small", 958, 52, "parOutputAtError", Variant::f32(3.5f), 4},
                    LevelCase{"bound_by_another_parameter", 958, 45, "parEmptyCalibration", Variant::f32(10.5f), 3},
                    LevelCase{"not_a_choice", 958, 25, "parDistanceUnit", Variant::u8(46), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedDevice, UnknownNumbersAndCommandsAndShortRequests) {
  Bench b;
  // The refused read still leaves variable_array_index at 105 in the host.
  EXPECT_EQ(b.read(105).response_code, simdevice::rc::kInvalidSelection);  // a unit element with no value
  EXPECT_EQ(b.k.host.value("variable_array_index"), Variant::i16(105));
  // Straight to the device: a command the description does not know, a request too short.
  auto reply = [&](std::uint8_t command, std::vector<std::uint8_t> data) {
    // These frames go straight to the device and bypass the master, whose layout checks would
    // never build such short requests.
    auto bytes = b.device.answer(hart::encode({.address = hart::Address::long_address({17, 18, 0xA1B2}), .command = command, .data = data}));
    return hart::decode(bytes).response_code;
  };
  EXPECT_EQ(reply(200, {}), simdevice::rc::kNotImplemented);
  EXPECT_EQ(reply(175, {0}), simdevice::rc::kTooFewBytes);
  // Command 175 with three bytes carries the number 42 but only one byte of the value, so the
  // device answers too few bytes.
  EXPECT_EQ(reply(175, {0, 42, 0x40}), simdevice::rc::kTooFewBytes);
  EXPECT_EQ(reply(17, {1, 2, 3}), simdevice::rc::kTooFewBytes);
  // A frame for another device, or a short frame for anything but command 0: silence.
  EXPECT_TRUE(b.device.answer(hart::encode({.address = hart::Address::long_address({17, 18, 0xA1B3}), .command = 1})).empty());
  // A short frame is answered only for command 0, so command 1 at polling address 0 gets an empty
  // answer.
  EXPECT_TRUE(b.device.answer(hart::encode({.address = hart::Address::polling_address(0), .command = 1})).empty());
  // A wrong check byte: a communication error, nothing done.
  auto bad = hart::encode({.address = hart::Address::long_address({17, 18, 0xA1B2}), .command = 38});
  // Flipping one bit of the last byte spoils the check byte.
  bad.back() ^= 1;
  EXPECT_EQ(hart::decode(b.device.answer(bad)).response_code, 0x88);
}

// Unlocking is not configuration. The damping write sets the flag, the command 1 reply reports it,
// and command 38 clears it, so the next command 1 reply shows device_status 0.
TEST(SimulatedDevice, ConfigurationChangedIsSetByWritesAndClearedBy38) {
  Bench b;
  b.send(0);
  b.write(0, "parOperationCode", Variant::i32(958));
  EXPECT_FALSE(b.device.state().config_changed) << "an access code is no configuration";
  b.write(42, "parOutputDamping", Variant::f32(3));
  auto t = b.send(1);
  EXPECT_EQ(t.device_status, simdevice::status::kConfigurationChanged);
  t = b.send(38);
  EXPECT_EQ(t.response_code, 0);
  EXPECT_EQ(b.send(1).device_status, 0);
}

TEST(SimulatedDevice, RestartBringsColdStartAndVolatileValuesBack) {
  Bench b;
  b.send(0);
  b.write(0, "parOperationCode", Variant::i32(958));
  b.write(42, "parOutputDamping", Variant::f32(7));
  // Command 40 takes parCurrentOutput from the host, so 12 mA is fixed on the loop before the
  // restart.
  b.k.host.set_value("parCurrentOutput", Variant::f32(12));
  ASSERT_EQ(b.send(40).response_code, 0);
  auto t = b.send(42);
  // Command 42 is answered before the device restarts, so the cold start appears only in the next
  // reply. That reply still reports the earlier configuration change.
  EXPECT_EQ(t.device_status & simdevice::status::kColdStart, 0) << "the reply to 42 comes before the restart";
  t = b.send(1);
  EXPECT_EQ(t.device_status, simdevice::status::kColdStart | simdevice::status::kConfigurationChanged);
  EXPECT_EQ(b.read(0).reply.back().value, Variant::i32(0)) << "the unlock is volatile";
  EXPECT_EQ(b.read(42).reply.back().value, Variant::f32(7)) << "a stored value stays";
  EXPECT_NE(b.read(54).reply.back().value, Variant::f32(12)) << "the loop current is released";
}

TEST(SimulatedDevice, WhgModeRefusesWritesUntilTheDiagnosticCodeLeavesIt) {
  Bench b;
  // Parameter 46 is written here before any code has been entered and is accepted. Setting it to 1
  // enters the WHG mode.
  ASSERT_EQ(b.write(46, "parOperationMode", Variant::u8(1)).response_code, 0);
  b.write(0, "parOperationCode", Variant::i32(958));
  EXPECT_EQ(b.write(42, "parOutputDamping", Variant::f32(5)).response_code, simdevice::rc::kWriteProtected);
  EXPECT_EQ(b.send(38).response_code, simdevice::rc::kWriteProtected);
  EXPECT_EQ(b.write(46, "parOperationMode", Variant::u8(0)).response_code, simdevice::rc::kWriteProtected);
  // Counting from response_code at index 0, the command 15 reply puts write_protect at index 8.
  EXPECT_EQ(b.send(15).reply[8].value, Variant::u8(1)) << "write_protect";
  // Only the diagnostic code 942 can set the mode back to 0. After that, ordinary writes are taken
  // again.
  b.write(0, "parOperationCode", Variant::i32(942));
  EXPECT_EQ(b.write(46, "parOperationMode", Variant::u8(0)).response_code, 0);
  EXPECT_EQ(b.write(42, "parOutputDamping", Variant::f32(5)).response_code, 0);
}

// A quarter of the curve is 150 s, so a full cycle is 600 s. At t = 0 the level is halfway: 0.5 ×
// 5.6 = 2.8. Samples every 37 s across one cycle must stay between 0.56 and 5.04, within 1e-4.
TEST(SimulatedDevice, LevelFollowsASlowCurve) {
  Bench b;
  b.now = 0;
  auto first = b.send(1).reply.back().value.to_double();
  b.now = 10;
  auto second = b.send(1).reply.back().value.to_double();
  EXPECT_NE(first, second);
  EXPECT_NEAR(first, 0.5 * 5.6, 1e-5);
  for (double t = 0; t < 600; t += 37) {
    b.now = t;
    auto level = b.send(1).reply.back().value.to_double();
    EXPECT_GE(level, 0.1 * 5.6 - 1e-4);
    EXPECT_LE(level, 0.9 * 5.6 + 1e-4);
  }
}

// ---- lengths follow the distance unit ----

// A length the device keeps: in the distance unit, or in the small unit (mm or in) that follows
// a change between metric and imperial; the linearisation table's level stays in the customer
// unit.
struct Length {
  const char* name;
  std::uint16_t number;  // a parameter, or a table row
  double factory;        // in m, or in mm for the small unit
  // Distance lengths scale with per_metre and Small lengths with small_per_mm. Table rows are not
  // converted.
  enum { Distance, Small, Table } kind;
};

// For table_row_6_level, 218 is a Lin2index. The test subtracts kFirstTableRow from it to index
// the table, giving row 6, whose factory level is 1.2.
const Length kLengths[] = {
    {"probe_length", 389, 6, Length::Distance},           {"empty_calibration", 45, 6, Length::Distance},
    {"full_calibration", 62, 5.6, Length::Distance},       {"largest_distance", 85, 10, Length::Distance},
    {"sample_range", 459, 20, Length::Distance},           {"high_blocking_distance", 401, 0.2, Length::Distance},
    {"suppression_distance", 82, 1, Length::Distance},     {"zero_distance", 160, 150, Length::Small},
    {"end_of_probe", 409, 6000, Length::Small},            {"hysteresis", 95, 30, Length::Small},
    {"echo_lost_ramp_up", 153, 1000, Length::Small},       {"range_upper_area", 420, 500, Length::Small},
    {"table_row_6_level", 218, 1.2, Length::Table},
};

struct UnitChange {
  const char* name;
  std::int32_t unit;
  double per_metre, small_per_mm;  // one metre in the unit; one millimetre in the small unit
};

class LengthsOnAUnitChange : public testing::TestWithParam<UnitChange> {};

TEST_P(LengthsOnAUnitChange, EveryLengthKeepsItsMeaning) {
  const auto& c = GetParam();
  Bench b;
  // The measured distances are read before the change, so the values after the change can be
  // compared with them scaled.
  const auto distance_before = std::get<double>(b.device.value(simdevice::number::kMeasuredDistance));
  const auto unfiltered_before = std::get<double>(b.device.value(simdevice::number::kUnfilteredDistance));
  b.write(0, "parOperationCode", Variant::i32(958));
  ASSERT_EQ(b.write(25, "parDistanceUnit", Variant::u8(static_cast<std::uint8_t>(c.unit))).response_code, 0);
  for (const auto& l : kLengths) {
    SCOPED_TRACE(l.name);
    if (l.kind == Length::Table) {
      EXPECT_FLOAT_EQ(b.device.state().table[l.number - simdevice::kFirstTableRow].x, static_cast<float>(l.factory));
      continue;
    }
    // For feet, probe_length 6 m becomes 6 / 0.3048 ≈ 19.685 and zero_distance 150 mm becomes 150
    // / 25.4 ≈ 5.906 in. The tolerance is one part in a million of the value.
    const double want = l.factory * (l.kind == Length::Distance ? c.per_metre : c.small_per_mm);
    EXPECT_NEAR(std::get<double>(b.device.value(l.number)), want, std::fabs(want) * 1e-6);
  }
  // The measured distances are measured in the new unit; the bounds that follow the lengths move.
  EXPECT_NEAR(std::get<double>(b.device.value(simdevice::number::kMeasuredDistance)), distance_before * c.per_metre,
              1e-5 * c.per_metre);
  // The unfiltered distance follows the small unit, so it scales by small_per_mm rather than
  // per_metre.
  EXPECT_NEAR(std::get<double>(b.device.value(simdevice::number::kUnfilteredDistance)),
              unfiltered_before * c.small_per_mm, 1e-3);
  const auto& probe = *simdevice::find_parameter(389);
  // The bounds before conversion are: parameter 389 at most 20 m, parameter 66 at least −2 m, and
  // parameter 420 at most 20000 mm.
  EXPECT_NEAR(b.device.bound(probe.max), 20 * c.per_metre, 1e-4 * c.per_metre);
  EXPECT_NEAR(b.device.bound(simdevice::find_parameter(66)->min), -2 * c.per_metre, 1e-4 * c.per_metre);
  EXPECT_NEAR(b.device.bound(simdevice::find_parameter(420)->max), 20000 * c.small_per_mm, 1e-2);
  // A value within the new bounds is taken; one past them is refused.
  EXPECT_EQ(b.write(389, "parProbeLength", Variant::f32(static_cast<float>(19 * c.per_metre))).response_code, 0);
  EXPECT_EQ(b.write(389, "parProbeLength", Variant::f32(static_cast<float>(21 * c.per_metre))).response_code,
            simdevice::rc::kTooLarge);
  // Command 14 gives the sensor's limits in the unit.
  auto limits = b.send(14);
  ASSERT_FALSE(limits.failed) << limits.error;
  // In the command 14 reply, index 3 is parDistanceUnit and index 4 is sensor_upper_limit, which
  // is 10 m converted into the new unit.
  EXPECT_EQ(limits.reply[3].value, Variant::u8(static_cast<std::uint8_t>(c.unit)));
  EXPECT_NEAR(limits.reply[4].value.to_double(), 10 * c.per_metre, 1e-4 * c.per_metre);
}

// The unit codes are 45 for metre, 44 for feet, 49 for millimetre and 47 for inch. The metric
// units use millimetres as the small unit and the imperial units use inches.
INSTANTIATE_TEST_SUITE_P(Units, LengthsOnAUnitChange,
                         testing::Values(UnitChange{"metre", 45, 1, 1}, UnitChange{"feet", 44, 1 / 0.3048, 1 / 25.4},
                                         UnitChange{"millimetre", 49, 1000, 1},
                                         UnitChange{"inch", 47, 1 / 0.0254, 1 / 25.4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedDevice, LengthsComeBackAfterAWayThroughEveryUnit) {
  Bench b;
  b.write(0, "parOperationCode", Variant::i32(958));
  // The path goes metre → feet → millimetre → inch → metre. Each stored length must come back
  // within 1e-5 of its factory value, so rounding does not build up over the conversions.
  for (std::uint8_t unit : {44, 49, 47, 45}) ASSERT_EQ(b.write(25, "parDistanceUnit", Variant::u8(unit)).response_code, 0);
  for (const auto& l : kLengths) {
    if (l.kind == Length::Table) continue;
    SCOPED_TRACE(l.name);
    EXPECT_NEAR(std::get<double>(b.device.value(l.number)), l.factory, std::fabs(l.factory) * 1e-5);
  }
}

// ---- what the master refuses ----

// A link that answers with given bytes.
struct CannedLink final : hart::FrameLink {
  // Replies are handed out front first and removed as they are used. When none are left, transfer
  // throws a Timeout LinkError, and receive always does.
  std::vector<std::vector<std::uint8_t>> replies;
  void open(hart::Deadline) override {}
  void close() noexcept override {}
  bool is_open() const override { return true; }
  // The request bytes are ignored; the next canned reply is returned whatever was sent.
  std::vector<std::uint8_t> transfer(std::span<const std::uint8_t>, hart::Deadline) override {
    if (replies.empty()) throw hart::LinkError(hart::LinkError::Kind::Timeout, "timeout");
    auto r = replies.front();
    replies.erase(replies.begin());
    return r;
  }
  std::vector<std::uint8_t> receive(hart::Deadline) override { throw hart::LinkError(hart::LinkError::Kind::Timeout, "timeout"); }
  std::string describe() const override { return "canned replies"; }
};

// This builds a reply frame from the device's long address with the given data and response code,
// so a test can shape any reply to any command.
std::vector<std::uint8_t> reply_frame(std::uint8_t command, std::vector<std::uint8_t> data, std::uint8_t rc = 0) {
  return hart::encode({.type = hart::FrameType::Reply, .address = hart::Address::long_address({17, 18, 0xA1B2}),
                       .command = command, .response_code = rc, .data = std::move(data)});
}

struct BadReply {
  const char* name;
  std::vector<std::uint8_t> reply;
  std::string error;
};

class MasterRefuses : public testing::TestWithParam<BadReply> {};

TEST_P(MasterRefuses, AReplyThatDoesNotFitTheLayout) {
  const auto& c = GetParam();
  testing_support::KernelHost k;
  auto link = std::make_unique<CannedLink>();
  simdevice::Device device(default_codes());
  // The first canned reply is the device's own answer to command 0 at polling address 0, so the
  // master finds the device. The case's reply then answers command 1.
  link->replies.push_back(device.answer(hart::encode({.address = hart::Address::polling_address(0)})));
  link->replies.push_back(c.reply);
  refhost::HartMaster master(k.host, std::move(link));
  k.host.set_value("parMeasuredValue", Variant::f32(1));
  auto t = master.transfer(1);
  EXPECT_TRUE(t.failed);
  EXPECT_NE(t.error.find(c.error), std::string::npos) << t.error;
  EXPECT_TRUE(t.reply.empty());
}

// A correct command 1 reply carries five data bytes: the unit 45 and a four-byte float. So three
// bytes is too short, six is too long, and a frame for command 2 answers the wrong command.
INSTANTIATE_TEST_SUITE_P(
    Replies, MasterRefuses,
    testing::Values(BadReply{"too_short", reply_frame(1, {45, 0x40, 0}), "too short"},
                    BadReply{"too_long", reply_frame(1, {45, 0x40, 0, 0, 0, 9}), "too long"},
                    BadReply{"other_command", reply_frame(2, {45, 0x40, 0, 0, 0}), "answers command 2"},
                    BadReply{"check_byte", [] { auto r = reply_frame(1, {45, 0, 0, 0, 0}); r.back() ^= 0xFF; return r; }(), "check byte"},
                    BadReply{"empty_reply", {}, "unsound reply: no frame"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HartMaster, WrongConstantAndUnresolvedReferenceAreFailedExchanges) {
  Bench b;
  b.send(0);
  // Command 0's first reply byte is the constant 254.
  auto link = std::make_unique<CannedLink>();
  // The device's real answer is used twice: once unchanged, for the master's search, and once with
  // the first data byte set to 253 and the long address, as the reply to the next command 0.
  auto good = b.device.answer(hart::encode({.address = hart::Address::polling_address(0)}));
  link->replies.push_back(good);
  auto bad = hart::decode(good).to_frame();
  bad.data[0] = 253;
  bad.address = hart::Address::long_address({17, 18, 0xA1B2});
  link->replies.push_back(hart::encode(bad));
  refhost::HartMaster master(b.k.host, std::move(link));
  // The first transfer uses up the good reply, so the changed frame answers the second transfer.
  master.transfer(0);
  auto t = master.transfer(0);
  EXPECT_TRUE(t.failed) << Bench::reply_of(t);
  EXPECT_NE(t.error.find("is the constant 254, the device sent 253"), std::string::npos) << t.error;
  // A reference that resolves to nothing: the request cannot be built, and is not sent.
  // A value the field cannot carry is never sent.
  b.k.host.set_value("Lin2index", Variant::i16(100));
  EXPECT_EQ(b.send(174, 10).response_code, simdevice::rc::kInvalidSelection) << "the device refuses the number";
  t = b.send(175, 10);
  EXPECT_TRUE(t.failed) << Bench::reply_of(t);
  EXPECT_NE(t.error.find("refers to nothing"), std::string::npos) << t.error;
  // This is "café" in UTF-8. The master cannot send the é in the message field and fails before
  // sending.
  b.k.host.set_value("message", Variant::text("caf\xC3\xA9"));
  t = b.send(17);
  EXPECT_TRUE(t.failed);
  EXPECT_NE(t.error.find("cannot send message"), std::string::npos) << t.error;
  // Command 174 has only transactions 1, 2, 3 and 10, and the error lists them.
  EXPECT_TRUE(b.send(174, 7).error.find("has no transaction 7 (it has 1, 2, 3, 10)") != std::string::npos);
}

// ---- the state file ----

struct TempDir {
  // The directory name carries the process id, and the destructor removes the directory and
  // everything in it.
  TempDir() {
    path = std::filesystem::temp_directory_path() / ("simdevice_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

TEST(SimulatedDeviceState, RoundTripsThroughItsFile) {
  TempDir dir;
  const auto file = (dir.path / "device.state").string();
  // A missing file loads as the factory state rather than as an error.
  EXPECT_EQ(simdevice::load_state(file), simdevice::State::factory()) << "a missing file is the factory state";
  auto s = simdevice::State::factory();
  s.parameters[42] = 5.5;
  s.parameters[371] = std::string("Beh\xE4lter \"A\"\\1");
  s.table[3] = {1.25f, 99.5f};
  s.config_changed = true;
  s.tag = "NEW TAG";
  simdevice::save_state(file, s);
  EXPECT_EQ(simdevice::load_state(file), s);
  // After save_state, no file named after the state file with ".tmp" and the process id is left
  // behind.
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp" + std::to_string(::getpid())));
  // Texts are JSON strings of Latin-1 characters, the file plain ASCII.
  const auto text = simdevice::state_text(s);
  EXPECT_NE(text.find("parameter.371 = \"Beh\\u00e4lter \\\"A\\\"\\\\1\"\n"), std::string::npos) << text;
  // No byte in the text is 0x80 or above, so the file is plain ASCII.
  EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }), 0);
}

// A file written with the earlier escapes (\xHH, upper-case digits) still reads.
TEST(SimulatedDeviceState, ReadsTheEarlierTextEscapes) {
  auto s = simdevice::State::factory();
  s.parameters[371] = std::string("Beh\xE4lter\x01");
  auto text = simdevice::state_text(s);
  const std::string json_form = "\"Beh\\u00e4lter\\u0001\"", earlier = "\"Beh\\xE4lter\\x01\"";
  ASSERT_NE(text.find(json_form), std::string::npos);
  text.replace(text.find(json_form), json_form.size(), earlier);
  // The checksum line must be rebuilt because the changed escapes change the bytes it covers. It
  // is recomputed with the FNV-1a 32-bit offset basis and prime, and written as eight upper-case
  // hex digits and a newline.
  text.erase(text.rfind("checksum = "));
  std::uint32_t h = 2166136261u;  // the file's checksum, FNV-1a over what comes before it
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  char sum[32];
  std::snprintf(sum, sizeof sum, "checksum = %08X\n", h);
  EXPECT_EQ(simdevice::parse_state(text + sum, "earlier.state"), s);
}

struct Damage {
  const char* name;
  std::function<std::string(std::string)> damage;
  std::string says;
};

class DamagedStateFile : public testing::TestWithParam<Damage> {};

// Each kind of damage must raise a StateFileError that names the reason and the file path.
// Afterwards the file must still hold exactly the damaged bytes.
TEST_P(DamagedStateFile, IsRefusedAndLeftAsItIs) {
  TempDir dir;
  const auto file = (dir.path / "device.state").string();
  simdevice::save_state(file, simdevice::State::factory());
  std::string text;
  {
    std::ifstream in(file);
    // The whole file is read as one string through stream iterators.
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto damaged = GetParam().damage(text);
  {
    std::ofstream out(file, std::ios::trunc);
    out << damaged;
  }
  try {
    simdevice::load_state(file);
    FAIL() << "a damaged file was taken";
  } catch (const simdevice::StateFileError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos);
  }
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

// Only the first occurrence is replaced. If from is absent, the text is returned unchanged.
std::string replace(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// value_changed turns parameter 42's value from 1 to 2 but keeps the old checksum.
// not_a_state_file puts a line before the header, and garbage_appended adds a setting after the
// checksum.
INSTANTIATE_TEST_SUITE_P(
    State, DamagedStateFile,
    testing::Values(
        Damage{"empty", [](std::string) { return std::string(); }, "checksum line is missing"},
        Damage{"cut_short", [](std::string s) { return s.substr(0, s.size() / 2); }, "cut short"},
        Damage{"value_changed", [](std::string s) { return replace(s, "parameter.42 = 1", "parameter.42 = 2"); }, "checksum does not match"},
        Damage{"not_a_state_file", [](std::string s) { return "hello\n" + s; }, "not a simulated transmitter's state file"},
        Damage{"checksum_removed", [](std::string s) { return s.substr(0, s.rfind("checksum")); }, "checksum line is missing"},
        Damage{"garbage_appended", [](std::string s) { return s + "x = 1\n"; }, "nothing may follow the checksum"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedDeviceState, EveryChangeIsKept) {
  TempDir dir;
  const auto file = (dir.path / "device.state").string();
  Bench b;
  // on_change saves the state on every change, so the file always holds the latest write.
  b.device.on_change = [&](const simdevice::State& s) { simdevice::save_state(file, s); };
  b.write(0, "parOperationCode", Variant::i32(958));
  b.write(42, "parOutputDamping", Variant::f32(5));
  auto kept = simdevice::load_state(file);
  // After the two writes the file keeps damping 5 and the configuration-changed flag, though
  // nothing saved it explicitly.
  EXPECT_EQ(std::get<double>(kept.parameters.at(42)), 5.0);
  EXPECT_TRUE(kept.config_changed);
}

// ---- the device's table agrees with the component ----

class SimulatedDeviceAgreement : public testing::TestWithParam<UnitChange> {};

TEST_P(SimulatedDeviceAgreement, EveryParameterHasTheWireTypeAndRangeTheComponentDescribes) {
  testing_support::KernelHost k;
  auto& host = k.host;
  // The host holds the device's values in the distance unit, as after an upload.
  auto shared = std::make_shared<simdevice::Device>(default_codes());
  auto& device = *shared;
  refhost::HartMaster master(host, std::make_unique<simdevice::InProcessLink>(shared));
  // The three writes unlock with the user code, set the distance unit under test, and then write 0
  // to the operation code.
  for (auto [number, name, value] : {std::tuple{0, "parOperationCode", Variant::i32(958)},
                                     std::tuple{25, "parDistanceUnit", Variant::u8(static_cast<std::uint8_t>(GetParam().unit))},
                                     std::tuple{0, "parOperationCode", Variant::i32(0)}}) {
    host.set_value("variable_array_index", Variant::i16(static_cast<std::int16_t>(number)));
    host.set_value(name, value);
    ASSERT_EQ(master.transfer(175, 1).response_code, 0) << name;
  }
  // Each element of variable_array_val maps a parameter number to the name of the variable it
  // refers to. Their count must equal the device's parameter table.
  auto array = host.compute_array("variable_array_val");
  auto elements = std::dynamic_pointer_cast<refhost::RefArrayElementList>(array->elements_);
  ASSERT_TRUE(elements);
  std::map<std::int32_t, std::string> by_number;
  for (const auto& e : elements->items_) {
    auto element = std::dynamic_pointer_cast<refhost::RefArrayElement>(e);
    by_number[element->index_.value_or(-1)] = refhost::ref_name_of(element->ref_);
  }
  EXPECT_EQ(by_number.size(), simdevice::kParameters.size());
  for (const auto& p : simdevice::kParameters) {
    // Every parameter is read once and its reply is stored in the host, so bounds that depend on
    // other values are described from the device's current values.
    host.set_value("variable_array_index", Variant::i16(static_cast<std::int16_t>(p.number)));
    auto t = master.transfer(174, 1);
    ASSERT_FALSE(t.failed) << p.number << ": " << t.error;
    for (const auto& f : t.reply) host.set_value(f.name, f.value);
  }
  for (const auto& p : simdevice::kParameters) {
    SCOPED_TRACE("parameter " + std::to_string(p.number) + " " + std::string(p.name));
    ASSERT_TRUE(by_number.count(p.number));
    const auto& name = by_number[p.number];
    EXPECT_EQ("par" + std::string(p.name), name);
    auto var = host.compute_variable(name);
    auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
    const auto code = type->type_code_.value_or(-1);
    const auto size = type->size_.value_or(0);
    using simdevice::Wire;
    namespace tc = host::type_code;
    // Each wire kind must match the described type code and size; for example, U24 must be
    // described as unsigned of size 3.
    const std::map<Wire, std::pair<int, int>> kinds = {
        {Wire::F32, {tc::kFloat, 0}},     {Wire::U8, {tc::kUnsigned, 1}},    {Wire::U16, {tc::kUnsigned, 2}},
        {Wire::U24, {tc::kUnsigned, 3}},  {Wire::U32, {tc::kUnsigned, 4}},   {Wire::I8, {tc::kSigned, 1}},
        {Wire::I16, {tc::kSigned, 2}},    {Wire::E8, {tc::kEnumerated, 1}},  {Wire::E16, {tc::kEnumerated, 2}},
        {Wire::B8, {tc::kBitEnumerated, 1}}, {Wire::Text16, {tc::kText, 16}}, {Wire::Text32, {tc::kText, 32}}};
    EXPECT_EQ(std::make_pair(code, static_cast<int>(size)), kinds.at(p.wire));
    // A bound the device does not keep must be absent or empty in the description, and a kept
    // bound must be described. Values are compared within 1e-4 × max(1, |own|): a bound of 20
    // allows 0.002, and one of 0.5 allows 1e-4.
    auto same = [&](const std::optional<Variant>& described, const simdevice::Bound& b, const char* which) {
      if (b.of == simdevice::Bound::Of::None) {
        EXPECT_FALSE(described && !described->empty()) << which << " bound described but not kept by the device";
        return;
      }
      ASSERT_TRUE(described) << which << " bound kept by the device but not described";
      const double own = device.bound(b);
      EXPECT_NEAR(described->to_double(), own, 1e-4 * std::max(1.0, std::fabs(own))) << which;
    };
    same(type->min(), p.min, "lower");
    same(type->max(), p.max, "upper");
    std::vector<std::int32_t> keys;
    // The enumeration keys must equal the device's choices in the same order, not just as a set.
    for (const auto& [key, value] : type->enums_) keys.push_back(key);
    EXPECT_EQ(keys, std::vector<std::int32_t>(p.choices.begin(), p.choices.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(Units, SimulatedDeviceAgreement,
                         testing::Values(UnitChange{"metre", 45, 1, 1}, UnitChange{"feet", 44, 1 / 0.3048, 1 / 25.4},
                                         UnitChange{"millimetre", 49, 1000, 1},
                                         UnitChange{"inch", 47, 1 / 0.0254, 1 / 25.4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
