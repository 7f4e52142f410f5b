/*
 * Implements the reads of Values and the postfix interpreter that turns a Condition into the
 * host's boolean. evaluate keeps a fixed stack of kMaxDepth results, pushes one result per
 * comparison and folds the top two results for Or and And.
 */
#include "conditions/values.hpp"

#include <array>

#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "platform/errors.hpp"

namespace kernel::conditions {

platform::Variant Values::read(std::string_view variable) {
  return present(kernel_->Variable(named_ref(variable, host::kind::kVariable)), variable)->Value();
}

std::int32_t Values::code(AccessCode c) {
  // The access codes are fetched on first use and reused for the rest of this Values' life.
  if (!codes_) codes_ = settings::access_codes();
  return (*codes_).*c;
}

platform::VBool evaluate(Condition c, Values& values) {
  std::array<platform::VBool, kMaxDepth> stack{};
  std::size_t depth = 0;
  for (const auto& n : c) {
    switch (n.op) {
      case Op::Equal:
      case Op::Greater: {
        auto v = values.read(registry::item_name(n.variable));
        std::int32_t constant = n.code == nullptr ? n.constant : values.code(n.code);
        stack[depth++] = n.op == Op::Equal ? platform::equals(v, constant) : platform::greater_than(v, constant);
        break;
      }
      case Op::Or:
        --depth;
        stack[depth - 1] = platform::logical_or(stack[depth - 1], stack[depth]);
        break;
      case Op::And:
        --depth;
        stack[depth - 1] = platform::logical_and(stack[depth - 1], stack[depth]);
        break;
      case Op::Not:
        stack[depth - 1] = platform::logical_not(stack[depth - 1]);
        break;
    }
  }
  // An empty condition leaves depth at 0 and counts as true. For eq(a) || eq(b): two pushes, then
  // Or folds them, leaving depth 1 and the answer in stack[0].
  return depth == 0 ? platform::kTrue : stack[0];
}

}  // namespace kernel::conditions
