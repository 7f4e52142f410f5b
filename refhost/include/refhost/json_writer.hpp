#pragma once
// JSON produced as it is described, through one interface: written straight into text
// (JsonWriter, laid out exactly as Json::dump lays out the same tree) or gathered into a Json tree
// (JsonBuilder) for a host that reworks it before showing it. A description is written once,
// against JsonOut, and serves both.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "refhost/json.hpp"

namespace refhost {

class JsonOut {
 public:
  virtual ~JsonOut() = default;

  virtual void begin_object() = 0;
  virtual void begin_array() = 0;
  // Closes the innermost object or array.
  virtual void end() = 0;
  // Closes the innermost object; one that received no member is taken out again, with its key.
  virtual void end_or_drop() = 0;
  // The key of the next value (inside an object).
  virtual void key(std::string_view k) = 0;
  virtual void null() = 0;
  virtual void boolean(bool b) = 0;
  virtual void integer(std::int64_t i) = 0;
  virtual void real(double d) = 0;
  virtual void text(std::string_view s) = 0;
  // A value that is already a tree.
  virtual void tree(const Json& j) = 0;

  void put(std::nullptr_t) { null(); }
  void put(bool b) { boolean(b); }
  void put(double d) { real(d); }
  void put(std::string_view s) { text(s); }
  void put(const std::string& s) { text(s); }
  void put(const char* s) { text(s); }
  void put(const Json& j) { tree(j); }
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  void put(I i) {
    integer(static_cast<std::int64_t>(i));
  }
  // key: value
  template <class T>
  void member(std::string_view k, const T& v) {
    key(k);
    put(v);
  }
};

// Appends the text to a string. Keys are quoted as they come; nothing is checked for a second
// key of the same name (the describing code sets each once).
class JsonWriter final : public JsonOut {
 public:
  explicit JsonWriter(std::string& out, int indent = 2) : out_(out), indent_(indent) { levels_.reserve(16); }

  void begin_object() override { open('{'); }
  void begin_array() override { open('['); }
  void end() override;
  void end_or_drop() override;
  void key(std::string_view k) override;
  void null() override;
  void boolean(bool b) override;
  void integer(std::int64_t i) override;
  void real(double d) override;
  void text(std::string_view s) override;
  void tree(const Json& j) override;

 private:
  struct Level {
    char close;
    bool empty;
    std::size_t start;  // where this value's member (separator, key) began in the text
    bool parent_was_empty;
  };
  void open(char c);
  void before_value();
  void separate();
  void newline(std::size_t depth);

  std::string& out_;
  int indent_;
  std::vector<Level> levels_;
  bool after_key_ = false;
  std::size_t member_start_ = 0;
  bool parent_was_empty_ = false;
};

// Gathers a Json tree; `take()` hands it over once the outermost value is closed.
class JsonBuilder final : public JsonOut {
 public:
  JsonBuilder() { stack_.reserve(16); }

  void begin_object() override { open(Json::object()); }
  void begin_array() override { open(Json::array()); }
  void end() override { stack_.pop_back(); }
  void end_or_drop() override;
  void key(std::string_view k) override { key_.assign(k); }
  void null() override { place(Json()); }
  void boolean(bool b) override { place(Json(b)); }
  void integer(std::int64_t i) override { place(Json(i)); }
  void real(double d) override { place(Json(d)); }
  void text(std::string_view s) override { place(Json(std::string(s))); }
  void tree(const Json& j) override { place(j); }

  Json take() { return std::move(root_); }

 private:
  Json* place(Json j);
  void open(Json j) { stack_.push_back(place(std::move(j))); }

  Json root_;
  std::vector<Json*> stack_;
  std::string key_;
};

}  // namespace refhost
