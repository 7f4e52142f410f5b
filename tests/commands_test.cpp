// HART commands as the host receives them: numbers, operations, the frames of every
// transaction in wire order, the response codes, the order of the calls that build them, and
// the reference expressions that are resolved through the host at every request, including
// those that cannot be resolved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/kernel_host.hpp"

using testing_support::KernelHost;

namespace {

using Frame = std::vector<std::string>;

// The two status bytes that open every reply.
Frame reply(Frame fields) {
  // The pair goes in front in that order, so reply({"tag"}) gives {"response_code",
  // "device_status", "tag"}.
  fields.insert(fields.begin(), {"response_code", "device_status"});
  return fields;
}

// Two hex digits, upper case and zero-padded, after a lower-case 0x: 7 gives "0x07" and 248 gives
// "0xF8". Larger values simply take more digits.
std::string hex2(std::int32_t v) {
  std::ostringstream s;
  s << "0x" << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << v;
  return s.str();
}

// One data item in a compact form:
//   "#254"                      a constant byte (kind 0, no mask, no reference, no flags)
//   "name"                      a variable field with mask 0
//   "name mask 0xF8"            a variable field with a mask
//   "name (index)"              a variable field with the index and info flags both true
//   "(nothing)"                 a variable field whose reference was set to nothing
//   "name kind 9"               a reference of another item kind than variable
// Anything else is spelled out attribute by attribute, so that it matches none of the above.
std::string show(const host::Ptr<host::IDDDataItem>& p) {
  // Only the reference host's items carry the fields read below; any other implementation is shown
  // as "<not a data item>".
  auto* d = dynamic_cast<const refhost::RefDataItem*>(p.get());
  if (!d) return "<not a data item>";
  // The flags are optional. no_flags means neither flag was ever set, so a flag set to false falls
  // through to the spelled-out form. index_flags needs both flags set and true, which is what the
  // SetInfoFlag(-1) and SetIndexFlag(-1) calls of an index field leave.
  const bool no_flags = !d->index_ && !d->info_;
  const bool index_flags = d->index_ == true && d->info_ == true;
  // A constant needs kind 0, a value, and no mask, reference or flag ever set; the value prints in
  // decimal, as in "#254".
  if (d->kind_ == 0 && d->constant_ && !d->mask_ && !d->ref_set_ && no_flags)
    return "#" + std::to_string(*d->constant_);
  // A variable field needs kind 1, a reference that was set (possibly to nothing), a mask that was
  // set (0 included) and no constant. A single flag set without the other drops to the spelled-out
  // form.
  if (d->kind_ == 1 && d->ref_set_ && d->mask_ && !d->constant_ && (no_flags || index_flags)) {
    std::string s = "(nothing)";
    // A reference set to nothing stays "(nothing)"; one from another implementation is marked as
    // foreign.
    if (d->ref_) {
      auto* r = dynamic_cast<const refhost::RefItemRef*>(d->ref_.get());
      s = r ? r->name() : "<foreign reference>";
      // A variable's reference reports kind 0, so only other kinds are appended, as in
      // "var_collection_level_1 kind 9".
      if (r && r->kind() != 0) s += " kind " + std::to_string(r->kind());
    }
    // A zero mask is left out, so "tag" means mask 0 and "hardware_revision mask 0xF8" means a
    // mask of 248.
    if (*d->mask_ != 0) s += " mask " + hex2(*d->mask_);
    if (index_flags) s += " (index)";
    return s;
  }
  // Everything else lists each attribute, with unset ones as "unset", so it can never equal one of
  // the short forms used in the catalogue.
  auto opt = [](const auto& o) { return o ? std::to_string(*o) : std::string("unset"); };
  return "kind=" + opt(d->kind_) + " constant=" + opt(d->constant_) + " mask=" + opt(d->mask_) +
         " ref_set=" + std::to_string(d->ref_set_) + " ref=" + (d->ref_ ? refhost::ref_name_of(d->ref_) : "nothing") +
         " index=" + opt(d->index_) + " info=" + opt(d->info_);
}

// A list from another implementation becomes the single entry "<no list>"; otherwise the items
// come out in list order.
Frame frame(const host::Ptr<host::IDDDataItemList>& list) {
  auto* l = dynamic_cast<const refhost::RefDataItemList*>(list.get());
  if (!l) return {"<no list>"};
  Frame out;
  for (const auto& i : l->items_) out.push_back(show(i));
  return out;
}

// Entries that are not reference transactions come back as null pointers, which the helpers below
// skip or number -1.
std::vector<refhost::RefTransaction*> transactions(const refhost::RefCommand& cmd) {
  std::vector<refhost::RefTransaction*> out;
  for (const auto& t : std::dynamic_pointer_cast<refhost::RefTransactionList>(cmd.transactions_)->items_)
    out.push_back(dynamic_cast<refhost::RefTransaction*>(t.get()));
  return out;
}

std::vector<std::int32_t> transaction_numbers(const refhost::RefCommand& cmd) {
  std::vector<std::int32_t> out;
  // -1 stands for a null entry or a transaction whose number was never set.
  for (auto* t : transactions(cmd)) out.push_back(t && t->number_ ? *t->number_ : -1);
  return out;
}

// Returns the first transaction with that number, so when a command holds a number twice, as after
// computing it twice, the earlier one wins. A missing number throws, and gtest reports that as a
// failure of the running test.
refhost::RefTransaction& transaction(const refhost::RefCommand& cmd, std::int32_t number) {
  for (auto* t : transactions(cmd))
    if (t && t->number_ == number) return *t;
  throw std::runtime_error("no transaction " + std::to_string(number));
}

// Response codes in list order, with null where an entry is not a reference code.
std::vector<refhost::RefResponseCode*> codes(const host::Ptr<host::IDDResponseCodeList>& list) {
  std::vector<refhost::RefResponseCode*> out;
  for (const auto& c : std::dynamic_pointer_cast<refhost::RefResponseCodeList>(list)->items_)
    out.push_back(dynamic_cast<refhost::RefResponseCode*>(c.get()));
  return out;
}

// The default text of a multi-language text and the languages of the sections that follow it.
std::string default_text(const std::string& text) { return text.substr(0, text.find('|')); }
// Collects each tag of two lower-case letters enclosed in bars after the default text;
// "A|fr|B|de|C" gives {"fr", "de"}. After a match, i moves to the closing bar, so the next search
// starts past it and that bar is not read as the start of a tag. The check i + 3 < size keeps
// text[i + 3] inside the string.
std::vector<std::string> sections(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = text.find('|'); i != std::string::npos && i + 3 < text.size(); i = text.find('|', i + 1))
    if (std::islower(static_cast<unsigned char>(text[i + 1])) &&
        std::islower(static_cast<unsigned char>(text[i + 2])) && text[i + 3] == '|') {
      out.push_back(text.substr(i + 1, 2));
      i += 3;
    }
  return out;
}

