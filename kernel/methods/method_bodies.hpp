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

struct MethodBody;
using BodyFn = void (*)(MethodRun&, const MethodBody&);

struct MethodBody {
  std::string_view name;
  BodyFn body;
  bool uses_send = false;   // the frame creates the 3-byte status buffer first
  ValueStep step = {};      // for value_copy bodies
};

// Bodies of the global behaviours and value copies.
void value_copy(MethodRun& run, const MethodBody& row);
void trigger_table_modified(MethodRun& run, const MethodBody& row);
void global_behavior_reseting(MethodRun& run, const MethodBody& row);
void global_behavior_static_refresh(MethodRun& run, const MethodBody& row);

}  // namespace kernel
