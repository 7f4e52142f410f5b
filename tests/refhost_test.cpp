// The reference host itself: the host behaviour the kernel relies on.
#include <gtest/gtest.h>

#include "jsontext/quote.hpp"
#include "refhost/json.hpp"
#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

TEST(ReferenceHost, PositionedListsInsertWhereTheyAreTold) {
  struct Case {
    std::int32_t before, after;
    std::vector<int> expected;  // the order of items 1, 2, 3 after adding 3 to [1, 2]
  };
  const Case cases[] = {{0, 0, {1, 2, 3}}, {1, 0, {3, 1, 2}}, {2, 0, {1, 3, 2}}, {0, 1, {1, 3, 2}}, {9, 0, {1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + "," + std::to_string(c.after));
    std::vector<int> items = {1, 2};
    refhost::insert_positioned(items, 3, c.before, c.after);
    EXPECT_EQ(items, c.expected);
  }
}

TEST(ReferenceHost, AnEnumerationKeyAddedAgainReplacesItsEntryAndEveryBuildStartsEmpty) {
  KernelHost k;
  auto var = k.host.find_as<refhost::RefVariable>("parLinearisation");
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  auto value = [&](const char* text) {
    auto v = std::make_shared<refhost::RefEnumValue>(k.host.recorder(), "v");
    v->SetDescription(text);
    return v;
  };
  type->AddEnumValue(0, value("a"));
  type->AddEnumValue(245, value("b"));
  type->AddEnumValue(0, value("c"));
  ASSERT_EQ(type->enums_.size(), 2u);
  EXPECT_EQ(type->enums_[0].first, 0);
  EXPECT_EQ(type->EnumValue(0)->Description(), "c");
  EXPECT_THROW(type->EnumValue(7), platform::HostError);
  // The next build starts from an empty enumeration: only the values it adds are there.
  k.host.compute_variable("parLinearisation");
  ASSERT_EQ(type->enums_.size(), 5u);
  EXPECT_EQ(type->EnumValue(0)->Description().substr(0, 10), "|en|linear");
}

TEST(ReferenceHost, TheItemListRefusesASecondItemOfTheSameNameAndKind) {
  KernelHost k;
  auto again = std::make_shared<refhost::RefMenu>(k.host, "again");
  auto ref = std::make_shared<refhost::RefItemRef>(k.host.recorder(), "r");
  ref->Assign("root_menu", host::kind::kMenu);
  again->SetItemRef(ref);
  EXPECT_THROW(k.host.items().Add(again->AsItem()), platform::HostError);
  // The same name as another kind is another item.
  auto other = std::make_shared<refhost::RefMethod>(k.host, "other");
  auto ref2 = std::make_shared<refhost::RefItemRef>(k.host.recorder(), "r2");
  ref2->Assign("root_menu", host::kind::kMethod);
  other->SetItemRef(ref2);
  EXPECT_NO_THROW(k.host.items().Add(other->AsItem()));
}

TEST(ReferenceHost, ArrayElementsAreFoundByIndexNotPosition) {
  KernelHost k;
  auto ref = platform::create<host::IDDItemRef>();
  ref->Assign("variable_array_val", host::kind::kArray);
  auto array = k.host.kernel()->Array(ref);
  struct Case {
    Variant index;
    const char* found;  // empty: no object
  };
  const Case cases[] = {{Variant::i16(45), "parEmptyCalibration"}, {Variant::i16(1), ""},
                        {Variant::i16(105), ""},                   {Variant::i32(0), "parOperationCode"},
                        {Variant::f64(45.0), "parEmptyCalibration"}, {Variant(), "parOperationCode"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index.typed_string());
    auto item = k.host.kernel()->ArrayElement(array, c.index);
    if (*c.found == '\0') {
      EXPECT_EQ(item, nullptr);
    } else {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->ItemRef()->Name(), c.found);
    }
  }
  EXPECT_THROW(k.host.kernel()->ArrayElement(array, Variant::text("abc")), platform::HostError);
}

// Objects the host did not make (another implementation of the interface) are none of its own:
// a reference of another make is refused, an element of another make in an array is passed over.
TEST(ReferenceHost, ObjectsOfAnotherMakeAreNotTakenForTheHostsOwn) {
  struct OtherRef final : host::IDDItemRef {
    void Assign(std::string_view, std::int32_t) override {}
    std::string Name() override { return "parLinearisation"; }
    std::int32_t Kind() override { return host::kind::kVariable; }
  };
  struct OtherElement final : host::IDDArrayElement {
    std::int32_t Index() override { return 45; }
    void SetIndex(std::int32_t) override {}
    void SetDescription(std::string_view) override {}
    void SetHelp(std::string_view) override {}
    void SetRef(host::Ptr<host::IDDItemRef>) override {}
  };
  KernelHost k;
  auto kernel = k.host.kernel();
  try {
    kernel->Variable(std::make_shared<OtherRef>());
    ADD_FAILURE() << "a reference of another make was taken";
  } catch (const platform::HostError& e) {
    EXPECT_EQ(e.code(), platform::status::kPointer);
  }
  auto ref = platform::create<host::IDDItemRef>();
  ref->Assign("variable_array_val", host::kind::kArray);
  auto array = kernel->Array(ref);
  auto& elements = dynamic_cast<refhost::RefArrayElementList&>(*k.host.find_as<refhost::RefArray>("variable_array_val")->elements_);
  elements.items_.insert(elements.items_.begin(), std::make_shared<OtherElement>());
  auto item = kernel->ArrayElement(array, Variant::i16(45));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ItemRef()->Name(), "parEmptyCalibration");
}