// Recorded lines with the host's object numbers counted from 1 per class in the order of first
// appearance, so that objects made by earlier requests do not shift them; the getters of a
// transaction's own lists are left out: the builder may add to a list it has just set either
// through the getter or directly, it is the same list.
std::vector<std::string> normalised(const std::vector<std::string>& lines) {
  // Matches a line that opens with a transaction's Request() or Reply() getter.
  static const std::regex getter(R"(^IDDTransaction#\d+\.(Request|Reply)\(\) -> )");
  // A host object name: the class, then # and the host's own number.
  static const std::regex numbered(R"((IDD\w+)#(\d+))");
  // Maps each class's host numbers to local numbers, kept across lines so one object keeps one
  // number everywhere.
  std::map<std::string, std::map<std::string, int>> seen;
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (std::regex_search(line, getter)) continue;
    std::string text;
    auto begin = std::sregex_iterator(line.begin(), line.end(), numbered);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
      auto& numbers = seen[(*it)[1]];
      // emplace leaves an object already seen alone, and a new one gets the next local number. If
      // IDDDataItem#57 appears first and #60 next, they become #1 and #2, and a later #57 is #1
      // again.
      auto [pos, fresh] = numbers.emplace((*it)[2], static_cast<int>(numbers.size()) + 1);
      // Copies the text between matches unchanged, then the renumbered name.
      text += line.substr(last, static_cast<std::size_t>(it->position()) - last);
      text += (*it)[1].str() + "#" + std::to_string(pos->second);
      last = static_cast<std::size_t>(it->position() + it->length());
    }
    // Appends what follows the last match; a line without numbered names passes through as it is.
    out.push_back(text + line.substr(last));
  }
  return out;
}

// Compares line by line; an expected line ending in "..." matches every line it begins.
void expect_lines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  const auto n = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto& e = expected[i];
    // A line ending in ... is a prefix, and rfind(prefix, 0) == 0 tests that the actual line
    // starts with it.
    const bool prefix = e.size() >= 3 && e.compare(e.size() - 3, 3, "...") == 0;
    const bool ok = prefix ? actual[i].rfind(e.substr(0, e.size() - 3), 0) == 0 : actual[i] == e;
    if (!ok) {
      // Stops at the first mismatch, since one missing or extra line would make every later line
      // differ.
      ADD_FAILURE() << "line " << i + 1 << "\n  actual:   " << actual[i] << "\n  expected: " << e;
      return;
    }
  }
  // Lengths are compared only once the common part matches; the message shows the first line
  // present in just one list.
  EXPECT_EQ(actual.size(), expected.size()) << "first line beyond the shorter list: "
                                            << (actual.size() > n     ? actual[n]
                                                : expected.size() > n ? expected[n]
                                                                      : "");
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Messages of the host's log: "=text" must be the message, "~text" its end after a file name
// of at least one character (the device's own description files, whose names are free).
void expect_messages(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // ASSERT, so the loop never indexes past either list.
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // The first character is the marker, and anything but '=' is taken as '~'.
    const auto body = expected[i].substr(1);
    // '=' compares the whole message. Any other marker compares its end, and the strict > demands
    // at least one character before that end for the file name.
    if (expected[i][0] == '=')
      EXPECT_EQ(actual[i], body);
    else
      EXPECT_TRUE(ends_with(actual[i], body) && actual[i].size() > body.size())
          << "message " << i << ": " << actual[i] << "\n  should end with: " << body;
  }
}

// Fixed file prefixes of messages about fields defined in these two files, used through at() for
// exact matches.
const std::string kUniv5 = R"(00\\02\\0501\\UNIV5.DDL)";
const std::string kCommon7 = R"(00\\03\\0701\\COMMON7.DDL)";
// Endings of the two messages the host logs when a field's reference cannot be resolved: it yields
// nothing, or it yields something that is not a variable.
const std::string kNothing = ": reference evaluates to Nothing";
const std::string kNotVariable = ": reference must evaluate to variable";

// The index variables pointing at existing elements.
void set_index_variables(KernelHost& h) {
  // 88, 45 and 212 are the values the catalogue's frames assume; the index tests override one of
  // them at a time.
  h.host.set_value("format_table_index", platform::Variant::i16(88));
  h.host.set_value("variable_array_index", platform::Variant::i16(45));
  h.host.set_value("Lin2index", platform::Variant::i16(212));
}

// A host with every item registered and the index variables pointing at existing elements.
class Commands : public ::testing::Test {
 protected:
  // The fixture builds a fresh KernelHost k for each test, so every Commands test starts from
  // these index values.
  void SetUp() override { set_index_variables(k); }
  void set(const char* name, std::int16_t v) { k.host.set_value(name, platform::Variant::i16(v)); }
  KernelHost k;
};

// The response codes of the device.
struct Code {
  // number and kind are what SetNumber and SetKind must receive, and text is the default text of
  // the description.
  std::int32_t number, kind;
  const char* text;
  bool sections;  // fr, de and kt follow the default text
};
// Number 8 has three texts, each in a different command set, so these constants differ by text and
// sections, not by number.
const Code c0{0, 0, "No specific error", true}, c2{2, 3, "Invalid selection", true},
    c3{3, 3, "Value was too high", true}, c4{4, 3, "Value was too low", true},
    c5{5, 6, "Too few data bytes received", true}, c6{6, 6, "Field device specific error", true},
    c7{7, 4, "In write protect mode", true}, c8_update_fail{8, 2, "Update fail", true},
    c8_in_progress{8, 2, "Update In progress", true}, c8_nearest{8, 2, "Set to nearest possible value", false},
    c9{9, 3, "Invalid value selection", false}, c11{11, 4, "In multidrop mode", true},
    c16{16, 4, "Access restricted", true};

// ---------------------------------------------------------------------------------------------
// The catalogue

struct Transaction {
  std::int32_t number;
  Frame request, reply;
};
// One command: its name as the host knows it, the number and operation it must be given, and its
// transactions in the order the command holds them.
struct CommandCase {
  const char* name;
  std::int32_t number, operation;
  std::vector<Transaction> transactions;
};

