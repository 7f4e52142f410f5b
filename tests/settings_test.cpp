// The access codes are settings of the installation: defaults, a settings file that changes
// them, and clear errors for a file that cannot be trusted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/errors.hpp"
#include "settings/access_codes.hpp"
#include "support/kernel_host.hpp"

namespace ks = settings;

namespace {

// The empty text gives every default. The second text checks several things: a whole-line comment,
// blanks around the name and the value, and a trailing "# ours" comment are all skipped; so are a
// blank line and a CRLF ending. A setting the file does not name keeps its default, so user_code
// is still 958.
TEST(AccessCodeSettings, DefaultsAndOverrides) {
  auto d = ks::parse_access_codes("", "test");
  EXPECT_EQ(d.user_code, 958);
  EXPECT_EQ(d.service_code, 989);
  EXPECT_EQ(d.diagnostic_code, 942);
  EXPECT_EQ(d.service_menu_code, 976);
  EXPECT_EQ(d.factory_code, 52418);
  EXPECT_EQ(d.device_service_code, 52417);
  auto c = ks::parse_access_codes("# site codes\n  service_menu_code = 1234  # ours\n\nfactory_code=4711\r\n", "test");
  EXPECT_EQ(c.service_menu_code, 1234);
  EXPECT_EQ(c.factory_code, 4711);
  EXPECT_EQ(c.user_code, 958);
}

// Every case must throw platform::ComponentError with the name given to the parser as its source.
// The expected text is matched with find, so only part of the description has to appear. A control
// character in a name is reported escaped, for example \x1b. A long name is reported cut after its
// first 40 characters, followed by "...".
TEST(AccessCodeSettings, MalformedSettingsFailWithTheirLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"service_menu_code 1234", "line 1: expected name = value"},
      {"\nservice_menu_cod = 1", "line 2: unknown setting \"service_menu_cod\""},
      {"user_code = 12ab", "line 1: \"12ab\" is not an access code"},
      {"user_code = -1", "line 1: \"-1\" is not an access code"},
      {"user_code = 65536", "line 1: \"65536\" is not an access code"},
      {"user_code =", "line 1: \"\" is not an access code"},
      {"user_code = 1\nuser_code = 2", "line 2: \"user_code\" is set twice"},
      // Codes that cannot work.
      {"user_code = 0", "line 1: user_code = 0 would open the device without a code"},
      {"factory_code = 0", "line 1: factory_code = 0 would open the device without a code"},
      {"\nuser_code = 989", "line 2: user_code and service_code are both 989; each access code must differ"},
      {"service_code = 1\ndiagnostic_code = 1", "line 2: service_code and diagnostic_code are both 1"},
      {"user_code = 60000", "line 1: user_code = 60000 can never be entered: parOperationCode accepts 0 to 52416"},
      {"\x1b[31mred = 1", "unknown setting \"\\x1b[31mred\""},
      {"a\x01" "b = 1", "unknown setting \"a\\x01b\""},
      {"name_that_goes_on_and_on_and_on_and_on_and_on_and_on = 1", "\"name_that_goes_on_and_on_and_on_and_on_a...\""},
  };
  for (const auto& c : cases) {
    // The case's text is attached to any failure inside the loop, so the failing case can be told
    // apart.
    SCOPED_TRACE(c.text);
    try {
      ks::parse_access_codes(c.text, "site.settings");
      // FAIL is fatal and returns from the test body, so the cases after an accepted text are not
      // tried.
      FAIL() << "accepted";
    } catch (const platform::ComponentError& e) {
      EXPECT_EQ(e.source(), "site.settings");
      EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
    }
  }
}

// A UTF-8 byte order mark before the first name is skipped and does not become part of the name
// "user_code".
TEST(AccessCodeSettings, AByteOrderMarkIsAccepted) {
  EXPECT_EQ(ks::parse_access_codes("\xEF\xBB\xBFuser_code = 1234\n", "bom").user_code, 1234);
}

TEST(AccessCodeSettings, OnlyARegularFileOfSensibleSizeIsRead) {
  // The process id in the directory name keeps test processes that run at the same time apart.
  auto dir = std::filesystem::temp_directory_path() / ("ddkernel-settings-kinds-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "a_directory");
  auto large = dir / "large.settings";
  // The 70 KiB file is all '#', which is comment text, so the size alone can be the reason it is
  // refused.
  std::ofstream(large) << std::string(70 * 1024, '#');
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {(dir / "a_directory").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {large.string(), "larger than 64 KiB"},
      {(dir / "missing.settings").string(), "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The last argument 1 overwrites the path left by the previous case.
    setenv("ZEKQMH_H7E550301_SETTINGS", c.path.c_str(), 1);
    try {
      ks::access_codes();
      // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases and the cleanup below
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const platform::ComponentError& e) {
      EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
    }
  }
  // Unsetting the variable and removing the directory keep the last case's path away from later
  // tests in this process.
  unsetenv("ZEKQMH_H7E550301_SETTINGS");
  std::filesystem::remove_all(dir);
}

// A settings file named by the environment changes what opens the service menu.
class SettingsFile : public ::testing::Test {
 protected:
  // The file is not created here, so a test that never calls write sees a missing file.
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() / ("ddkernel-settings-" + std::to_string(::getpid()));
    setenv("ZEKQMH_H7E550301_SETTINGS", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZEKQMH_H7E550301_SETTINGS");
    std::filesystem::remove(path_);
  }
  // The stream truncates the file, so each call replaces all earlier settings.
  void write(const std::string& text) { std::ofstream(path_) << text; }
  // A fresh KernelHost is built on every call, so no value carries over between codes. The
  // function sets the operation code and PrintActivate, computes the "matrix_parameters" menu and
  // returns how many entries the menu has.
  std::size_t matrix_entries(std::int32_t code) {
    testing_support::KernelHost k;
    k.host.set_value("parOperationCode", platform::Variant::i32(code));
    k.host.set_value("PrintActivate", platform::Variant::i16(0));
    auto menu = k.host.compute_menu("matrix_parameters");
    return std::dynamic_pointer_cast<refhost::RefMenuItemList>(menu->items_)->items_.size();
  }
  std::filesystem::path path_;
};

// With service_menu_code set to 1234, entering 1234 gives 10 entries and the old default 976 gives
// one fewer. The service code 989 is not overridden and still gives 10.
TEST_F(SettingsFile, ChangesTheCodesTheServiceMenuOpensWith) {
  write("service_menu_code = 1234\n");
  EXPECT_EQ(matrix_entries(1234), 10u);
  EXPECT_EQ(matrix_entries(976), 9u);
  EXPECT_EQ(matrix_entries(989), 10u);
}

// A value that is no access code and a file that is missing both make the menu request throw.
// Neither case falls back to the defaults.
TEST_F(SettingsFile, AMalformedOrMissingFileFailsTheRequest) {
  write("service_menu_code = lots\n");
  EXPECT_THROW(matrix_entries(976), platform::ComponentError);
  std::filesystem::remove(path_);
  EXPECT_THROW(matrix_entries(976), platform::ComponentError);
}

}  // namespace
