// The platform's registry: entries found by exact name, listed in name order, replaced and
// removed; a file registered through a link is read back as the real file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace {

namespace fs = std::filesystem;

// Builds a registration from its three fields; threading has a default so callers that do not care
// about it can omit it.
platform::ClassRegistration a_class(std::string name, std::string file, std::string threading = "Apartment") {
  platform::ClassRegistration c;
  c.name = std::move(name);
  c.file = std::move(file);
  c.threading = std::move(threading);
  return c;
}

// Each test gets a directory holding real/lib.so and a directory symlink named linked that points
// at real. A file can then be registered through the link and compared with its canonical path.
class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs from sharing one directory; remove_all clears whatever
    // an earlier run with the same id left behind.
    dir_ = fs::temp_directory_path() / ("class_registry_test." + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "real");
    // The file has to exist for fs::canonical in real() to succeed; its content does not matter.
    std::ofstream(dir_ / "real" / "lib.so") << "x";
    fs::create_directory_symlink(dir_ / "real", dir_ / "linked");
  }
  // The registry outlives each test, so every name these tests may register is removed again.
  // Unregistering a name that is absent raises nothing, as the first test relies on.
  void TearDown() override {
    for (const char* name : {"RegistryTest.B", "RegistryTest.A", "RegistryTest.C"})
      platform::ClassRegistry::unregister_class(name);
    platform::ClassRegistry::unregister_server("RegistryTestLibrary");
    fs::remove_all(dir_);
  }
  std::string linked() const { return (dir_ / "linked" / "lib.so").string(); }
  std::string real() const { return fs::canonical(dir_ / "real" / "lib.so").string(); }

  // Keeps only this test's entries, each as "name threading", in the order classes() returns them.
  static std::vector<std::string> test_classes() {
    std::vector<std::string> names;
    for (const auto& c : platform::ClassRegistry::classes())
      if (c.name.starts_with("RegistryTest.")) names.push_back(c.name + " " + c.threading);
    return names;
  }

  fs::path dir_;
};

TEST_F(ClassRegistryTest, FindsListsReplacesAndRemovesByExactName) {
  using platform::ClassRegistry;
  // Registered out of name order (B, C, A), so the listing checks that classes() sorts by name
  // instead of keeping insertion order.
  ClassRegistry::register_class(a_class("RegistryTest.B", linked(), "Apartment"));
  ClassRegistry::register_class(a_class("RegistryTest.C", linked(), "Apartment"));
  ClassRegistry::register_class(a_class("RegistryTest.A", linked(), "Apartment"));
  EXPECT_EQ(test_classes(), (std::vector<std::string>{"RegistryTest.A Apartment", "RegistryTest.B Apartment",
                                                       "RegistryTest.C Apartment"}));

  // Registering an existing name replaces its entry: B's threading becomes Free and no second B
  // appears.
  ClassRegistry::register_class(a_class("RegistryTest.B", linked(), "Free"));
  ClassRegistry::unregister_class("RegistryTest.C");
  ClassRegistry::unregister_class("RegistryTest.none");
  EXPECT_EQ(test_classes(), (std::vector<std::string>{"RegistryTest.A Apartment", "RegistryTest.B Free"}));

  EXPECT_FALSE(ClassRegistry::find_class("RegistryTest.C"));
  EXPECT_FALSE(ClassRegistry::find_class("registrytest.a")) << "names are compared exactly";
  // A prefix of a registered name does not match either.
  EXPECT_FALSE(ClassRegistry::find_class("RegistryTest."));
  ASSERT_TRUE(ClassRegistry::find_class("RegistryTest.A"));
}

// The server and class A are registered through the symlink and must be read back with the
// canonical path under real. An empty file and a file that does not exist are kept exactly as
// given.
TEST_F(ClassRegistryTest, ReadsBackTheRealFileOfAFileRegisteredThroughALink) {
  using platform::ClassRegistry;
  platform::ServerRegistration server;
  server.library_name = "RegistryTestLibrary";
  server.file = linked();
  server.resources = nullptr;
  ClassRegistry::register_server(server);
  ClassRegistry::register_class(a_class("RegistryTest.A", linked()));
  ClassRegistry::register_class(a_class("RegistryTest.B", ""));

  ASSERT_TRUE(ClassRegistry::find_server("RegistryTestLibrary"));
  EXPECT_EQ(ClassRegistry::find_server("RegistryTestLibrary")->file, real());
  EXPECT_EQ(ClassRegistry::find_class("RegistryTest.A")->file, real());
  EXPECT_EQ(ClassRegistry::find_class("RegistryTest.A")->file, real()) << "read twice";
  EXPECT_EQ(ClassRegistry::find_class("RegistryTest.B")->file, "") << "an unknown file stays unknown";

  // A file that is gone is read back as it was registered.
  ClassRegistry::register_class(a_class("RegistryTest.C", (dir_ / "linked" / "gone.so").string()));
  EXPECT_EQ(ClassRegistry::find_class("RegistryTest.C")->file, (dir_ / "linked" / "gone.so").string());
}

}  // namespace