// The reply fields shared by commands 0 and 11: the constant 254 first, then two of the fields
// read through masks.
const Frame kIdentity = {"#254",
                         "manufacturer_id",
                         "device_type",
                         "request_preambles",
                         "universal_revision",
                         "transmitter_revision",
                         "software_revision",
                         "hardware_revision mask 0xF8",
                         "physical_signaling_code mask 0x07",
                         "device_flags",
                         "device_id"};

// With format_table_index 88, variable_array_index 45 and Lin2index 212.
const std::vector<CommandCase>& catalogue() {
  // Built on first call. The frames are written in show()'s notation, and every reply frame goes
  // through reply() so the status pair is never written out by hand.
  static const std::vector<CommandCase> cases = {
      {"read_unique_identifier", 0, 0, {{0, {}, reply(kIdentity)}}},
      {"read_pv", 1, 0, {{0, {}, reply({"parCustomerUnit", "parMeasuredValue"})}}},
      {"read_pv_current_and_percent_range", 2, 0, {{0, {}, reply({"parCurrentOutput", "percent_range"})}}},
      {"read_dynamic_variables_and_pv_current",
       3,
       0,
       {{0, {}, reply({"parCurrentOutput", "parCustomerUnit", "parMeasuredValue"})}}},
      {"write_polling_address", 6, 1, {{0, {"polling_address"}, reply({"polling_address"})}}},
      {"read_unique_identifier_with_tag", 11, 2, {{0, {"tag"}, reply(kIdentity)}}},
      {"read_message", 12, 0, {{0, {}, reply({"message"})}}},
      {"read_tag_descriptor_date", 13, 0, {{0, {}, reply({"tag", "descriptor", "date"})}}},
      {"read_pv_sensor_info",
       14,
       0,
       {{0,
         {},
         reply({"sensor_serial_number", "parDistanceUnit", "sensor_upper_limit", "sensor_lower_limit",
                "sensor_minimum_span"})}}},
      {"read_pv_output_info",
       15,
       0,
       {{0,
         {},
         reply({"parOutputOnAlarm", "output_transfer_function", "parCustomerUnit", "dummy_float", "dummy_float",
                "parOutputDamping", "write_protect", "private_label_distributor"})}}},
      {"read_final_assembly_number", 16, 0, {{0, {}, reply({"final_assembly_number"})}}},
      {"write_message", 17, 1, {{0, {"message"}, reply({"message"})}}},
      {"write_tag_descriptor_date", 18, 1, {{0, {"tag", "descriptor", "date"}, reply({"tag", "descriptor", "date"})}}},
      {"write_final_assembly_number", 19, 1, {{0, {"final_assembly_number"}, reply({"final_assembly_number"})}}},
      {"reset_configuration_change_flag", 38, 2, {{0, {}, reply({})}}},
      {"enter_exit_fixed_pv_current_mode", 40, 2, {{0, {"parCurrentOutput"}, reply({"parCurrentOutput"})}}},
      {"perform_master_reset", 42, 2, {{0, {}, reply({})}}},
      {"write_pv_units", 44, 1, {{0, {"parCustomerUnit"}, reply({"parCustomerUnit"})}}},
      {"read_additional_transmitter_status",
       48,
       0,
       {{0,
         {},
         reply({"xmtr_specific_status_0", "xmtr_specific_status_1", "xmtr_specific_status_2", "xmtr_specific_status_3",
                "xmtr_specific_status_4", "xmtr_specific_status_5"})}}},
      {"write_number_of_response_preambles", 59, 1, {{0, {"response_preambles"}, reply({"response_preambles"})}}},
      {"write_burst_command_number", 108, 1, {{0, {"burst_command_number"}, reply({"burst_command_number"})}}},
      {"burst_mode_control", 109, 1, {{0, {"burst_mode_select"}, reply({"burst_mode_select"})}}},
      {"read_display_format", 142, 0, {{0, {"format_table_index (index)"}, reply({"format_table_index", "format"})}}},
      {"read_index_parameter",
       174,
       0,
       {{1, {"variable_array_index (index)"}, reply({"parEmptyCalibration"})},
        {2, {"#0", "#0"}, reply({"parOperationCode_DIAGNOSTIC"})},
        {3, {"#0", "#46"}, reply({"parOperationMode_DIAGNOSTIC"})},
        {10, {"Lin2index (index)"}, reply({"LEInputLevelManual_1_0", "LE_InputVolume_1_0"})}}},
      {"write_index_parameter",
       175,
       1,
       {{1, {"variable_array_index (index)", "parEmptyCalibration"}, reply({"parEmptyCalibration"})},
        {2, {"#0", "#0", "parOperationCode_DIAGNOSTIC"}, reply({"parOperationCode_DIAGNOSTIC"})},
        {3, {"#0", "#46", "parOperationMode_DIAGNOSTIC"}, reply({"parOperationMode_DIAGNOSTIC"})},
        {10,
         {"Lin2index (index)", "LEInputLevelManual_1_0", "LE_InputVolume_1_0"},
         reply({"LEInputLevelManual_1_0", "LE_InputVolume_1_0"})}}},
  };
  return cases;
}

TEST_F(Commands, EachCommandHasItsNumberOperationAndFramesInWireOrder) {
  // The count makes an entry lost from or added to the catalogue fail here instead of going
  // unchecked.
  ASSERT_EQ(catalogue().size(), 25u);
  for (const auto& c : catalogue()) {
    SCOPED_TRACE(c.name);
    // compute_command returns the reference command object, so its fields are read directly.
    auto cmd = k.host.compute_command(c.name);
    EXPECT_EQ(cmd->number_, c.number);
    EXPECT_EQ(cmd->operation_, c.operation);
    std::vector<std::int32_t> numbers;
    for (const auto& t : c.transactions) numbers.push_back(t.number);
    // ASSERT first, so transaction() below cannot throw for a missing number.
    ASSERT_EQ(transaction_numbers(*cmd), numbers);
    for (const auto& t : c.transactions) {
      SCOPED_TRACE("transaction " + std::to_string(t.number));
      const auto& got = transaction(*cmd, t.number);
      EXPECT_EQ(frame(got.request_), t.request);
      EXPECT_EQ(frame(got.reply_), t.reply);
    }
  }
  // A catalogue run with valid index variables must log no message at all.
  EXPECT_TRUE(k.host.messages().empty()) << ::testing::PrintToString(k.host.messages());
}

