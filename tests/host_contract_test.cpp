// The contract between host and component, made explicit: a request without the host's objects
// is a pointer error, an answer of "no object" ends the request with a host error naming what
// was missing, every object the component hands out keeps the library loaded, and the error
// types are the platform's on both sides of the library boundary.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/errors.hpp"
#include "support/kernel_host.hpp"

using testing_support::KernelHost;

namespace {

// Runs f and returns the code of any platform::Error it throws, or kOk when it returns normally;
// any other exception escapes and fails the test.
template <class F>
std::int32_t error_code(F&& f) {
  try {
    f();
  } catch (const platform::Error& e) {
    return e.code();
  }
  return platform::status::kOk;
}

// Every operation is called three ways, each leaving out exactly one of the object, the kernel or
// the model, and with both an existing and an unknown item name, so the pointer error must come
// before any lookup of the name.
TEST(HostContract, ARequestWithoutTheHostsObjectsIsAPointerError) {
  KernelHost k;
  auto& dm = *k.host.data_model();
  // The second declarator of each line is default-constructed and so holds no object; these are
  // the missing kernel and model.
  host::Ptr<host::IDDKernel> kernel = k.host.kernel(), no_kernel;
  host::Ptr<host::IDDHostModel> model = k.host.model(), no_model;
  struct Op {
    const char* name;
    std::function<void(host::Ptr<host::IDDKernel>, host::Ptr<host::IDDHostModel>, bool obj, const std::string&)> call;
  };
  // var(false) gives a null variable, var(true) the host's variable "tag"; method below follows
  // the same pattern for a method.
  auto var = [&](bool with) { return with ? host::Ptr<host::IDDVariable>(k.host.find_as<refhost::RefVariable>("tag")) : nullptr; };
  auto method = [&](bool with) {
    return with ? host::Ptr<host::IDDMethod>(k.host.find_as<refhost::RefMethod>("Restart_Device")) : nullptr;
  };
  // Each entry receives the kernel and model to pass, whether to pass an object, and the item
  // name, and builds the object itself through var, method or a menu lookup.
  const Op ops[] = {
      {"ComputeVarAttrs", [&](auto kk, auto m, bool o, const std::string& n) { auto p = var(o); dm.ComputeVarAttrs(kk, m, n, p); }},
      {"ComputeVarType", [&](auto kk, auto m, bool o, const std::string& n) { auto p = var(o); dm.ComputeVarType(kk, m, n, p); }},
      {"ComputeVarValidity", [&](auto kk, auto m, bool o, const std::string& n) { auto p = var(o); dm.ComputeVarValidity(kk, m, n, p); }},
      {"ComputeMethodAttrs", [&](auto kk, auto m, bool o, const std::string& n) { auto p = method(o); dm.ComputeMethodAttrs(kk, m, n, p); }},
      {"ComputeMethodValidity", [&](auto kk, auto m, bool o, const std::string& n) { auto p = method(o); dm.ComputeMethodValidity(kk, m, n, p); }},
      {"ComputeMenuAttrs", [&](auto kk, auto m, bool o, const std::string& n) {
         host::Ptr<host::IDDMenu> p = o ? host::Ptr<host::IDDMenu>(k.host.find_as<refhost::RefMenu>("menu_Lock")) : nullptr;
         dm.ComputeMenuAttrs(kk, m, n, p);
       }},
      {"ExecuteMethodBody", [&](auto kk, auto m, bool o, const std::string& n) {
         auto p = method(o);
         // ExecuteMethodBody takes in_abort as a variable it can write, so it needs a named local
         // rather than a literal.
         host::VBool in_abort = platform::kFalse;
         dm.ExecuteMethodBody(kk, m, n, p, in_abort);
       }},
  };
  for (const auto& op : ops)
    for (const char* name : {"tag", "no_such_item"}) {
      SCOPED_TRACE(std::string(op.name) + " " + name);
      EXPECT_EQ(error_code([&] { op.call(kernel, model, false, name); }), platform::status::kPointer);
      EXPECT_EQ(error_code([&] { op.call(no_kernel, model, true, name); }), platform::status::kPointer);
      EXPECT_EQ(error_code([&] { op.call(kernel, no_model, true, name); }), platform::status::kPointer);
    }
  host::Ptr<host::IDDItemRefList> no_list;
  // InitVariables is checked with the model and both lists missing; InitCommands on the next line
  // has a model, so only the missing lists can cause its pointer error.
  EXPECT_EQ(error_code([&] { dm.InitVariables(no_model, no_list, no_list); }), platform::status::kPointer);
  EXPECT_EQ(error_code([&] { dm.InitCommands(model, no_list, no_list); }), platform::status::kPointer);
}

// The host's kernel, answering "no object" for every collection member.
class NoMembers final : public host::IDDKernel {
 public:
  // Forwards every lookup to the host's own kernel except CollectionMember, which answers null for
  // any collection and index.
  explicit NoMembers(host::Ptr<host::IDDKernel> inner) : inner_(std::move(inner)) {}
  host::Ptr<host::IDDVariable> Variable(host::Ptr<host::IDDItemRef> r) override { return inner_->Variable(r); }
  host::Ptr<host::IDDArray> Array(host::Ptr<host::IDDItemRef> r) override { return inner_->Array(r); }
  host::Ptr<host::IDDItemCollection> Collection(host::Ptr<host::IDDItemRef> r) override { return inner_->Collection(r); }
  host::Ptr<host::IDDMethod> Method(host::Ptr<host::IDDItemRef> r) override { return inner_->Method(r); }
  host::Ptr<host::IDDItem> ArrayElement(host::Ptr<host::IDDArray> a, const platform::Variant& i) override {
    return inner_->ArrayElement(a, i);
  }
  host::Ptr<host::IDDItem> CollectionMember(host::Ptr<host::IDDItemCollection>, const platform::Variant&) override {
    return nullptr;
  }

