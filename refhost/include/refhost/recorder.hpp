#pragma once
// Records every call the component makes on the host's objects, one deterministic line each,
// and can make the k-th call fail with a given error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/errors.hpp"
#include "platform/variant.hpp"

namespace refhost {

class Recorder {
 public:
  // Counts one call; fails it when it is the one chosen with fail_at; records its line.
  // Returns the line's number so that the result can be added to it.
  std::size_t call(std::string_view object, std::string_view op, std::string_view args);
  // Counts the creation of a host object by the component, as one call.
  void created(std::string_view label);
  void result(std::size_t line, std::string_view text);
  // A line of the host's own (a request it makes of the component), not counted.
  void note(std::string text);

  // The k-th call counted from now (1 = the next) raises a HostError with this code and text.
  void fail_at(std::uint64_t k, std::int32_t code = platform::status::kFail,
               std::string description = "injected host failure");
  std::uint64_t calls() const { return calls_; }

  bool recording = true;
  const std::vector<std::string>& lines() const { return lines_; }

  // While one lives, calls are neither recorded nor counted: the host's own work on the side
  // (its HART master asking for layouts) stays out of the traces and fault counts of a request.
  class Aside {
   public:
    explicit Aside(Recorder& r) : r_(r) { ++r_.aside_; }
    ~Aside() { --r_.aside_; }
    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;

   private:
    Recorder& r_;
  };
  void clear() { lines_.clear(); }

 private:
  std::size_t commit(std::string line);
  std::vector<std::string> lines_;
  int aside_ = 0;
  std::uint64_t calls_ = 0;
  std::optional<std::uint64_t> fail_call_;
  std::int32_t fail_code_ = 0;
  std::string fail_description_;
};

// A host object that records the calls made on it under a deterministic label.
class Traced {
 public:
  Traced(Recorder& recorder, std::string label) : recorder_(recorder), label_(std::move(label)) {}
  virtual ~Traced() = default;
  const std::string& label() const { return label_; }
  void set_label(std::string label) { label_ = std::move(label); }

 protected:
  template <class... A>
  std::size_t rec(std::string_view op, const A&... args) const {
    std::string text;
    ((text += (text.empty() ? "" : ", "), text += format_arg(args)), ...);
    return recorder_.call(label_, op, text);
  }
  template <class R>
  const R& ret(std::size_t line, const R& value) const {
    recorder_.result(line, format_arg(value));
    return value;
  }
  Recorder& recorder() const { return recorder_; }

 public:
  static std::string quote(std::string_view s);
  static std::string format_arg(std::string_view s) { return quote(s); }
  static std::string format_arg(const std::string& s) { return quote(s); }
  static std::string format_arg(const char* s) { return quote(s); }
  static std::string format_arg(const platform::Variant& v) { return v.typed_string(); }
  static std::string format_arg(float f) { return platform::Variant::f32(f).to_text(); }
  static std::string format_arg(double d) { return platform::Variant::f64(d).to_text(); }
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  static std::string format_arg(T i) {
    return std::to_string(static_cast<long long>(i));
  }
  template <class T>
  static std::string format_arg(const std::shared_ptr<T>& p) {
    if (!p) return "nothing";
    if (auto t = dynamic_cast<const Traced*>(p.get())) return t->label();
    return "object";
  }

 private:
  Recorder& recorder_;
  std::string label_;
};

}  // namespace refhost
