/*
 * Streams JSON text into a caller's string and tracks one Level per open object or array: its
 * closing character, whether it is still empty and where its text began. Every value, key and
 * container goes through separate or before_value first, which place the comma, line break and
 * indentation. A tree printed by tree therefore gets the same layout as text written call by call.
 * Because each level remembers its start offset, end_or_drop can erase an empty nested object
 * together with its key after it has been written.
 */
#include "refhost/json_writer.hpp"

#include <charconv>
#include <cstring>

#include "jsontext/quote.hpp"

namespace refhost {

namespace {
// A separator, a line break and the indentation of the deepest levels, cut to length.
constexpr std::string_view kBreak =
    ",\n                                                                                "
    "                                                                                ";
}  // namespace

void JsonWriter::newline(std::size_t depth) {
  if (indent_ <= 0) return;
  // With indent 2 at depth 3, n is 7: a line break and six spaces taken from kBreak after its
  // comma. Deeper text falls back to building the spaces.
  const std::size_t n = 1 + depth * static_cast<std::size_t>(indent_);
  if (n < kBreak.size()) {
    out_.append(kBreak.data() + 1, n);
  } else {
    out_ += '\n';
    out_.append(n - 1, ' ');
  }
}

// The separator and line break before a member or an element.
void JsonWriter::separate() {
  auto& level = levels_.back();
  // The offset before the separator is kept so that a dropped object also loses its comma and key.
  // The parent's emptiness is saved so it can be restored then.
  member_start_ = out_.size();
  parent_was_empty_ = level.empty;
  const bool comma = !level.empty;
  level.empty = false;
  // With no indentation n is 0, so the slice is just the comma or nothing.
  const std::size_t n = indent_ > 0 ? 1 + levels_.size() * static_cast<std::size_t>(indent_) : 0;
  if (n + 1 < kBreak.size()) {
    out_.append(kBreak.data() + (comma ? 0 : 1), n + (comma ? 1 : 0));
  } else {
    if (comma) out_ += ',';
    newline(levels_.size());
  }
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
  } else if (!levels_.empty()) {
    separate();
  } else {
    member_start_ = out_.size();
  }
}

void JsonWriter::open(char c) {
  before_value();
  out_ += c;
  // After a key, before_value skips separate, so member_start_ still points before that key's
  // separator.
  levels_.push_back({c == '{' ? '}' : ']', true, member_start_, parent_was_empty_});
}

void JsonWriter::end() {
  const Level level = levels_.back();
  levels_.pop_back();
  // An empty container closes on the same line, as {} or [].
  if (!level.empty) newline(levels_.size());
  out_ += level.close;
}

void JsonWriter::end_or_drop() {
  const Level level = levels_.back();
  // Only empty objects inside another container are dropped. Arrays and the outermost value are
  // closed normally.
  if (!level.empty || level.close != '}' || levels_.size() < 2) return end();
  levels_.pop_back();
  out_.resize(level.start);
  // Restoring the parent's flag keeps the next sibling from getting a leading comma.
  levels_.back().empty = level.parent_was_empty;
}

void JsonWriter::key(std::string_view k) {
  separate();
  after_key_ = true;
  // A key is short and plain almost always: quoted and followed by its colon in one append.
  char buf[64];
  bool plain = k.size() + 4 <= sizeof buf;
  for (std::size_t i = 0; plain && i < k.size(); ++i) plain = !jsontext::escaped(k[i]);
  if (plain) {
    buf[0] = '"';
    std::memcpy(buf + 1, k.data(), k.size());
    std::memcpy(buf + 1 + k.size(), "\": ", 3);
    // Without indentation one byte less is appended, which leaves off the space after the colon.
    // Key id gives 6 bytes when indented and 5 otherwise.
    out_.append(buf, k.size() + (indent_ > 0 ? 4 : 3));
    return;
  }
  json_quote_into(out_, k);
  out_ += indent_ > 0 ? ": " : ":";
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void JsonWriter::integer(std::int64_t i) {
  before_value();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  out_.append(buf, r.ptr);
}

void JsonWriter::real(double d) {
  before_value();
  Json::write_real(out_, d);
}

void JsonWriter::text(std::string_view s) {
  before_value();
  json_quote_into(out_, s);
}

// A tree's text is laid out by the same calls as the rest: one layout for both.
void JsonWriter::tree(const Json& j) {
  if (std::holds_alternative<std::nullptr_t>(j.v_)) {
    null();
  } else if (auto b = std::get_if<bool>(&j.v_)) {
    boolean(*b);
  } else if (auto i = std::get_if<std::int64_t>(&j.v_)) {
    integer(*i);
  } else if (auto d = std::get_if<double>(&j.v_)) {
    real(*d);
  } else if (auto s = std::get_if<std::string>(&j.v_)) {
    text(*s);
  } else if (auto a = std::get_if<Json::Array>(&j.v_)) {
    begin_array();
    for (const auto& e : *a) tree(e);
    end();
  } else if (auto o = std::get_if<Json::Object>(&j.v_)) {
    begin_object();
    for (const auto& [k, v] : *o) {
      key(k);
      tree(v);
    }
    end();
  }
}

Json* JsonBuilder::place(Json j) {
  if (stack_.empty()) {
    root_ = std::move(j);
    return &root_;
  }
  auto& parent = stack_.back()->v_;
  if (auto* o = std::get_if<Json::Object>(&parent)) {
    if (o->empty()) o->reserve(8);
    o->emplace_back(std::move(key_), std::move(j));
    key_.clear();
    return &o->back().second;
  }
  auto& a = std::get<Json::Array>(parent);
  a.push_back(std::move(j));
  return &a.back();
}

void JsonBuilder::end_or_drop() {
  Json* closing = stack_.back();
  stack_.pop_back();
  const auto* o = closing->as_object();
  // Only an empty object with a parent is removed. It was the last value placed, so it is the
  // parent's last entry.
  if (!o || !o->empty() || stack_.empty()) return;
  if (auto* parent = std::get_if<Json::Object>(&stack_.back()->v_))
    parent->pop_back();
  else
    std::get<Json::Array>(stack_.back()->v_).pop_back();
}

}  // namespace refhost
