#pragma once
// The method bodies, by method name.
#include <string_view>

#include "methods/method_run.hpp"

namespace kernel {

// One step of a body that copies a value or sets a flag, followed by a save.
struct ValueStep {
  enum class Op { AssignInt, AssignVar };
  Op op;
  std::string_view target;
  std::string_view source = {};  // AssignVar: the variable copied
  std::int16_t value = 0;        // AssignInt: the value written
};

struct Method;
using BodyFn = void (*)(MethodRun&, const Method&);

// Bodies of the global behaviours and value copies.
void value_copy(MethodRun& run, const Method& row);
void trigger_table_modified(MethodRun& run, const Method& row);
void global_behavior_reseting(MethodRun& run, const Method& row);
void global_behavior_static_refresh(MethodRun& run, const Method& row);
// The body of a procedure this component does not hold: fails the call with a clear error.
void not_built(MethodRun& run, const Method& row);
[[noreturn]] void fail_not_built(std::string_view method);

}  // namespace kernel