// The exact sequence of host calls for a request with one field and a reply with one field.
// Request fields are built in order and reply fields from last to first. Then the transaction is
// added to the command and a fresh response-code list is filled code by code.
TEST_F(Commands, WritePollingAddressCallsTheHostInTheFixedOrder) {
  k.host.compute_command("write_polling_address");
  const std::string cmd = "IDDHartCommand<write_polling_address>";
  std::vector<std::string> expected = {
      cmd + ".SetNumber(6)",
      cmd + ".SetOperation(1)",
      "new IDDTransaction#1",
      "IDDTransaction#1.SetNumber(0)",
      "new IDDDataItemList#1",
      "IDDTransaction#1.SetRequest(IDDDataItemList#1)",
      "new IDDDataItem#1",
      "IDDDataItem#1.SetKind(1)",
      "new IDDItemRef#1",
      "IDDItemRef#1.Assign(\"polling_address\", 0)",
      "IDDDataItem#1.SetRef(IDDItemRef#1)",
      "IDDDataItem#1.SetMask(0)",
      "IDDDataItemList#1.Add(IDDDataItem#1, 1, 0)",
      "new IDDDataItemList#2",
      "IDDTransaction#1.SetReply(IDDDataItemList#2)",
      // From the last field to the first, each put in front.
      "new IDDDataItem#2",
      "IDDDataItem#2.SetKind(1)",
      "new IDDItemRef#2",
      "IDDItemRef#2.Assign(\"polling_address\", 0)",
      "IDDDataItem#2.SetRef(IDDItemRef#2)",
      "IDDDataItem#2.SetMask(0)",
      "IDDDataItemList#2.Add(IDDDataItem#2, 1, 0)",
      "new IDDDataItem#3",
      "IDDDataItem#3.SetKind(1)",
      "new IDDItemRef#3",
      "IDDItemRef#3.Assign(\"device_status\", 0)",
      "IDDDataItem#3.SetRef(IDDItemRef#3)",
      "IDDDataItem#3.SetMask(0)",
      "IDDDataItemList#2.Add(IDDDataItem#3, 1, 0)",
      "new IDDDataItem#4",
      "IDDDataItem#4.SetKind(1)",
      "new IDDItemRef#4",
      "IDDItemRef#4.Assign(\"response_code\", 0)",
      "IDDDataItem#4.SetRef(IDDItemRef#4)",
      "IDDDataItem#4.SetMask(0)",
      "IDDDataItemList#2.Add(IDDDataItem#4, 1, 0)",
      cmd + ".Transactions() -> " + cmd + ".Transactions",
      cmd + ".Transactions.Add(IDDTransaction#1)",
      "new IDDResponseCodeList#1",
      cmd + ".SetResponseCodes(IDDResponseCodeList#1)",
  };
  // The write_select set in the order the codes are added; n counts from 1 to match the numbering
  // that normalised() produces.
  const Code codes_in_order[] = {c0, c2, c5, c6, c7, c16};
  int n = 0;
  for (const auto& code : codes_in_order) {
    const std::string c = "IDDResponseCode#" + std::to_string(++n);
    // The trailing ... makes the description a prefix match: only the default text and the first
    // section tag are compared.
    expected.insert(expected.end(),
                    {"new " + c, c + ".SetNumber(" + std::to_string(code.number) + ")",
                     c + ".SetKind(" + std::to_string(code.kind) + ")",
                     c + ".SetDescription(\"" + std::string(code.text) + "|fr|...", c + ".SetHelp(\"\")",
                     cmd + ".ResponseCodes() -> IDDResponseCodeList#1", "IDDResponseCodeList#1.Add(" + c + ")"});
  }
  // calls() holds every host call of the request; normalised() renumbers objects and drops the
  // list getters before the comparison.
  expect_lines(normalised(k.calls()), expected);
}

TEST_F(Commands, AnIndexedReferenceIsResolvedThroughTheArrayAndTheIndexVariable) {
  // The array and the index variable are computed beforehand, so that only the command's own
  // calls remain.
  k.host.compute_array("format_table");
  k.host.compute_variable("format_table_index");
  k.host.recorder().clear();
  k.host.compute_command("read_display_format");
  auto lines = normalised(k.calls());
  // The slice runs from the transaction's creation to the reply field being added, leaving out the
  // response codes. ASSERT_NE also fails when the start is missing, because find then returns end.
  const auto from = std::find(lines.begin(), lines.end(), "new IDDTransaction#1");
  const auto to = std::find(from, lines.end(), "IDDDataItemList#2.Add(IDDDataItem#2, 1, 0)");
  ASSERT_NE(to, lines.end());
  // The request field carries the index variable with both flags. The reply's format field is
  // resolved by asking for the array, reading the index variable's value (88) and taking the
  // element at that value, whose ItemRef goes into the field.
  expect_lines({from, to + 1}, {
                                   "new IDDTransaction#1",
                                   "IDDTransaction#1.SetNumber(0)",
                                   "new IDDDataItemList#1",
                                   "IDDTransaction#1.SetRequest(IDDDataItemList#1)",
                                   "new IDDDataItem#1",
                                   "IDDDataItem#1.SetKind(1)",
                                   "new IDDItemRef#1",
                                   "IDDItemRef#1.Assign(\"format_table_index\", 0)",
                                   "IDDDataItem#1.SetRef(IDDItemRef#1)",
                                   "IDDDataItem#1.SetMask(0)",
                                   "IDDDataItem#1.SetInfoFlag(-1)",
                                   "IDDDataItem#1.SetIndexFlag(-1)",
                                   "IDDDataItemList#1.Add(IDDDataItem#1, 1, 0)",
                                   "new IDDDataItemList#2",
                                   "IDDTransaction#1.SetReply(IDDDataItemList#2)",
                                   "new IDDDataItem#2",
                                   "IDDDataItem#2.SetKind(1)",
                                   "new IDDItemRef#2",
                                   "IDDItemRef#2.Assign(\"format_table\", 8)",
                                   "IDDKernel.Array(IDDItemRef#2) -> IDDArray<format_table>",
                                   "IDDArray<format_table>.AsItem() -> IDDArray<format_table>",
                                   "new IDDItemRef#3",
                                   "IDDItemRef#3.Assign(\"format_table_index\", 0)",
                                   "IDDKernel.Variable(IDDItemRef#3) -> IDDVariable<format_table_index>",
                                   "IDDVariable<format_table_index>.Value() -> i16:88",
                                   "IDDArray<format_table>.AsArray() -> IDDArray<format_table>",
                                   "IDDKernel.ArrayElement(IDDArray<format_table>, i16:88) -> IDDVariable<format>",
                                   "IDDVariable<format>.ItemRef() -> ItemRef<format>",
                                   "IDDDataItem#2.SetRef(ItemRef<format>)",
                                   "IDDDataItem#2.SetMask(0)",
                                   "IDDDataItemList#2.Add(IDDDataItem#2, 1, 0)",
                               });
}

