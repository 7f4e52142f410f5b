// The identity object, through the built library loaded with dlopen as a host loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/module.hpp"
#include "support/kernel_host.hpp"

namespace {

class KernelInformationTest : public ::testing::Test {
 protected:
  void SetUp() override { component_ = testing_support::load_component(); }
  host::IKernelInformation& ki() { return *component_->kernel_information; }
  std::unique_ptr<ddhost::Component> component_;
};

TEST_F(KernelInformationTest, Identity) {
  // The identity strings are fixed values the component returns.
  EXPECT_EQ(ki().DeviceDescription(), "Level (Guided Microwave)");
  EXPECT_EQ(ki().DeviceName(), "Sondara M / QTR 40 / V2.00");
  EXPECT_EQ(ki().ManufacturerName(), "Quellmark");
  EXPECT_EQ(ki().ServerName(), "ZEKQMH_H7E550301.dll");
  EXPECT_EQ(ki().ExternalHelpFile(), "");
  EXPECT_EQ(ki().GetLocalVersion(), " 1.4.188.39");
  EXPECT_EQ(ki().GetLocalVersion().size(), 11u);
}

TEST_F(KernelInformationTest, ServerPathIsTheDirectoryOfTheLoadedFile) {
  auto path = ki().ServerPath();
  EXPECT_EQ(path, platform::directory_of(component_->server.file));
  // ServerPath has no trailing separator: the file is that directory, a slash and the library's
  // file name.
  EXPECT_EQ(component_->server.file, path + "/ZEKQMH_H7E550301.so");
}

TEST_F(KernelInformationTest, StandardMenuEntries) {
  struct Case {
    std::int32_t id;
    const char* menu;
  };
  // Ids 1 to 12 name menus, with 4 and 5 naming the same one and 7 to 10 empty; 0, 13, negative
  // ids and both integer extremes give an empty name.
  const Case cases[] = {{1, "UploadMenuDTM"},       {2, "menu_Print_Offline"},     {3, "menu_Print_Online"},
                        {4, "menuObserveTrend"},    {5, "menuObserveTrend"},       {6, "__ZEK__status_display"},
                        {7, ""},                    {8, ""},                       {9, ""},
                        {10, ""},                   {11, "menu_Simulation"},       {12, "__ZEK__connection_menu"},
                        {0, ""},                    {13, ""},                      {-1, ""},
                        {INT32_MIN, ""},            {INT32_MAX, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ki().StdMenuEntry(c.id), c.menu);
  }
}

TEST_F(KernelInformationTest, ExtraMenuEntriesAreEmptyAndLeaveByReferenceValuesAlone) {
  for (std::int32_t i : {0, 1, 5, -1}) EXPECT_EQ(ki().ExtMenuEntry(i), "");
  std::int32_t app = 77;
  std::string name = "keep", description = "me";
  // The out-parameters start with sentinel values, so any write to them would show.
  ki().GetExtMenuDescription(1, app, name, description);
  EXPECT_EQ(app, 77);
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(description, "me");
}

TEST_F(KernelInformationTest, IconsAreNewPicturesOfTheirSizes) {
  auto maker = ki().ManufacturerIcon();
  auto device = ki().DeviceIcon();
  ASSERT_TRUE(maker && device);
  EXPECT_EQ(maker->width(), 32);
  EXPECT_EQ(maker->height(), 32);
  EXPECT_EQ(device->width(), 48);
  EXPECT_EQ(device->height(), 48);
  EXPECT_EQ(device->bits_per_pixel(), 24);
  // Each call to DeviceIcon makes a new picture rather than handing back the same object.
  EXPECT_NE(ki().DeviceIcon().get(), device.get());
  // A drawing, not a blank square.
  std::set<std::uint32_t> colours;
  // rgb holds three bytes per pixel; each pixel is packed as red << 16 | green << 8 | blue, and i
  // + 2 < size stops before a trailing partial pixel.
  for (std::size_t i = 0; i + 2 < device->rgb().size(); i += 3)
    colours.insert(device->rgb()[i] << 16 | device->rgb()[i + 1] << 8 | device->rgb()[i + 2]);
  EXPECT_GE(colours.size(), 4u);
}

TEST_F(KernelInformationTest, RegistrationNamesBothClassesAndTheResources) {
  EXPECT_EQ(component_->kernel_information_class.name, "ZEKQMH_H7E550301.KernelInformation");
  EXPECT_EQ(component_->data_model_class.name, "ZEKQMH_H7E550301.DDDataModel");
  EXPECT_EQ(component_->kernel_information_class.threading, "Apartment");
  const auto& res = *component_->server.resources;
  EXPECT_EQ(platform::load_string(res, 1000), "QUELLMARK");
  for (auto [type, iid] : {std::pair{"_IID_KERNELINFORMATION", component_->kernel_information_class.default_interface_id},
                           std::pair{"_IID_DDDATAMODEL", component_->data_model_class.default_interface_id}}) {
    SCOPED_TRACE(type);
    auto data = platform::find_custom(res, type, 1);
    ASSERT_EQ(data.size(), 20u);
    // The resource is 20 bytes: a four-byte little-endian header that must equal 16, followed by
    // the bytes of the class's default interface id.
    EXPECT_EQ(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24, 16);
    EXPECT_TRUE(std::equal(iid.bytes.begin(), iid.bytes.end(), data.begin() + 4));
  }
  ASSERT_NE(res.version, nullptr);
  EXPECT_EQ(res.version->file_version, (std::array<std::uint16_t, 4>{1, 4, 188, 39}));
  EXPECT_EQ(res.version->product_version, (std::array<std::uint16_t, 4>{1, 4, 0, 188}));
}

TEST(ComponentLibrary, MayUnloadOnlyWhenNoObjectLives) {
  auto component = testing_support::load_component();
  auto* can_unload = reinterpret_cast<platform::CanUnloadNowFn*>(
      dlsym(dlopen(component->path().c_str(), RTLD_NOW | RTLD_NOLOAD), platform::kCanUnloadNowSymbol));
  ASSERT_NE(can_unload, nullptr);
  // A freshly loaded component holds its objects, so the library may not unload until
  // component.reset() releases them.
  EXPECT_EQ(can_unload(), platform::status::kFalse);
  component.reset();
  EXPECT_EQ(can_unload(), platform::status::kOk);
}

TEST(ComponentLibrary, TheLoadedDataModelRegistersEveryItem) {
  auto component = testing_support::load_component();
  testing_support::KernelHost k(true, component->data_model);
  // After registration the host holds exactly 489 items, and a method looked up among them
  // computes its label.
  EXPECT_EQ(k.host.items().all().size(), 489u);
  auto method = k.host.compute_method("abort_WriteTableToDevice_StdLin");
  EXPECT_EQ(method->label_, "WriteTableToDevice_00");
}

}  // namespace
