// The data set: upload to a file and back, the refusals of a file that does not fit, a download
// that the device stops, and offline edits with the component's actions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "dataset/data_set.hpp"
#include "dataset/offline_edit.hpp"
#include "dataset/recovery.hpp"
#include "dataset/transfer.hpp"
#include "loader.hpp"
#include "online.hpp"
#include "session.hpp"
#include "simdevice/state_file.hpp"

namespace {

namespace fs = std::filesystem;
using ddhost::Online;
using ddhost::Session;
using platform::Variant;
namespace ds = ddhost::dataset;

// Reads the whole file as bytes. The tests use it to compare a device's state file before and
// after a refused or aborted operation.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name holds the process id and the test's name, so parallel test processes and
    // tests never share files. TearDown removes the whole tree.
    dir_ = fs::temp_directory_path() / ("dataset_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A device kept in a state file, put in a state first.
  std::string device(const std::function<void(simdevice::State&)>& change = {}) {
    // Starts from the factory state, applies the optional change, and saves it to device.state in
    // the test directory. Each call overwrites that same path.
    auto state = simdevice::State::factory();
    if (change) change(state);
    const auto path = (dir_ / "device.state").string();
    simdevice::save_state(path, state);
    return path;
  }
  // Each upload and download uses its own Session, so no state carries over between them except
  // through the device file.
  ds::DataSet upload(const std::string& device_file) {
    Session s(ddhost::default_library());
    Online online(s, device_file, false);
    ds::Progress quiet(nullptr, false);
    return ds::upload(s, online, quiet, "test");
  }
  ds::DownloadReport download(const std::string& device_file, const ds::DataSet& set) {
    Session s(ddhost::default_library());
    // The set is checked against the component before the Online link is opened, so a set that
    // does not fit throws before the device is reached.
    ds::check_against_component(s, set, "file");
    Online online(s, device_file, false);
    ds::Progress quiet(nullptr, false);
    return ds::download(s, online, set, quiet);
  }
  static std::uint16_t number_of(const char* parameter) {
    // Matches on the name with "par" put in front, so "parOutputDamping" finds the entry named
    // "OutputDamping". When no entry matches, the test is marked failed and 0 is returned so that
    // it can go on.
    for (const auto& p : simdevice::kParameters)
      if (std::string("par") + std::string(p.name) == parameter) return p.number;
    ADD_FAILURE() << "no device parameter " << parameter;
    return 0;
  }
  fs::path dir_;
};

TEST_F(DataSetTest, UploadWritesEveryListedValueAndTheFileReadsBackIdentically) {
  // Level in the customer unit: the pre-upload hook reads the table.
  auto dev = device([](simdevice::State& s) {
    s.parameters[number_of("parLevelUllageMode")] = 0.0;
    // Row i holds (0.25·i, 1.5·i). The checks below use row 31, whose first value is 7.75, and row
    // 3, whose second value is 4.5.
    for (std::size_t i = 0; i < simdevice::kTableRows; ++i) s.table[i] = {static_cast<float>(i) * 0.25f, static_cast<float>(i) * 1.5f};
  });
  auto set = upload(dev);
  // The upload list is expected to produce exactly 211 values.
  EXPECT_EQ(set.values.size(), 211u);
  ASSERT_NE(set.find("LEInputLevelManual_1_31"), nullptr);
  EXPECT_EQ(*set.find("LEInputLevelManual_1_31"), Variant::f32(7.75f));
  EXPECT_EQ(*set.find("LE_InputVolume_1_3"), Variant::f32(4.5f));
  EXPECT_EQ(set.device.device_type, 18);
  EXPECT_EQ(set.device.manufacturer_id, 17);
  // The host-side copy of the customer unit comes from the action after parCustomerUnit's read.
  EXPECT_EQ(*set.find("parLocalCustomerUnit_StdLin"), *set.find("parCustomerUnit"));

  const auto file = (dir_ / "a.json").string();
  ds::write_data_set(file, set);
  auto back = ds::read_data_set(file);
  // Writing to JSON and reading back must keep every value and its type, in the same order, and
  // give the same JSON text again.
  EXPECT_EQ(back.values, set.values);
  EXPECT_EQ(back.device.device_id, set.device.device_id);
  EXPECT_EQ(back.device.tag, set.device.tag);
  EXPECT_EQ(ds::to_json(back), ds::to_json(set));
}

TEST_F(DataSetTest, DownloadRestoresWhatChangedOnTheDeviceTableIncluded) {
  // Here the table rows are (0.25·i, 2·i). Row 5 is then overwritten on the device along with two
  // user parameters, and the download must put them back.
  auto dev = device([](simdevice::State& s) {
    s.parameters[number_of("parLevelUllageMode")] = 0.0;
    for (std::size_t i = 0; i < simdevice::kTableRows; ++i) s.table[i] = {static_cast<float>(i) * 0.25f, static_cast<float>(2 * i)};
  });
  const auto set = upload(dev);
  const auto untouched = slurp(dev);
  {  // The device is changed after the upload: user parameters and table rows.
    auto state = simdevice::load_state(dev);
    state.parameters[number_of("parOutputDamping")] = 7.0;
    state.parameters[number_of("parFullCalibration")] = 3.5;
    state.table[5] = {9.0f, 98.0f};
    simdevice::save_state(dev, state);
  }
  auto report = download(dev, set);
  EXPECT_EQ(report.refusal, "");
  EXPECT_NE(std::find(report.written.begin(), report.written.end(), "parOutputDamping"), report.written.end());
  EXPECT_NE(std::find(report.written.begin(), report.written.end(), "parFullCalibration"), report.written.end());
  // The streamed message reads the first not_written entry, and it is built only when the check
  // fails, that is when the list is not empty.
  EXPECT_TRUE(report.not_written.empty()) << report.not_written.front().first << ": " << report.not_written.front().second;

  // Upload again: every value of the list as the file holds it (the measured ones move).
  auto again = upload(dev);
  Session s(ddhost::default_library());
  ASSERT_EQ(again.values.size(), set.values.size());
  // The values are compared by index, so two uploads must list the variables in the same order.
  // Measured values are skipped because they change between uploads.
  for (std::size_t i = 0; i < set.values.size(); ++i) {
    const auto& [name, value] = set.values[i];
    if (ds::is_measured(s, name)) continue;
    EXPECT_EQ(again.values[i].second, value) << name;
  }
  (void)untouched;
}

TEST_F(DataSetTest, DownloadWritesUnitsAndModesBeforeWhatDependsOnThem) {
  auto dev = device();
  auto set = upload(dev);
  *set.find("parDistanceUnit") = Variant::u8(44);  // feet
  *set.find("parEmptyCalibration") = Variant::f32(8.0f);
  *set.find("parLevelUllageMode") = Variant::u8(3);
  auto report = download(dev, set);
  ASSERT_EQ(report.refusal, "");
  // at gives the position in report.written, or written.size() when the name is missing. The
  // ASSERT makes sure parDistanceUnit was written at all before positions are compared.
  auto at = [&](const char* n) { return std::find(report.written.begin(), report.written.end(), n) - report.written.begin(); };
  ASSERT_LT(at("parDistanceUnit"), static_cast<long>(report.written.size()));
  EXPECT_LT(at("parDistanceUnit"), at("parEmptyCalibration"));
}

TEST_F(DataSetTest, AFileOfFormatVersionOneInSnakeCaseIsStillRead) {
  auto dev = device();
  const auto set = upload(dev);
  auto text = ds::to_json(set);
  // The pairs turn the version-2 camelCase header into a version-1 snake_case one. Only the first
  // match of each key is replaced, and every key must be present.
  const std::pair<const char*, const char*> renamed[] = {
      {"\"formatVersion\": 2", "\"format_version\": 1"}, {"manufacturerId", "manufacturer_id"},
      {"deviceType", "device_type"}, {"universalRevision", "universal_revision"},
      {"transmitterRevision", "transmitter_revision"}, {"softwareRevision", "software_revision"},
      {"hardwareRevision", "hardware_revision"}, {"deviceId", "device_id"}};
  for (const auto& [from, to] : renamed) {
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, std::string(from).size(), to);
  }
  const auto old = ds::parse_data_set(text, "old.json");
  EXPECT_EQ(old.device.device_id, set.device.device_id);
  EXPECT_EQ(old.device.manufacturer_id, set.device.manufacturer_id);
  EXPECT_EQ(old.values, set.values);
}

