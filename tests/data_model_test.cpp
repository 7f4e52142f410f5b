// The data model front: dispatch by exact name, the operations that answer without a routine,
// and the validity operations.
#include <gtest/gtest.h>

#include "support/kernel_host.hpp"

using testing_support::KernelHost;

namespace {

// Six names that are each near the method's name but not it: different case, a trailing or leading
// space, empty, a prefix, and a variable's name. ComputeMethodAttrs must give back the object it
// was passed, leave obj on the same method, make no host calls and set no label. Matching is
// therefore exact, and limited to items of the method kind.
TEST(DataModel, NamesThatAreNotExactlyAnItemOfTheKindLeaveObjUnchanged) {
  KernelHost k;
  auto method = k.host.find_as<refhost::RefMethod>("__ZEK__ResetCCFMethod");
  const char* names[] = {"__zek__resetccfmethod", "__ZEK__ResetCCFMethod ", " __ZEK__ResetCCFMethod", "",
                         "__ZEK__ResetCCF", "parDistanceUnit" /* a variable, not a method */};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The recorder is cleared for each name, so k.lines() reports only the calls made for that
    // name.
    k.host.recorder().clear();
    host::Ptr<host::IDDMethod> obj = method;
    auto result = k.host.data_model()->ComputeMethodAttrs(k.host.kernel(), k.host.model(), name, obj);
    // Both the returned pointer and obj are compared, because the operation could answer with a
    // new object or could replace obj in place.
    EXPECT_EQ(result.get(), static_cast<host::IDDMethod*>(method.get()));
    EXPECT_EQ(obj.get(), static_cast<host::IDDMethod*>(method.get()));
    EXPECT_TRUE(k.lines().empty());
    EXPECT_FALSE(method->label_);
  }
}

// ComputeVarType counts as the same operation as ComputeVarAttrs when it returns the same object
// and makes the same recorded calls.
TEST(DataModel, ComputeVarTypeIsComputeVarAttrs) {
  KernelHost k;
  auto var = k.host.find_as<refhost::RefVariable>("parEmptyCalibration");
  host::Ptr<host::IDDVariable> a = var, b = var;
  auto attrs = k.host.data_model()->ComputeVarAttrs(k.host.kernel(), k.host.model(), "parEmptyCalibration", a);
  auto attrs_calls = k.lines();
  k.host.recorder().clear();
  // Restarting the numbering gives traced objects in the second run the same numbers as in the
  // first, so the two call logs can be compared line for line.
  k.host.restart_numbering();
  auto type = k.host.data_model()->ComputeVarType(k.host.kernel(), k.host.model(), "parEmptyCalibration", b);
  EXPECT_EQ(attrs.get(), type.get());
  EXPECT_EQ(k.lines(), attrs_calls);
}

// The names run from empty to unknown and include a real menu and a variable. Both operations must
// hand back the very object passed in, for any name, and make no host calls at all.
TEST(DataModel, EditDisplaysAndWriteAsOneReturnTheVeryObjectPassedIn) {
  KernelHost k;
  auto dm = k.host.data_model();
  for (const char* name : {"", "root_menu", "parDistanceUnit", "anything"}) {
    SCOPED_TRACE(name);
    host::Ptr<platform::IObject> obj = std::make_shared<refhost::RefMessageLog>(k.host.recorder(), "x");
    auto before = obj.get();
    EXPECT_EQ(dm->ComputeEditDisplayAttrs(k.host.kernel(), k.host.model(), name, obj).get(), before);
    EXPECT_EQ(dm->ComputeWriteAsOneSpecifier(k.host.kernel(), k.host.model(), name, obj).get(), before);
    EXPECT_EQ(obj.get(), before);
  }
  EXPECT_TRUE(k.lines().empty());
}

TEST(DataModel, GetCompilerAttrsGivesANewEmptyCollectionEachTime) {
  KernelHost k;
  auto a = k.host.data_model()->GetCompilerAttrs();
  auto b = k.host.data_model()->GetCompilerAttrs();
  ASSERT_TRUE(a && b);
  // Distinct pointers, and an Add to one collection that does not show in the other, show that no
  // collection is shared between calls.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Count(), 0);
  a->Add(platform::Variant::i16(1), "k");
  EXPECT_EQ(b->Count(), 0);
}

TEST(DataModel, ExecuteMethodBodyOfAnUnknownNameDoesNothing) {
  KernelHost k;
  // RESETING_LOCAL is given a value so that the case of a variable's name is tried with a real
  // item behind it; it must still run no body.
  k.host.set_value("RESETING_LOCAL", platform::Variant::i16(3));
  // A lower-case copy and a suffixed copy of the method's name, plus a variable's name: none may
  // record a call or save a value.
  for (const char* name : {"globalbehavior_reseting", "GlobalBehavior_Reseting_", "RESETING_LOCAL"}) {
    SCOPED_TRACE(name);
    host::Ptr<host::IDDMethod> obj = k.host.find_as<refhost::RefMethod>("GlobalBehavior_Reseting");
    host::VBool in_abort = platform::kFalse;
    k.host.data_model()->ExecuteMethodBody(k.host.kernel(), k.host.model(), name, obj, in_abort);
  }
  EXPECT_TRUE(k.lines().empty());
  EXPECT_TRUE(k.host.saved().empty());
}

// A method's validity is read from the Valid() of the object passed, whatever name is given, even
// an unknown one or another method's. Each case expects exactly one Valid() call on
// Restart_Device, returning the flag set just before.
TEST(DataModel, ValidityIsTheFlagTheHostHolds) {
  KernelHost k;
  struct Case {
    const char* name;
    host::VBool held;
  };
  const Case cases[] = {{"Restart_Device", platform::kFalse},
                        {"Restart_Device", platform::kTrue},
                        {"ReadTableFromDevice_StdLin", platform::kFalse},
                        {"not_a_method", platform::kFalse},
                        {"not_a_method", platform::kTrue}};
  auto method = k.host.find_as<refhost::RefMethod>("Restart_Device");
  for (const auto& c : cases) {
    // The trace names both the name and the held flag, because the same name appears with both
    // flags.
    SCOPED_TRACE(std::string(c.name) + " held " + std::to_string(c.held));
    method->valid_ = c.held;
    k.host.recorder().clear();
    host::Ptr<host::IDDMethod> obj = method;
    EXPECT_EQ(k.host.data_model()->ComputeMethodValidity(k.host.kernel(), k.host.model(), c.name, obj), c.held);
    EXPECT_EQ(k.lines(), std::vector<std::string>{"IDDMethod<Restart_Device>.Valid() -> " + std::to_string(c.held)});
  }
}

// With no validity rule, variable_validity is expected to return the valid_ flag for both false
// and true.
TEST(DataModel, VariableValidityWithoutARuleIsTheFlagTheHostHolds) {
  KernelHost k;
  auto var = k.host.find_as<refhost::RefVariable>("parEmptyCalibration");
  for (host::VBool held : {platform::kFalse, platform::kTrue}) {
    var->valid_ = held;
    EXPECT_EQ(k.host.variable_validity("parEmptyCalibration"), held);
  }
}

}  // namespace