// Element 1 of dynamic_variables is a collection, and the field's member name selects the variable
// inside it. The index here is the constant i16:1, so no variable is read; the Kind() check
// confirms the member is a variable.
TEST_F(Commands, AMemberReferenceGoesThroughElementOneAndTheMemberName) {
  k.host.compute_array("dynamic_variables");
  k.host.compute_collection("var_collection_level_1");
  k.host.recorder().clear();
  k.host.compute_command("read_pv");
  auto lines = normalised(k.calls());
  // The slice starts at the first data item created and ends when that item is added to the reply
  // list.
  const auto from = std::find(lines.begin(), lines.end(), "new IDDDataItem#1");
  const auto to = std::find(from, lines.end(), "IDDDataItemList#2.Add(IDDDataItem#1, 1, 0)");
  ASSERT_NE(to, lines.end());
  // The reply's last field, DIGITAL_VALUE, is built first.
  expect_lines(
      {from, to + 1},
      {
          "new IDDDataItem#1",
          "IDDDataItem#1.SetKind(1)",
          "new IDDItemRef#1",
          "IDDItemRef#1.Assign(\"dynamic_variables\", 8)",
          "IDDKernel.Array(IDDItemRef#1) -> IDDArray<dynamic_variables>",
          "IDDArray<dynamic_variables>.AsItem() -> IDDArray<dynamic_variables>",
          "IDDArray<dynamic_variables>.AsArray() -> IDDArray<dynamic_variables>",
          "IDDKernel.ArrayElement(IDDArray<dynamic_variables>, i16:1) -> IDDItemCollection<var_collection_level_1>",
          "IDDItemCollection<var_collection_level_1>.AsCollection() -> IDDItemCollection<var_collection_level_1>",
          "IDDKernel.CollectionMember(IDDItemCollection<var_collection_level_1>, text:\"DIGITAL_VALUE\") -> "
          "IDDVariable<parMeasuredValue>",
          "IDDVariable<parMeasuredValue>.ItemRef() -> ItemRef<parMeasuredValue>",
          "ItemRef<parMeasuredValue>.Kind() -> 0",
          "IDDDataItem#1.SetRef(ItemRef<parMeasuredValue>)",
          "IDDDataItem#1.SetMask(0)",
          "IDDDataItemList#2.Add(IDDDataItem#1, 1, 0)",
      });
}

// ---------------------------------------------------------------------------------------------
// Response codes