TEST(ReferenceHost, AssignedValuesReachTheHostOnlyWhenSaved) {
  KernelHost k;
  k.host.set_value("parTagNumber", Variant::text("A"));
  host::Ptr<host::IDDMethod> method = k.host.find_as<refhost::RefMethod>("set_isOnline");
  auto services = k.host.model()->CreateBuiltins(method, "set_isOnline");
  services->AssignVar("tag", "parTagNumber");
  services->AssignInt("isOnline", 1);
  EXPECT_FALSE(k.host.has_value("tag"));
  EXPECT_EQ(services->IntValue("isOnline"), 1);  // the run sees its own assignment
  services->SaveValues();
  EXPECT_EQ(k.host.value("tag"), Variant::text("A"));
  EXPECT_EQ(k.host.value("isOnline"), Variant::i16(1));
  EXPECT_THROW(services->AssignInt("no_such_variable", 1), platform::HostError);
}

TEST(ReferenceHost, TheKthCallFailsWithTheGivenError) {
  KernelHost k;
  k.host.recorder().fail_at(2, platform::status::kOverflow, "full");
  auto ref = platform::create<host::IDDItemRef>();  // call 1
  try {
    ref->Assign("x", 0);  // call 2
    FAIL();
  } catch (const platform::HostError& e) {
    EXPECT_EQ(e.code(), platform::status::kOverflow);
    EXPECT_EQ(e.description(), "full");
  }
  EXPECT_EQ(k.lines().back(), "IDDItemRef#1.Assign(\"x\", 0) -> fails");
  EXPECT_NO_THROW(ref->Assign("x", 0));  // only that call
}

// Without a trace the calls are counted all the same: the chosen call fails whether or not its
// line is kept, and nothing is recorded.
TEST(ReferenceHost, TheKthCallFailsAlikeWithoutATrace) {
  KernelHost k;
  k.host.recorder().recording = false;
  const auto before = k.host.recorder().calls();
  k.host.recorder().fail_at(2, platform::status::kOverflow, "full");
  auto ref = platform::create<host::IDDItemRef>();  // call 1
  EXPECT_THROW(ref->Assign("x", 0), platform::HostError);  // call 2
  EXPECT_NO_THROW(ref->Assign("x", 0));
  EXPECT_TRUE(k.lines().empty());
  EXPECT_EQ(k.host.recorder().calls() - before, 3u);
  // An object's label is the same whether or not it was traced when made.
  k.host.recorder().recording = true;
  ref->Assign("y", 0);
  EXPECT_EQ(k.lines().back(), "IDDItemRef#1.Assign(\"y\", 0)");
}

// A variable's attributes are asked of the component again only when a value its description
// read has changed: parOutputDamping's write handling reads the access code.
TEST(ReferenceHost, AVariableIsDescribedAgainOnlyWhenAValueItsDescriptionReadChanged) {
  KernelHost k;
  auto requests = [&] {
    std::size_t n = 0;
    for (const auto& l : k.lines()) n += l == "> ComputeVarAttrs parOutputDamping";
    return n;
  };
  k.host.set_value("parOperationCode", Variant::i32(0));
  EXPECT_FALSE(k.host.current_variable("parOutputDamping")->write_.value_or(true));
  EXPECT_FALSE(k.host.current_variable("parOutputDamping")->write_.value_or(true));
  EXPECT_EQ(requests(), 1u);
  k.host.set_value("tag", Variant::text("other"));  // not read by its description
  k.host.current_variable("parOutputDamping");
  EXPECT_EQ(requests(), 1u);
  k.host.set_value("parOperationCode", Variant::i32(958));
  EXPECT_TRUE(k.host.current_variable("parOutputDamping")->write_.value_or(false));
  EXPECT_EQ(requests(), 2u);
  k.host.compute_variable("parOutputDamping");  // a request of its own keeps what it read
  k.host.current_variable("parOutputDamping");
  EXPECT_EQ(requests(), 3u);
}

TEST(ReferenceHost, JsonTextsAreQuotedWithTheirEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
      {std::string("nul\0bell\x07", 9), "\"nul\\u0000bell\\u0007\""},
      {"caf\xC3\xA9 \x7f", "\"caf\xC3\xA9 \x7f\""},  // other bytes as they are
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(refhost::json_quote(text), quoted);
    std::string out = "[";
    refhost::json_quote_into(out, text);
    EXPECT_EQ(out, "[" + quoted);
  }
}