 private:
  host::Ptr<host::IDDKernel> inner_;
};

// The menu's computation needs a collection member, so the wrapped kernel's null answer must end
// the request with a host error whose text names the member that went unanswered.
TEST(HostContract, AMissingCollectionMemberEndsTheRequestNamingIt) {
  KernelHost k;
  host::Ptr<host::IDDKernel> kernel = std::make_shared<NoMembers>(k.host.kernel());
  host::Ptr<host::IDDMenu> menu = k.host.find_as<refhost::RefMenu>("service_lv_0");
  try {
    k.host.data_model()->ComputeMenuAttrs(kernel, k.host.model(), "service_lv_0", menu);
    // FAIL returns from the test, so it is reached only when the call returned without throwing.
    FAIL() << "no error";
  } catch (const platform::HostError& e) {
    EXPECT_EQ(e.code(), platform::status::kPointer);
    EXPECT_NE(std::string(e.what()).find("Label_Switch.EchoQuality"), std::string::npos) << e.what();
  }
}

TEST(HostContract, EveryObjectHandedOutKeepsTheLibraryLoaded) {
  // dlopen with RTLD_NOLOAD gives the handle of the library the loader already holds without
  // loading it again; dlsym then finds the unload query in that copy.
  auto component = testing_support::load_component();
  auto* can_unload = reinterpret_cast<platform::CanUnloadNowFn*>(
      dlsym(dlopen(component->path().c_str(), RTLD_NOW | RTLD_NOLOAD), platform::kCanUnloadNowSymbol));
  ASSERT_NE(can_unload, nullptr);
  // The attributes object is taken before the data model and identity object are released, so
  // afterwards it is the only object still alive.
  auto attrs = component->data_model->GetCompilerAttrs();
  component->data_model.reset();
  component->kernel_information.reset();
  // can_unload answers kFalse while the attributes object is held and kOk once the last object is
  // released.
  EXPECT_EQ(can_unload(), platform::status::kFalse);  // the collection is still held
  attrs.reset();
  EXPECT_EQ(can_unload(), platform::status::kOk);
}

// A settings file the component refuses is one of the component's own errors: a method that
// writes an access code from it fails with it.
TEST(HostContract, TheComponentsErrorsAreThePlatformsTypes) {
  auto component = testing_support::load_component();
  KernelHost k(true, component->data_model);
  const auto file = std::filesystem::temp_directory_path() / "host_contract_test.settings";
  // The settings file holds one code name the component refuses, and the environment variable
  // points the component at it, replacing any earlier value.
  std::ofstream(file) << "no_such_code = 1\n";
  ::setenv("ZEKQMH_H7E550301_SETTINGS", file.c_str(), 1);
  k.host.context_code = 1;
  k.host.set_value("parOperationCodeFlag", platform::Variant::u8(0));
  try {
    k.host.execute_method("backup_restore_parOperationCode");
    // ADD_FAILURE does not return, so the environment and the temporary file are still cleaned up
    // when no error was thrown.
    ADD_FAILURE() << "no error";
  } catch (const platform::ComponentError& e) {
    // The error must be the platform's ComponentError type with kInvalidArg, and its source must
    // be the path of the refused settings file.
    EXPECT_EQ(e.code(), platform::status::kInvalidArg);
    EXPECT_EQ(e.source(), file.string());
  }
  ::unsetenv("ZEKQMH_H7E550301_SETTINGS");
  std::filesystem::remove(file);
}

}  // namespace
