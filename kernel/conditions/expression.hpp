#pragma once
// Conditions on current values, written as constant data: comparisons of a variable with a
// constant, combined with or, and, not. An expression is kept in evaluation order (postfix), so
// one small interpreter reads every operand anew, strictly left to right, with no short cut.
//
//   constexpr auto kTableOn = eq("parLinearisation", 241) || eq("parLinearisation", 242);
//
// Every variable name is checked against the registry when the expression is compiled. A
// constant is a number or one of the access codes, which are settings read when evaluated.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/item_model.hpp"
#include "registry/name_index.hpp"
#include "settings/access_codes.hpp"

namespace kernel::conditions {

// An access code of the unlock parameter: a setting of the installation, never a literal.
using AccessCode = std::int32_t settings::AccessCodes::*;

enum class Op : std::uint8_t { Equal, Greater, Or, And, Not };

struct Node {
  Op op = Op::Equal;
  std::uint16_t variable = 0;      // comparisons: the variable read (its item, registry::item_name)
  std::int32_t constant = 0;       // comparisons: the constant, unless `code` names a setting
  AccessCode code = nullptr;
};

template <std::size_t N>
struct Expr {
  std::array<Node, N> nodes;
};

// A reference to an expression held in static storage, as rows keep it; empty: no condition.
using Condition = std::span<const Node>;

template <std::size_t N>
constexpr Condition condition(const Expr<N>& e) {
  return e.nodes;
}

// A registered variable name, or a compile error.
consteval std::string_view variable_name(std::string_view name) {
  if (registry::ordinal_of(name, host::kind::kVariable) < 0) throw "not the name of a registered variable";
  return name;
}
// A registered method name, or a compile error.
consteval std::string_view method_name(std::string_view name) {
  if (registry::ordinal_of(name, host::kind::kMethod) < 0) throw "not the name of a registered method";
  return name;
}

// The item of a registered variable, as a comparison keeps it.
consteval std::uint16_t variable_item(std::string_view name) {
  return static_cast<std::uint16_t>(registry::index_of(variable_name(name)));
}

consteval Expr<1> eq(std::string_view variable, std::int32_t constant) {
  return {{Node{.op = Op::Equal, .variable = variable_item(variable), .constant = constant}}};
}
consteval Expr<1> eq(std::string_view variable, AccessCode code) {
  return {{Node{.op = Op::Equal, .variable = variable_item(variable), .code = code}}};
}
consteval Expr<1> gt(std::string_view variable, std::int32_t constant) {
  return {{Node{.op = Op::Greater, .variable = variable_item(variable), .constant = constant}}};
}

namespace detail {
template <std::size_t A, std::size_t B>
consteval Expr<A + B + 1> combine(const Expr<A>& a, const Expr<B>& b, Op op) {
  Expr<A + B + 1> out{};
  for (std::size_t i = 0; i < A; ++i) out.nodes[i] = a.nodes[i];
  for (std::size_t i = 0; i < B; ++i) out.nodes[A + i] = b.nodes[i];
  out.nodes[A + B] = Node{.op = op};
  return out;
}
}  // namespace detail

// Left to right: a || b || c is (a or b) or c, and every operand is read.
template <std::size_t A, std::size_t B>
consteval Expr<A + B + 1> operator||(const Expr<A>& a, const Expr<B>& b) {
  return detail::combine(a, b, Op::Or);
}
template <std::size_t A, std::size_t B>
consteval Expr<A + B + 1> operator&&(const Expr<A>& a, const Expr<B>& b) {
  return detail::combine(a, b, Op::And);
}
template <std::size_t A>
consteval Expr<A + 1> operator!(const Expr<A>& a) {
  Expr<A + 1> out{};
  for (std::size_t i = 0; i < A; ++i) out.nodes[i] = a.nodes[i];
  out.nodes[A] = Node{.op = Op::Not};
  return out;
}

// The deepest operand stack an expression of the description needs; checked when compiled.
inline constexpr std::size_t kMaxDepth = 8;

constexpr bool well_formed(Condition c) {
  std::size_t depth = 0;
  for (const auto& n : c) {
    switch (n.op) {
      case Op::Equal:
      case Op::Greater:
        if (++depth > kMaxDepth) return false;
        break;
      case Op::Or:
      case Op::And:
        if (depth < 2) return false;
        --depth;
        break;
      case Op::Not:
        if (depth < 1) return false;
        break;
    }
  }
  return c.empty() || depth == 1;
}

}  // namespace kernel::conditions