// The simulated transmitter's texts are Latin-1: from 0x7F each byte is one \u00XX character,
// also where the eight-byte test of a run sees it.
TEST(ReferenceHost, JsonTextsOfLatin1BytesAreEscapedToAscii) {
  using jsontext::High;
  const std::pair<std::string, std::string> cases[] = {
      {"Beh\xE4lter \"A\"", "\"Beh\\u00e4lter \\\"A\\\"\""},
      {"\x7f\x80\xff", "\"\\u007f\\u0080\\u00ff\""},
      {"eight ok\xE9ight ok", "\"eight ok\\u00e9ight ok\""},
      {"plain text of more than eight bytes", "\"plain text of more than eight bytes\""},
      {"tab\there", "\"tab\\there\""},
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(jsontext::quoted(text, High::Escaped), quoted);
    EXPECT_EQ(jsontext::quoted(text, High::Kept), refhost::json_quote(text));
  }
}

// What a request read, as the host records it: each variable with the value it had and the
// number of the call that read it, in order (the validity rule's reads first here); and where the
// build switched its access and set its bounds, so that a host can tell which value decided what
// without reading the trace.
TEST(ReferenceHost, RecordsWhatARequestReadAndWhere) {
  testing_support::KernelHost k;
  k.host.recorder().recording = false;  // the record does not depend on a trace being kept
  k.host.set_value("parOperationCode", Variant::i16(989));
  k.host.set_value("parDistanceUnit", Variant::i16(44));
  const auto before = k.host.recorder().calls();
  const auto reads = k.host.reading([&] { k.host.compute_variable("parHystereseWidth"); });
  const auto after = k.host.recorder().calls();
  std::vector<std::string> names;
  for (const auto& r : reads) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"parOperationCode", "PrintActivate", "parOperationCode", "parOperationCode",
                                             "parOperationCode", "parOperationCode", "parOperationCode", "parOperationCode",
                                             "parDistanceUnit", "parDistanceUnit"}));
  EXPECT_EQ(reads[0].value, Variant::i16(989));
  EXPECT_TRUE(reads[1].value.empty());
  EXPECT_EQ(reads[8].value, Variant::i16(44));
  for (std::size_t i = 0; i < reads.size(); ++i) {
    EXPECT_GT(reads[i].call, i == 0 ? before : reads[i - 1].call);
    EXPECT_LE(reads[i].call, after);
  }
  auto between = [&](std::uint64_t from, std::uint64_t to) {
    std::vector<std::string> out;
    for (const auto& r : reads)
      if (r.call > from && r.call < to) out.push_back(r.name);
    return out;
  };
  // Write off, read off, the condition's operands, read on, write on.
  auto var = k.host.find_as<refhost::RefVariable>("parHystereseWidth");
  ASSERT_EQ(var->handling_steps_.size(), 4u);
  const auto& steps = var->handling_steps_;
  EXPECT_EQ(std::make_pair(steps[1].kind, steps[1].on), std::make_pair(host::handling::kRead, false));
  EXPECT_EQ(std::make_pair(steps[2].kind, steps[2].on), std::make_pair(host::handling::kRead, true));
  EXPECT_EQ(between(steps[1].call, steps[2].call), (std::vector<std::string>{"parOperationCode", "parOperationCode"}));
  // The lower bound is a constant; the upper one follows the distance unit.
  auto type = std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_);
  EXPECT_EQ(between(type->min_placed_.after, type->min_placed_.at), std::vector<std::string>{});
  EXPECT_EQ(between(type->max_placed_.after, type->max_placed_.at), std::vector<std::string>{"parDistanceUnit"});
  // The reads vouch for the answer while the values they saw stand.
  EXPECT_TRUE(k.host.still_current(reads));
  k.host.set_value("parDistanceUnit", Variant::i16(45));
  EXPECT_FALSE(k.host.still_current(reads));
}

}  // namespace

namespace {

// Codes set in any order, some twice, come out in code order with their last flag.
TEST(ReferenceHost, CodeFlagsKeepCodeOrderAndTheLastFlag) {
  refhost::CodeFlags flags;
  const std::pair<std::int32_t, bool> sets[] = {{9, true}, {1, true}, {12, false}, {1, false}, {5, true}, {-3, true}, {9, false}, {30, true}};
  for (const auto& [code, on] : sets) flags[code] = on;
  const std::vector<std::pair<std::int32_t, bool>> expected = {{-3, true}, {1, false}, {5, true}, {9, false}, {12, false}, {30, true}};
  EXPECT_EQ((std::vector<std::pair<std::int32_t, bool>>(flags.begin(), flags.end())), expected);
  EXPECT_EQ(flags.find(4), flags.end());
  ASSERT_NE(flags.find(5), flags.end());
  EXPECT_TRUE(flags.find(5)->second);
  EXPECT_FALSE(flags.at(12));
  EXPECT_THROW(flags.at(7), std::out_of_range);
  refhost::CodeSet set;
  set.switched = flags;
  EXPECT_EQ(set.on(), (std::vector<std::int32_t>{-3, 5, 30}));
}

}  // namespace
