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
  // Whether a call's line would be kept: only then is it worth formatting.
  bool keeps_lines() const { return recording && aside_ == 0; }
  // Counts one call (and fails it when chosen) without a line: nothing is recorded now.
  std::size_t count_call();
  static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
  // Counts the creation of a host object by the component, as one call.
  void created(std::string_view label);
  // The same, for an object whose label is formatted only when a line is kept.
  template <class Label>
  void created_lazily(const Label& label) {
    if (keeps_lines())
      created(label());
    else
      count_call();
  }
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

// A label "Prefix#number" that is formatted the first time it is read: most objects are never
// named in a trace. The prefix lives as long as the host that numbers its objects.
struct NumberedLabel {
  const std::string* prefix = nullptr;
  std::uint64_t number = 0;
  std::string operator()() const {
    std::string out;
    out.reserve(prefix->size() + 21);
    out.append(*prefix).append("#").append(std::to_string(number));
    return out;
  }
};

// A host object that records the calls made on it under a deterministic label.
class Traced {
 public:
  Traced(Recorder& recorder, std::string label) : recorder_(recorder), label_(std::move(label)) {}
  Traced(Recorder& recorder, NumberedLabel label) : recorder_(recorder), numbered_(label) {}
  virtual ~Traced() = default;
  const std::string& label() const {
    if (numbered_.prefix != nullptr) {
      label_ = numbered_();
      numbered_.prefix = nullptr;
    }
    return label_;
  }
  void set_label(std::string label) {
    label_ = std::move(label);
    numbered_.prefix = nullptr;
  }

 protected:
  // A call's line is formatted only when the recorder keeps it; the call is counted either way
  // (so that an injected failure hits the same call whether or not a trace is kept).
  template <class... A>
  std::size_t rec(std::string_view op, const A&... args) const {
    if (!recorder_.keeps_lines()) return recorder_.count_call();
    std::string text;
    ((text += (text.empty() ? "" : ", "), text += format_arg(args)), ...);
    return recorder_.call(label(), op, text);
  }
  template <class R>
  const R& ret(std::size_t line, const R& value) const {
    if (line != Recorder::kNoLine) recorder_.result(line, format_arg(value));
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
  mutable std::string label_;
  mutable NumberedLabel numbered_;
};

}  // namespace refhost