TEST_F(DataSetTest, RefusedFilesLeaveTheDeviceUntouched) {
  auto dev = device();
  const auto good = ds::to_json(upload(dev));
  const auto state_before = slurp(dev);
  // Replaces the first match of from. If there is none, it records a failure and returns the good
  // text unchanged.
  auto replaced = [&](const std::string& from, const std::string& to) {
    auto text = good;
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // Finds parOutputDamping's entry and replaces everything from its "value": up to the end of that
  // line. This relies on to_json putting the value after the name and on one line.
  auto damping = [&](const std::string& value) {
    auto at = good.find("\"name\": \"parOutputDamping\"");
    auto v = good.find("\"value\": ", at);
    auto end = good.find('\n', v);
    auto text = good;
    return text.replace(v, end - v, "\"value\": " + value);
  };
  auto damping_typed = [&](const std::string& type, const std::string& value) {
    auto text = damping(value);
    auto at = text.find("\"name\": \"parOutputDamping\"");
    auto t = text.find("\"type\": \"f32\"", at);
    // 13 is the length of "type": "f32" with its quotes, the type string that follows
    // parOutputDamping's name.
    return text.replace(t, 13, "\"type\": \"" + type + "\"");
  };
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "not a data-set file"},
      {"another device type", replaced("\"deviceType\": 18", "\"deviceType\": 19"), "device type 19"},
      {"another maker", replaced("\"manufacturerId\": 17", "\"manufacturerId\": 38"), "maker 38"},
      {"out of range", damping("300.0"), "parOutputDamping = 300 is above its upper bound"},
      {"wrong type", damping("\"fast\""), "parOutputDamping: the value of a f32 must be a number"},
      {"type of another variable", damping_typed("i32", "3"), "holds a value of type i32"},
      {"another format version", replaced("\"formatVersion\": 2", "\"formatVersion\": 3"), "format version 3"},
      {"version 2 named in snake_case", replaced("\"formatVersion\": 2", "\"format_version\": 2"), "format version 2 is given as"},
      {"version 1 named in camelCase", replaced("\"formatVersion\": 2", "\"formatVersion\": 1"), "format version 1 is given as"},
      {"unknown variable", replaced("\"name\": \"parOutputDamping\"", "\"name\": \"parNoSuchThing\""),
       "parNoSuchThing is not a variable"},
      {"named twice", replaced("\"name\": \"parOutputDamping\"", "\"name\": \"parCommAddress\""), "given twice"},
      {"member twice", replaced("\"formatVersion\": 2", "\"formatVersion\": 2, \"formatVersion\": 2"), "given twice in one object"},
      {"not an object", "[1, 2]", "top level is not an object"},
      {"number beyond a double", replaced("\"deviceId\": ", "\"deviceId\": 7E550301, \"x\": "), "number overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = (dir_ / "bad.json").string();
    // The temporary stream is flushed and closed at the end of the statement, before read_data_set
    // opens the file.
    std::ofstream(file, std::ios::binary) << c.text;
    // A refusal may come from read_data_set or from the check inside download; either way it must
    // be a DataSetError holding the expected text.
    try {
      auto set = ds::read_data_set(file);
      download(dev, set);
      ADD_FAILURE() << "accepted";
    } catch (const ds::DataSetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The device file must be byte-for-byte unchanged after every case, whichever step refused.
    EXPECT_EQ(slurp(dev), state_before);
  }
}

TEST_F(DataSetTest, FilesThatAreNoDataSetAreRefusedAndAByteOrderMarkIsRead) {
  // A directory, a missing path and a file one byte over kLargestFile must all be refused. The
  // spaces show that the size alone decides, whatever the content.
  EXPECT_THROW(ds::read_data_set(dir_.string()), ds::DataSetError);
  EXPECT_THROW(ds::read_data_set((dir_ / "missing.json").string()), ds::DataSetError);
  {
    std::ofstream big(dir_ / "big.json");
    big << std::string(ds::kLargestFile + 1, ' ');
  }
  EXPECT_THROW(ds::read_data_set((dir_ / "big.json").string()), ds::DataSetError);
  auto set = upload(device());
  // A UTF-8 byte order mark in front of the JSON is skipped, and the values read the same as
  // without it.
  std::ofstream(dir_ / "bom.json", std::ios::binary) << "\xEF\xBB\xBF" << ds::to_json(set);
  EXPECT_EQ(ds::read_data_set((dir_ / "bom.json").string()).values, set.values);
  // A failed write leaves the old file as it was.
  const auto file = (dir_ / "kept.json").string();
  ds::write_data_set(file, set);
  const auto before = slurp(file);
  // The write goes to a path whose directories do not exist. It must throw, and kept.json, written
  // earlier, must keep its bytes.
  EXPECT_THROW(ds::write_data_set((dir_ / "no" / "such" / "dir.json").string(), set), ds::DataSetError);
  EXPECT_EQ(slurp(file), before);
}

TEST_F(DataSetTest, ADeviceRefusalStopsTheDownloadAndSaysWhatWasWritten) {
  auto dev = device();
  auto set = upload(dev);
  // The component's bound of the maximum volume follows the customer unit (a volume unit
  // opens it to 99999); the device keeps its own, narrower one.
  *set.find("parOutputDamping") = Variant::f32(9.0f);
  auto& unit = *set.find("parCustomerUnit");
  // in_type converts the i16 57 to the type the set already holds for parCustomerUnit, so the
  // value keeps its stored type.
  unit = ds::in_type(Variant::i16(57), unit.type(), "parCustomerUnit");  // percent
  *set.find("parMaxVolume") = Variant::f32(500.0f);
  *set.find("parTagNumber") = Variant::text("LATER");
  auto report = download(dev, set);
  EXPECT_NE(report.refusal.find("the device refused parMaxVolume=500"), std::string::npos) << report.refusal;
  EXPECT_NE(std::find(report.written.begin(), report.written.end(), "parOutputDamping"), report.written.end());
  EXPECT_EQ(std::find(report.written.begin(), report.written.end(), "parMaxVolume"), report.written.end());
  // The pairs go into a map so that each reason can be looked up by variable name.
  std::map<std::string, std::string> not_written(report.not_written.begin(), report.not_written.end());
  EXPECT_EQ(not_written["parMaxVolume"], "refused by the device");
  EXPECT_EQ(not_written["parTagNumber"], "not sent after the refusal");
  // What was written stays written; the device has its own access code back.
  auto state = simdevice::load_state(dev);
  EXPECT_EQ(std::get<double>(state.parameters.at(number_of("parOutputDamping"))), 9.0);
  EXPECT_EQ(std::get<double>(state.parameters.at(number_of("parOperationCode"))), 0.0);
}

TEST_F(DataSetTest, DownloadInProtectedModeWritesNothing) {
  // Operation mode 1 makes the download throw an OnlineError with the quoted message, and the
  // device file must stay unchanged.
  auto dev = device([](simdevice::State& s) { s.parameters[number_of("parOperationMode")] = 1.0; });
  auto set = upload(dev);
  *set.find("parOutputDamping") = Variant::f32(9.0f);
  const auto before = slurp(dev);
  try {
    download(dev, set);
    ADD_FAILURE() << "downloaded";
  } catch (const ddhost::OnlineError& e) {
    EXPECT_NE(std::string(e.what()).find("Download aborted, device is in WHG Mode."), std::string::npos) << e.what();
  }
  EXPECT_EQ(slurp(dev), before);
}

// A recovery record names a simulated device by its state file's full path, links resolved; a
// device that has no file yet (nothing has changed it) by the file it becomes, so that the record
// of a download killed after its first write still names the device.
TEST_F(DataSetTest, ARecordNamesADeviceWithoutAFileByTheFileItBecomes) {
  fs::create_directories(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  const auto file = (dir_ / "link" / "device.state").string();
  // The key is taken while the file does not yet exist. It must equal the path through the
  // resolved real directory, and saving the file must not change it.
  const auto key = ds::device_key(file);
  EXPECT_EQ(key, (fs::canonical(dir_ / "real") / "device.state").string());
  simdevice::save_state(file, simdevice::State::factory());
  EXPECT_EQ(ds::device_key(file), key);
}

TEST_F(DataSetTest, OfflineUnitChangeConvertsTheDistanceValues) {
  auto set = upload(device());
  Session s(ddhost::default_library());
  ds::check_against_component(s, set, "file");
  const auto before = set;
  // Unit 45 is the starting unit. Editing it to 47 divides each length listed below by 25.4; for
  // example 254 becomes 10.
  ASSERT_EQ(*set.find("parDistanceUnit"), Variant::u8(45));  // metres: the lengths are kept in millimetres
  auto changes = ds::edit_offline(s, set, {{"parDistanceUnit", "47"}});
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front().name, "parDistanceUnit");
  // The lengths the device keeps in millimetres (or inches).
  const char* converted[] = {
      "parBPHighBlockingDistance",   "parBPLowBlockingDistance",    "parDynamicMapSmooth",   "parEchoLostRampUp",
      "parEchoLostRampDown",         "parEOPPosition",              "parEOPShiftFiltered",   "parEOPShiftRaw",
      "parFilterBreite",             "parHystereseWidth",           "parInactiveLength",     "parLevelSpeed",
      "parLowBlockingDistance",      "parMaterialAttenuationConst", "parPositionOfReferencePulse",
      "parRangeStaticMap",           "parRangeUpperArea",           "parSignalAttenuationConst",
      "parStaticMapSmooth",          "parThresholdAttenuationConst", "parUnfilteredDistance",
      "parUnfilteredDistanceRaw",    "parZeroDistance"};
  std::set<std::string> expected = {"parDistanceUnit"};
  for (auto n : converted) {
    SCOPED_TRACE(n);
    // The expected value is computed in double, then cast to float, and compared with
    // EXPECT_FLOAT_EQ, which allows a few ULPs of difference.
    EXPECT_FLOAT_EQ(set.find(n)->as_f32(), static_cast<float>(before.find(n)->as_f32() / 25.4));
    // A zero length stays zero after the division, so it is not expected among the reported
    // changes.
    if (before.find(n)->as_f32() != 0) expected.insert(n);
  }
  std::set<std::string> changed;
  for (const auto& c : changes) changed.insert(c.name);
  // The changes reported must be exactly the unit plus the lengths that actually moved.
  EXPECT_EQ(changed, expected);
  // Values no action touches stay as they were, in their types.
  EXPECT_EQ(*set.find("parOutputDamping"), *before.find("parOutputDamping"));
  EXPECT_EQ(set.find("parDistanceUnit")->type(), platform::VarType::U8);
}

TEST_F(DataSetTest, OfflineEditsAreCheckedAndRunTheirActions) {
  auto set = upload(device());
  const struct {
    const char* assignment;
    const char* value;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {"parOutputDamping=300", "300", "above its upper bound"},
      {"parOutputDamping=fast", "fast", "takes a number"},
      {"parLevelUllageMode=9", "9", "not one of its values"},
      {"parPreambles=2.5", "2.5", "parPreambles takes a whole number from -128 to 127"},
      {"parZeroDistance=3", "3", "read-only in the upload list"},
  };
  // Each case runs on a copy with a fresh Session. After the refusal the copy must equal the set,
  // so a refused edit leaves no partial change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assignment);
    Session s(ddhost::default_library());
    ds::check_against_component(s, set, "file");
    auto copy = set;
    std::string name(c.assignment);
    // The variable's name is the text before '='; the value is passed on its own.
    name = name.substr(0, name.find('='));
    try {
      ds::edit_offline(s, copy, {{name, c.value}});
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
    EXPECT_EQ(copy.values, set.values);
  }
  // The process properties set the damping that goes with them.
  Session s(ddhost::default_library());
  ds::check_against_component(s, set, "file");
  // Setting process properties to 2 runs its action, which is expected to set the damping to 10.
  ds::edit_offline(s, set, {{"parProcessProperties", "2"}});
  EXPECT_EQ(*set.find("parOutputDamping"), Variant::f32(10.0f));
}

}  // namespace
