#pragma once
// The current values one request reads: every read is a new look-up through the host's kernel
// (a new reference, the variable, its value), nothing is cached between reads. The access codes
// are read once per request, so that one request sees one consistent set.
#include <optional>
#include <string_view>

#include "base/routines.hpp"
#include "conditions/expression.hpp"
#include "settings/access_codes.hpp"

namespace kernel::conditions {

class Values {
 public:
  explicit Values(const KernelPtr& kernel) : kernel_(kernel) {}
  host::IDDKernel& kernel() const { return *kernel_; }
  // The variable's current value as the host holds it.
  platform::Variant read(std::string_view variable);
  // The number an access code stands for.
  std::int32_t code(AccessCode c);

 private:
  const KernelPtr& kernel_;
  std::optional<settings::AccessCodes> codes_;
};

// The expression's result with the host's semantics: -1 true, 0 false.
platform::VBool evaluate(Condition c, Values& values);
inline bool holds(Condition c, Values& values) { return evaluate(c, values) != 0; }

}  // namespace kernel::conditions
