// The JSON written straight into text is the text of the same tree: every layout, every
// escape, and an object left out when it stays empty.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "refhost/json.hpp"
#include "refhost/json_writer.hpp"

namespace {

using refhost::JsonOut;

// One sequence of writer calls; taking JsonOut& lets the same sequence drive both the tree builder
// and the text writer.
struct Case {
  const char* name;
  std::function<void(JsonOut&)> write;
};

const Case kCases[] = {
    {"scalars", [](JsonOut& w) {
       w.begin_array();
       w.null();
       w.put(true);
       w.put(false);
       w.put(-42);
       // 2^62 is 4611686018427387904, beyond the 2^53 up to which a double holds every integer
       // exactly.
       w.put(std::int64_t{1} << 62);
       w.put(0.1);
       // NaN and negative infinity have no JSON literal; only agreement between the two outputs is
       // checked.
       w.put(std::numeric_limits<double>::quiet_NaN());
       w.put(-std::numeric_limits<double>::infinity());
       w.put("text");
       w.end();
     }},
    {"escapes in keys and texts", [](JsonOut& w) {
       w.begin_object();
       // The key holds a quote and a backslash; the text holds newline, carriage return, tab, a
       // control byte and a two-byte UTF-8 sequence.
       w.member("a\"b\\c", std::string("line\nnext\r\ttab \x01 caf\xC3\xA9"));
       w.member(std::string(70, 'k'), std::string(100, 'v') + "\"");
       // An empty key and an empty text.
       w.member("", "");
       w.end();
     }},
    {"empty containers", [](JsonOut& w) {
       w.begin_object();
       w.key("o");
       w.begin_object();
       w.end();
       w.key("a");
       w.begin_array();
       w.end();
       w.key("nested");
       w.begin_array();
       w.begin_array();
       w.end();
       w.begin_object();
       w.end();
       w.end();
       w.end();
     }},
    {"an empty object dropped, its neighbours kept", [](JsonOut& w) {
       w.begin_object();
       w.member("before", 1);
       w.key("dropped");
       w.begin_object();
       // Closing an empty object with end_or_drop removes it together with its key "dropped"; the
       // object after it has a member and stays.
       w.end_or_drop();
       w.key("kept");
       w.begin_object();
       w.member("x", 2);
       w.end_or_drop();
       w.key("first of nothing");
       w.begin_array();
       w.begin_object();
       // The dropped object is the array's only element, so the array stays and is left empty.
       w.end_or_drop();
       w.end();
       w.end();
     }},
    {"an empty array kept", [](JsonOut& w) {
       w.begin_object();
       w.key("list");
       w.begin_array();
       // end_or_drop on an empty array keeps it, unlike an empty object.
       w.end_or_drop();
       w.end();
     }},
    {"the only member dropped", [](JsonOut& w) {
       w.begin_object();
       w.key("gone");
       w.begin_object();
       w.end_or_drop();
       w.end();
     }},
    {"a tree inside", [](JsonOut& w) {
       w.begin_object();
       // A ready-made Json tree is written at the current depth, both as a member and as an array
       // element.
       w.member("head", refhost::Json::object().set("k", refhost::Json::array().push(1).push("two")));
       w.key("deep");
       w.begin_array();
       w.begin_array();
       w.put(refhost::Json::object().set("x", refhost::Json::object().set("y", nullptr)));
       w.end();
       w.end();
       w.end();
     }},
    {"deeper than the prepared indentation", [](JsonOut& w) {
       // Ninety levels of nesting, deeper than the indentation the writer prepares ahead.
       for (int i = 0; i < 90; ++i) w.begin_array();
       w.put(1);
       for (int i = 0; i < 90; ++i) w.end();
     }},
};

TEST(JsonWriter, WritesTheTextOfTheSameTree) {
  for (const auto& c : kCases)
    for (int indent : {2, 0}) {
      refhost::JsonBuilder b;
      c.write(b);
      // The writer appends to text it is given, so the leading "prefix " must survive unchanged.
      std::string text = "prefix ";
      refhost::JsonWriter w(text, indent);
      c.write(w);
      // The builder's tree dumped with the same indent is the expected text; each case runs at
      // indent 2 and at indent 0.
      EXPECT_EQ(text, "prefix " + b.take().dump(indent)) << c.name << ", indent " << indent;
    }
}

// The layout itself: two spaces a level, a space after the colon, empty containers on one line;
// nothing between the tokens at indent 0.
TEST(JsonWriter, LaysOutIndentedAndCompactText) {
  const auto tree = refhost::Json::object()
                        .set("a", refhost::Json::array().push(1).push("x"))
                        .set("b", refhost::Json::object())
                        .set("c", refhost::Json::array())
                        .set("d", refhost::Json::object().set("e", nullptr));
  EXPECT_EQ(tree.dump(2), "{\n  \"a\": [\n    1,\n    \"x\"\n  ],\n  \"b\": {},\n  \"c\": [],\n  \"d\": {\n    \"e\": null\n  }\n}");
  EXPECT_EQ(tree.dump(0), R"({"a":[1,"x"],"b":{},"c":[],"d":{"e":null}})");
}

}  // namespace