TEST_F(Commands, EachCommandGetsItsSetOfResponseCodesInAscendingOrder) {
  // Sets named after the commands that use them. One Code may appear in several sets, and within
  // each set the codes ascend by number.
  const std::vector<Code> read = {c0, c6, c16}, read_update = {c0, c6, c8_update_fail, c16},
                          read_status = {c0, c6, c8_in_progress, c16}, write = {c0, c5, c6, c7, c16},
                          write_select = {c0, c2, c5, c6, c7, c16}, write_range = {c0, c3, c4, c5, c6, c7, c16},
                          command_tag = {c0, c5, c6, c16}, command_protect = {c0, c6, c7, c16},
                          fixed_current = {c0, c3, c4, c5, c6, c7, c11, c16}, index_read = {c0, c2, c5},
                          index_write = {c0, c2, c3, c4, c5, c7, c8_nearest, c9, c16};
  // Each command name with the set its response codes must match one for one.
  const std::pair<const char*, const std::vector<Code>*> cases[] = {
      {"read_unique_identifier", &read},
      {"read_pv", &read_update},
      {"read_pv_current_and_percent_range", &read_update},
      {"read_dynamic_variables_and_pv_current", &read_update},
      {"write_polling_address", &write_select},
      {"read_unique_identifier_with_tag", &command_tag},
      {"read_message", &read},
      {"read_tag_descriptor_date", &read},
      {"read_pv_sensor_info", &read},
      {"read_pv_output_info", &read},
      {"read_final_assembly_number", &read},
      {"write_message", &write},
      {"write_tag_descriptor_date", &write},
      {"write_final_assembly_number", &write},
      {"reset_configuration_change_flag", &command_protect},
      {"enter_exit_fixed_pv_current_mode", &fixed_current},
      {"perform_master_reset", &read},
      {"write_pv_units", &write_select},
      {"read_additional_transmitter_status", &read_status},
      {"write_number_of_response_preambles", &write_range},
      {"write_burst_command_number", &write_select},
      {"burst_mode_control", &write_select},
      {"read_display_format", &index_read},
      {"read_index_parameter", &index_read},
      {"write_index_parameter", &index_write},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    auto cmd = k.host.compute_command(name);
    // The flag shows that SetResponseCodes was called, not just that some list exists.
    EXPECT_TRUE(cmd->response_codes_set_);
    const auto got = codes(cmd->response_codes_);
    // ASSERT on the size so the indexed loop stays within both lists.
    ASSERT_EQ(got.size(), expected->size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const auto& e = (*expected)[i];
      SCOPED_TRACE("code " + std::to_string(e.number) + " " + e.text);
      ASSERT_NE(got[i], nullptr);
      EXPECT_EQ(got[i]->number_, e.number);
      EXPECT_EQ(got[i]->kind_, e.kind);
      ASSERT_TRUE(got[i]->description_);
      // Only the default text is compared here; sections() then checks which languages follow, in
      // their order.
      EXPECT_EQ(default_text(*got[i]->description_), e.text);
      const std::vector<std::string> languages =
          e.sections ? std::vector<std::string>{"fr", "de", "kt"} : std::vector<std::string>{};
      EXPECT_EQ(sections(*got[i]->description_), languages);
      EXPECT_EQ(got[i]->help_, "");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Index variables choose the element at every request

TEST(CommandIndex, IndexVariablesChooseTheElementOfTheIndexedFields) {
  // Each case starts a new host, sets the three index variables and then changes one, so only the
  // fields read through that variable move. In these cases a Lin2index element's last number is
  // the index minus 212: 212, 220 and 243 give _1_0, _1_8 and _1_31. format_table_index 0 and 89
  // still reach format.
  struct Case {
    const char* command;
    const char* variable;
    std::int16_t value;
    std::int32_t transaction;
    Frame request, reply;
  };
  const Case cases[] = {
      {"read_display_format",
       "format_table_index",
       0,
       0,
       {"format_table_index (index)"},
       reply({"format_table_index", "format"})},
      {"read_display_format",
       "format_table_index",
       89,
       0,
       {"format_table_index (index)"},
       reply({"format_table_index", "format"})},
      {"read_index_parameter",
       "variable_array_index",
       59,
       1,
       {"variable_array_index (index)"},
       reply({"parMeasuredValue"})},
      {"write_index_parameter",
       "variable_array_index",
       46,
       1,
       {"variable_array_index (index)", "parOperationMode"},
       reply({"parOperationMode"})},
      {"read_index_parameter",
       "Lin2index",
       243,
       10,
       {"Lin2index (index)"},
       reply({"LEInputLevelManual_1_31", "LE_InputVolume_1_31"})},
      {"write_index_parameter",
       "Lin2index",
       243,
       10,
       {"Lin2index (index)", "LEInputLevelManual_1_31", "LE_InputVolume_1_31"},
       reply({"LEInputLevelManual_1_31", "LE_InputVolume_1_31"})},
      {"write_index_parameter",
       "Lin2index",
       220,
       10,
       {"Lin2index (index)", "LEInputLevelManual_1_8", "LE_InputVolume_1_8"},
       reply({"LEInputLevelManual_1_8", "LE_InputVolume_1_8"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.variable + "=" + std::to_string(c.value));
    // A fresh host per case, so values and objects of an earlier case cannot carry over.
    KernelHost h;
    set_index_variables(h);
    h.host.set_value(c.variable, platform::Variant::i16(c.value));
    auto cmd = h.host.compute_command(c.command);
    const auto& t = transaction(*cmd, c.transaction);
    EXPECT_EQ(frame(t.request_), c.request);
    EXPECT_EQ(frame(t.reply_), c.reply);
    EXPECT_TRUE(h.host.messages().empty()) << ::testing::PrintToString(h.host.messages());
  }
}

// An index with no element leaves the field's reference set to nothing with mask 0, and one
// message is logged per unresolved field. The write command reports its request field and its
// reply field separately, and each Lin2index case reports both fields of its pair. The expected
// code counts, 9 and 3, are the sizes of the index_write and index_read sets.
TEST(CommandIndex, AnIndexWithoutElementLeavesTheFieldEmptyAndReportsWhere) {
  struct Case {
    const char* command;
    const char* variable;
    std::int16_t value;
    std::int32_t transaction;
    Frame request, reply;
    std::vector<std::string> messages;  // in the order the fields are built: last field first
  };
  // Messages use ~ because the position follows a device file name that is not fixed. In the
  // Lin2index cases column 61 belongs to the second field of each pair, and request fields report
  // before reply fields.
  const Case cases[] = {
      {"read_display_format",
       "format_table_index",
       5,
       0,
       {"format_table_index (index)"},
       reply({"format_table_index", "(nothing)"}),
       {"~:6650, 39" + kNothing}},
      {"read_display_format",
       "format_table_index",
       90,
       0,
       {"format_table_index (index)"},
       reply({"format_table_index", "(nothing)"}),
       {"~:6650, 39" + kNothing}},
      // 105 has a unit element but no value element.
      {"read_index_parameter",
       "variable_array_index",
       105,
       1,
       {"variable_array_index (index)"},
       reply({"(nothing)"}),
       {"~: 138, 37" + kNothing}},
      {"write_index_parameter",
       "variable_array_index",
       105,
       1,
       {"variable_array_index (index)", "(nothing)"},
       reply({"(nothing)"}),
       {"~: 202, 45" + kNothing, "~: 210, 45" + kNothing}},
      {"read_index_parameter",
       "Lin2index",
       244,
       10,
       {"Lin2index (index)"},
       reply({"(nothing)", "(nothing)"}),
       {"~: 178, 61" + kNothing, "~: 178, 32" + kNothing}},
      // 0 is a point number of the other linearisation arrays, not of these.
      {"write_index_parameter",
       "Lin2index",
       0,
       10,
       {"Lin2index (index)", "(nothing)", "(nothing)"},
       reply({"(nothing)", "(nothing)"}),
       {"~: 248, 61" + kNothing, "~: 248, 32" + kNothing, "~: 254, 61" + kNothing, "~: 254, 32" + kNothing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.variable + "=" + std::to_string(c.value));
    KernelHost h;
    set_index_variables(h);
    h.host.set_value(c.variable, platform::Variant::i16(c.value));
    auto cmd = h.host.compute_command(c.command);
    const auto& t = transaction(*cmd, c.transaction);
    EXPECT_EQ(frame(t.request_), c.request);
    EXPECT_EQ(frame(t.reply_), c.reply);
    expect_messages(h.host.messages(), c.messages);
    // The command is built to the end all the same.
    EXPECT_EQ(codes(cmd->response_codes_).size(), std::string(c.command) == "write_index_parameter" ? 9u : 3u);
  }
}

// ---------------------------------------------------------------------------------------------
// Members of the primary variable's collection that cannot be resolved

std::vector<host::Ptr<host::IDDMember>>& members_of_primary_variable(KernelHost& h) {
  // Computes the primary variable's collection and hands back its member vector by reference.
  // Tests edit it before computing a command, and the command then sees the edited members.
  auto coll = h.host.compute_collection("var_collection_level_1");
  return std::dynamic_pointer_cast<refhost::RefMemberList>(coll->members_)->items_;
}

// Empty when the member has no name.
std::string member_name(const host::Ptr<host::IDDMember>& m) {
  return dynamic_cast<const refhost::RefMember&>(*m).name_.value_or("");
}

// Builds an exact "=" expectation: the file, a colon and space, then the line and column with the
// host's padding kept, as in "668, 94".
std::string at(const std::string& file, const char* line_and_column) { return "=" + file + ": " + line_and_column; }

// Removing members of the primary variable's collection leaves every field read through one as
// "(nothing)" with a message. Fields not read through the collection, such as write_protect, stay
// resolved.
TEST(CommandMembers, AMissingMemberLeavesItsFieldEmptyAndReportsWhere) {
  struct Case {
    const char* command;
    std::vector<std::string> removed;  // empty: every member
    Frame request, reply;
    std::vector<std::string> messages;  // in the order the fields are built: last field first
  };
  const Frame none = {"(nothing)"};
  // read_pv without DIGITAL_UNITS keeps parMeasuredValue and loses the other field.
  // read_pv_output_info without UPPER_RANGE_VALUE loses only the first dummy_float, which ties
  // each position to a member name.
  const Case cases[] = {
      {"read_pv",
       {},
       {},
       reply({"(nothing)", "(nothing)"}),
       {at(kUniv5, "668,132") + kNothing, at(kUniv5, "668, 94") + kNothing}},
      {"read_pv", {"DIGITAL_UNITS"}, {}, reply({"(nothing)", "parMeasuredValue"}), {at(kUniv5, "668, 94") + kNothing}},
      {"read_pv_current_and_percent_range",
       {},
       {},
       reply({"(nothing)", "(nothing)"}),
       {at(kUniv5, "694,131") + kNothing, at(kUniv5, "694, 94") + kNothing}},
      {"read_dynamic_variables_and_pv_current",
       {},
       {},
       reply({"(nothing)", "(nothing)", "(nothing)"}),
       {"~: 628, 44" + kNothing, "~: 627, 44" + kNothing, "~: 626, 44" + kNothing}},
      {"read_pv_sensor_info",
       {},
       {},
       reply({"(nothing)", "(nothing)", "(nothing)", "(nothing)", "(nothing)"}),
       {at(kUniv5, "930, 64") + kNothing, at(kUniv5, "929,107") + kNothing, at(kUniv5, "929, 64") + kNothing,
        at(kUniv5, "928,109") + kNothing, at(kUniv5, "928, 64") + kNothing}},
      {"read_pv_output_info",
       {},
       {},
       reply({"(nothing)", "(nothing)", "(nothing)", "(nothing)", "(nothing)", "(nothing)", "write_protect",
              "private_label_distributor"}),
       {at(kUniv5, "999, 64") + kNothing, at(kUniv5, "998,142") + kNothing, at(kUniv5, "998,100") + kNothing,
        at(kUniv5, "998, 64") + kNothing, at(kUniv5, "997, 99") + kNothing, at(kUniv5, "997, 64") + kNothing}},
      {"read_pv_output_info",
       {"UPPER_RANGE_VALUE"},
       {},
       reply({"parOutputOnAlarm", "output_transfer_function", "parCustomerUnit", "(nothing)", "dummy_float",
              "parOutputDamping", "write_protect", "private_label_distributor"}),
       {at(kUniv5, "998,100") + kNothing}},
      {"enter_exit_fixed_pv_current_mode",
       {},
       none,
       reply(none),
       {at(kCommon7, "331, 48") + kNothing, at(kCommon7, "335, 78") + kNothing}},
      {"write_pv_units",
       {},
       none,
       reply(none),
       {at(kCommon7, "440, 48") + kNothing, at(kCommon7, "445, 78") + kNothing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " without " + (c.removed.empty() ? "any member" : c.removed.front()));
    KernelHost h;
    set_index_variables(h);
    auto& members = members_of_primary_variable(h);
    // An empty list removes every member; otherwise only the named ones go.
    if (c.removed.empty())
      members.clear();
    else
      std::erase_if(members, [&](const auto& m) {
        return std::find(c.removed.begin(), c.removed.end(), member_name(m)) != c.removed.end();
      });
    auto cmd = h.host.compute_command(c.command);
    // Each of these commands has a single transaction numbered 0; the ASSERT runs before
    // transaction(*cmd, 0) is used.
    ASSERT_EQ(transaction_numbers(*cmd), std::vector<std::int32_t>{0});
    EXPECT_EQ(frame(transaction(*cmd, 0).request_), c.request);
    EXPECT_EQ(frame(transaction(*cmd, 0).reply_), c.reply);
    expect_messages(h.host.messages(), c.messages);
    EXPECT_TRUE(cmd->response_codes_set_);
    // Response codes are still built after fields have failed.
    EXPECT_FALSE(codes(cmd->response_codes_).empty());
  }
}

// DIGITAL_VALUE's reference is replaced by one naming an item of another kind. The field is
// refused with kNotVariable at the same position that reports a missing DIGITAL_VALUE, and the
// other field stays resolved.
TEST(CommandMembers, AMemberThatIsNoVariableIsRefused) {
  struct Case {
    const char* target;
    std::int32_t kind;
  };
  const Case cases[] = {{"root_menu", 2}, {"meas_val_unit", 9}, {"format_table", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    KernelHost h;
    for (auto& m : members_of_primary_variable(h))
      if (member_name(m) == "DIGITAL_VALUE") {
        // A reference recorded under the label ItemRef<test>; name_it gives it the target name and
        // kind.
        auto ref = std::make_shared<refhost::RefItemRef>(h.host.recorder(), "ItemRef<test>");
        ref->name_it(c.target, c.kind);
        dynamic_cast<refhost::RefMember&>(*m).ref_ = ref;
      }
    auto cmd = h.host.compute_command("read_pv");
    EXPECT_EQ(frame(transaction(*cmd, 0).reply_), reply({"parCustomerUnit", "(nothing)"}));
    expect_messages(h.host.messages(), {at(kUniv5, "668,132") + kNotVariable});
  }
}

// With the element list of dynamic_variables emptied, each of read_pv's two fields fails at
// element 1 and logs once, and no CollectionMember call is made.
TEST(CommandMembers, AMissingElementOneIsReportedOncePerFieldWithoutLookingForTheMember) {
  KernelHost h;
  auto array = h.host.compute_array("dynamic_variables");
  std::dynamic_pointer_cast<refhost::RefArrayElementList>(array->elements_)->items_.clear();
  // Clearing after compute_array leaves only the command's own calls for the check below.
  h.host.recorder().clear();
  auto cmd = h.host.compute_command("read_pv");
  EXPECT_EQ(frame(transaction(*cmd, 0).reply_), reply({"(nothing)", "(nothing)"}));
  expect_messages(h.host.messages(), {at(kUniv5, "668,132") + kNothing, at(kUniv5, "668, 94") + kNothing});
  for (const auto& line : h.calls()) EXPECT_EQ(line.find("CollectionMember"), std::string::npos) << line;
}

// Element 88 of format_table is made to name a collection of kind 9. With no member name on that
// field, the element goes into the field as it is and no message is logged.
TEST(CommandMembers, AnElementWithoutMemberIsTakenAsItComes) {
  KernelHost h;
  h.host.set_value("format_table_index", platform::Variant::i16(88));
  auto array = h.host.compute_array("format_table");
  for (auto& e : std::dynamic_pointer_cast<refhost::RefArrayElementList>(array->elements_)->items_) {
    auto& element = dynamic_cast<refhost::RefArrayElement&>(*e);
    if (element.index_ != 88) continue;
    auto ref = std::make_shared<refhost::RefItemRef>(h.host.recorder(), "ItemRef<test>");
    ref->name_it("var_collection_level_1", 9);
    element.ref_ = ref;
  }
  auto cmd = h.host.compute_command("read_display_format");
  EXPECT_EQ(frame(transaction(*cmd, 0).reply_), reply({"format_table_index", "var_collection_level_1 kind 9"}));
  EXPECT_TRUE(h.host.messages().empty()) << ::testing::PrintToString(h.host.messages());
}

// ---------------------------------------------------------------------------------------------
// Objects: what is appended, what is new

TEST_F(Commands, ComputingTwiceAppendsTheTransactionsAndKeepsOnlyTheLastResponseCodes) {
  // find_as gets the command object before any request, so the lists it held from the start can be
  // compared with what the requests leave.
  auto cmd = k.host.find_as<refhost::RefCommand>("read_index_parameter");
  const auto held_codes = cmd->response_codes_;
  const auto held_transactions = cmd->transactions_;
  k.host.compute_command("read_index_parameter");
  const auto first_codes = cmd->response_codes_;
  const auto first = transactions(*cmd);
  // The second request follows the index variable as it is now.
  set("variable_array_index", 59);
  k.host.compute_command("read_index_parameter");

  // The transaction list stays the same object, and each request appends its four transactions: 1,
  // 2, 3, 10 twice.
  EXPECT_EQ(cmd->transactions_, held_transactions);
  EXPECT_EQ(transaction_numbers(*cmd), (std::vector<std::int32_t>{1, 2, 3, 10, 1, 2, 3, 10}));
  const auto all = transactions(*cmd);
  ASSERT_EQ(all.size(), 8u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i], first[i]);
    // The second request's transactions, and their request and reply lists, are new objects rather
    // than reused ones.
    EXPECT_NE(all[i + 4], all[i]);
    EXPECT_NE(all[i + 4]->request_, all[i]->request_);
    EXPECT_NE(all[i + 4]->reply_, all[i]->reply_);
  }
  EXPECT_EQ(frame(all[0]->reply_), reply({"parEmptyCalibration"}));
  EXPECT_EQ(frame(all[4]->reply_), reply({"parMeasuredValue"}));

  // The response-code list, by contrast, is replaced on each request. The held list stays empty,
  // the first request's list keeps its 3 codes, and the last list holds new objects numbered 0, 2
  // and 5.
  EXPECT_NE(first_codes, held_codes);
  EXPECT_NE(cmd->response_codes_, first_codes);
  EXPECT_TRUE(codes(held_codes).empty());
  EXPECT_EQ(codes(first_codes).size(), 3u);
  std::vector<std::int32_t> numbers;
  for (auto* c : codes(cmd->response_codes_)) {
    numbers.push_back(c->number_.value_or(-1));
    for (auto* old : codes(first_codes)) EXPECT_NE(c, old);
  }
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 2, 5}));
}

// Three commands that share the read set each get their own list and their own 3 code objects,
// giving 3 lists and 9 objects.
TEST_F(Commands, CommandsOfOneSetOfResponseCodesShareNoObject) {
  std::set<const void*> lists, objects;
  for (const char* name : {"read_unique_identifier", "read_message", "perform_master_reset"}) {
    auto cmd = k.host.compute_command(name);
    lists.insert(cmd->response_codes_.get());
    for (auto* c : codes(cmd->response_codes_)) objects.insert(c);
  }
  EXPECT_EQ(lists.size(), 3u);
  EXPECT_EQ(objects.size(), 9u);
}

TEST_F(Commands, ANameThatIsNoCommandLeavesTheObjectAlone) {
  auto cmd = k.host.find_as<refhost::RefCommand>("read_pv");
  const auto held_codes = cmd->response_codes_;
  // Empty, wrong case, extra spaces, a prefix, an extension, and names of items that are not
  // commands.
  for (const char* name : {"", "READ_PV", "read_pv ", " read_pv", "read_p", "read_pv_", "parDistanceUnit", "root_menu",
                           "dynamic_variables", "write_index_parameter2"}) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    host::Ptr<host::IDDHartCommand> obj = cmd;
    // The data model is called directly, not through compute_command, so both the returned object
    // and what happens to obj can be checked.
    auto result = k.host.data_model()->ComputeCmdAttrs(k.host.kernel(), k.host.model(), name, obj);
    EXPECT_EQ(result.get(), static_cast<host::IDDHartCommand*>(cmd.get()));
    EXPECT_EQ(obj.get(), static_cast<host::IDDHartCommand*>(cmd.get()));
  }
  // No host call was recorded and none of the command's attributes was set.
  EXPECT_TRUE(k.lines().empty()) << ::testing::PrintToString(k.lines());
  EXPECT_FALSE(cmd->number_);
  EXPECT_FALSE(cmd->operation_);
  EXPECT_TRUE(transactions(*cmd).empty());
  EXPECT_FALSE(cmd->response_codes_set_);
  EXPECT_EQ(cmd->response_codes_, held_codes);
  EXPECT_TRUE(k.host.messages().empty());
}

// ---------------------------------------------------------------------------------------------
// The built library

TEST(CommandLibrary, TheLoadedLibraryBuildsAndReportsAsTheLinkedOne) {
  // The same request runs twice: once on a host given no model and once on one given the loaded
  // component's data model. The two runs must log the same messages and record the same calls.
  struct Outcome {
    std::vector<std::string> lines, messages;
    Frame reply;
  };
  auto run = [](host::Ptr<host::IDDDataModel> model) {
    KernelHost h(true, std::move(model));
    // 5 has no element in format_table, so both runs also go through the message path.
    h.host.set_value("format_table_index", platform::Variant::i16(5));
    auto cmd = h.host.compute_command("read_display_format");
    return Outcome{h.lines(), h.host.messages(), frame(transaction(*cmd, 0).reply_)};
  };
  const auto linked = run(nullptr);
  auto component = testing_support::load_component();
  const auto loaded = run(component->data_model);
  EXPECT_EQ(loaded.reply, reply({"format_table_index", "(nothing)"}));
  expect_messages(loaded.messages, {"~:6650, 39" + kNothing});
  EXPECT_EQ(loaded.messages, linked.messages);
  // Compared line by line, so the first call that differs is the one shown.
  expect_lines(loaded.lines, linked.lines);
}

}  // namespace
