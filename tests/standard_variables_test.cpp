// Standard HART variables and code tables: the telling rows of every code table, descriptions
// copied from a code table at every build, bit status and output classes, the handling of the
// communication settings and of the user texts, and the exact calls of a copied description.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/identity.hpp"
#include "refhost/language.hpp"
#include "support/kernel_host.hpp"

using platform::Variant;
using testing_support::KernelHost;

namespace {

// Pairs a variable built by the host with its type descriptor cast to RefTypeDesc. The cast yields
// null for any other descriptor, and the accessors dereference type without a check, so use them
// only on enumerated or bit variables.
struct Built {
  std::shared_ptr<refhost::RefVariable> var;
  std::shared_ptr<refhost::RefTypeDesc> type;

  // Returns keys in the order enums_ yields them. The tests compare this order with the order in
  // which values were added: burst_mode_select must give {1, 0}, not {0, 1}.
  std::vector<std::int32_t> keys() const {
    std::vector<std::int32_t> out;
    for (const auto& [key, value] : type->enums_) out.push_back(key);
    return out;
  }
  // Linear search that returns the first entry with this key. It gives nullptr when the key is
  // missing or when the stored value is not a RefEnumValue.
  std::shared_ptr<refhost::RefEnumValue> value(std::int32_t key) const {
    for (const auto& [k, v] : type->enums_)
      if (k == key) return std::dynamic_pointer_cast<refhost::RefEnumValue>(v);
    return nullptr;
  }
  // Keeps three cases apart: "(absent)" for a missing key, "(unset)" for a value with no
  // description, and otherwise the text itself. An empty description therefore differs from an
  // unset one.
  std::string description(std::int32_t key) const {
    auto v = value(key);
    return v ? v->description_.value_or("(unset)") : "(absent)";
  }
  // Only a help text explicitly set to "" comes back empty. An unset or missing help yields a
  // non-empty marker, which TellingRows counts as having help.
  std::string help(std::int32_t key) const {
    auto v = value(key);
    return v ? v->help_.value_or("(unset)") : "(absent)";
  }
  // Looks up a bit entry by its mask in bits_. It returns nullptr when the mask is missing or the
  // entry is not a RefBitEnumValue.
  std::shared_ptr<refhost::RefBitEnumValue> bit(std::int32_t mask) const {
    for (const auto& [k, v] : type->bits_)
      if (k == mask) return std::dynamic_pointer_cast<refhost::RefBitEnumValue>(v);
    return nullptr;
  }
  // Masks in the order bits_ yields them; MasksAndWhatEveryBitGets expects them ascending.
  std::vector<std::int32_t> masks() const {
    std::vector<std::int32_t> out;
    for (const auto& [key, value] : type->bits_) out.push_back(key);
    return out;
  }
};

// Each call has the host compute the variable again, and the host records every call it makes. A
// later build therefore sees changes made to other objects in between, which CopiedDescriptions
// relies on.
Built build(KernelHost& k, const std::string& name) {
  auto var = k.host.compute_variable(name);
  return {var, std::dynamic_pointer_cast<refhost::RefTypeDesc>(var->type_desc_)};
}

// The untagged default text: what the host shows where no section fits.
std::string default_text(const std::string& text) {
  // Returns "" when there are no sections or the first section carries a tag. For example,
  // "Changed|de|Geändert" gives "Changed".
  auto sections = refhost::split_sections(text);
  return !sections.empty() && sections.front().tag.empty() ? sections.front().text : std::string();
}

// Returns lines.size() when the line is missing. That index is never less than any position inside
// the record, so a missing line makes the EXPECT_LT in TellingRows fail.
std::size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// ---- code tables ----

struct Telling {
  // Key of one row whose texts are checked exactly; only default sections are compared, so
  // translations do not matter.
  std::int32_t key;
  const char* description;  // default text
  const char* help;         // default text; "" for none
};

// Expected shape of one code table after it is built.
struct CodeTableCase {
  const char* name;
  // count is the total number of values. first and last are the first and last keys added, not the
  // smallest and largest: units_code starts at 32 even though it also holds 1.
  std::size_t count;
  std::int32_t first, last, highest;
  // Counts keys whose help() is non-empty, which includes values whose help is unset.
  std::size_t helped;  // values with a help text
  std::vector<Telling> rows;
  // These keys must exist because other variables copy their descriptions from these values.
  std::vector<std::int32_t> copied;  // keys other variables copy from the table
};

// Inclusive on both ends and empty when from > to; range(250, 253) gives {250, 251, 252, 253}.
std::vector<std::int32_t> range(std::int32_t from, std::int32_t to) {
  std::vector<std::int32_t> out;
  for (auto v = from; v <= to; ++v) out.push_back(v);
  return out;
}

// Gives 74 + 1 + 4 = 79 keys in this order. company_identification_code must hold every one of
// them, and private_label_distributor must have exactly these keys in exactly this order.
std::vector<std::int32_t> distributor_keys() {
  auto keys = range(1, 74);
  keys.push_back(100);
  for (auto v : range(250, 253)) keys.push_back(v);
  return keys;
}

// Built once on first call as a function-local static, then shared by every test that walks the
// tables.
const std::vector<CodeTableCase>& code_table_cases() {
  static const std::vector<CodeTableCase> cases = {
      {"unique_device_type_code", 3, 0, 254, 254, 0, {{0, "ASCII Term", ""}, {253, "Spcl", ""}, {254, "Expansion", ""}}, {}},
      {"rosemount_model_code", 35, 1, 39, 39, 0, {}, {}},
      {"rosemount_analytical_model_code", 8, 6, 81, 81, 0, {}, {}},
      {"kayray_model_code", 3, 8, 15, 15, 0, {{8, "4050", ""}, {9, "3680 Dens", ""}, {15, "3280 Steam qual", ""}}, {}},
      {"micro_motion_model_code",
       4, 7, 30, 30, 0,
       {{7, "9712 Mass flo", ""}, {20, "9720", ""}, {21, "9739 Mass flo", ""}, {30, "9701", ""}},
       {}},
      {"units_code",
       165, 32, 253, 253, 160,
       {{32, "degC", "Degrees Celsius"},
        {1, "inH2O", "Inches of Water at 68 Degrees Fahrenheit"},
        {4, "mmH2O", "Millimeters of Water at 68 Degrees Fahrenheit"},
        {237, "MPa", "Megapascals"},
        {238, "inH2O @4DegC", "Inches of Water at 4 Degrees Celsius"},
        {239, "mmH2O @4DegC", "Millimeters of Water at 4 Degrees Celsius"},
        {151, "ft.in16", ""},
        {44, "ft", "Feet"},
        {45, "m", "Meters"},
        {47, "in", "Inches"},
        {49, "mm", "Millimeters"},
        {57, "%", "Percent"},
        {250, "Not used", ""},
        {251, "None", ""},
        {252, "Unknown", ""},
        {253, "Spcl", ""}},
       {}},
      {"transfer_function_code",
       13, 0, 253, 253, 9,
       {{0, "Linear", "Linear"},
        {1, "Sq root", "Square root"},
        {2, "Sq root to 3rd powr", "Square Root to the Third Power"},
        {4, "Spcl curve", "Special curve"},
        {232, "Sq R to 3rd P+SCurv", "Square Root to the Third Power Plus Special Curve"},
        {233, "Sq R to 5th P+SC", "Square Root to the Fifth Power Plus Special Curve"},
        {250, "Not used", ""}},
       {0}},
      {"material_code",
       46, 0, 253, 253, 42,
       {{0, "Carbon Steel", "Carbon Steel"},
        {1, "304 SST", "304 Stainless Steel"},
        {2, "316 SST", "316 Stainless Steel"},
        {10, "PTFE", "PTFE(Teflon)"},
        {25, "Al", "Aluminum"},
        {239, "Monel-400", "Monel 400"},
        {253, "Spcl", ""}},
       {}},
      {"alarm_selection_code",
       7, 0, 253, 253, 3,
       {{0, "Hi", "High"}, {1, "Lo", "Low"}, {239, "Hold last out valu", "Hold Last Output Value"}},
       {}},
      {"write_protect_code",
       6, 0, 253, 253, 2,
       {{0, "No", "Not Write Protected"}, {1, "Yes", "Write Protected"}, {251, "None", ""}, {252, "Unknown", ""}},
       {0, 1, 250, 251, 252, 253}},
      {"company_identification_code",
       117, 1, 253, 253, 0,
       {{1, "Acromag", ""}, {2, "Allen Bradley", ""}, {3, "Ametek", ""}, {17, "Quellmark", ""},
        {113, "Apparatebau Hundsbach", ""}, {250, "Not used", ""}},
       distributor_keys()},
      {"burst_mode_control_code", 6, 0, 253, 253, 0, {{0, "Off", ""}, {1, "On", ""}}, {}},
      {"physical_signaling_codes",
       5, 0, 6, 6, 1,
       {{0, "Bell 202 current", ""}, {2, "RS-485", ""}, {3, "RS-232", "Standards designation."}, {6, "Spcl", ""}},
       {0, 1, 2}},
      {"flag_assignment",
       3, 1, 4, 4, 1,
       {{1, "Multisnsr dev", "Multi Sensor Field Device"},
        {2, "Command #39, EEPROM cntrl, required", ""},
        {4, "Protocol bridge dev", ""}},
       {1, 2, 4}},
      {"operating_mode_code", 5, 0, 253, 253, 0, {{0, "Normal", ""}, {253, "Spcl", ""}}, {}},
      {"analog_output_numbers_code",
       4, 1, 4, 4, 4,
       {{1, "AO1", "Analog Output 1"}, {4, "AO4", "Analog Output 4"}},
       {}},
  };
  return cases;
}

// Each table gets a fresh KernelHost, so the call record holds only that table's build.
TEST(CodeTables, TellingRows) {
  for (const auto& c : code_table_cases()) {
    SCOPED_TRACE(c.name);
    KernelHost k;
    auto b = build(k, c.name);
    auto keys = b.keys();
    // A failed ASSERT returns from the whole test, so the remaining tables go unchecked. The
    // ASSERT also guards the front() and back() calls below it.
    ASSERT_EQ(keys.size(), c.count);
    EXPECT_EQ(keys.front(), c.first);
    EXPECT_EQ(keys.back(), c.last);
    EXPECT_EQ(b.type->max_enum_, c.highest);
    EXPECT_EQ(b.type->type_code_, host::type_code::kEnumerated);
    // Every code table is one byte wide.
    EXPECT_EQ(b.type->size_, 1);
    // Exactly one class, 12, ends up switched on.
    EXPECT_EQ(b.var->classes_->codes().on(), std::vector<std::int32_t>{12});
    std::size_t helped = 0;
    // Adds 1 for every key whose help() is non-empty. For units_code, 160 of its 165 values
    // qualify.
    for (auto key : keys) helped += !b.help(key).empty();
    EXPECT_EQ(helped, c.helped);
    for (const auto& row : c.rows) {
      SCOPED_TRACE(row.key);
      EXPECT_EQ(default_text(b.description(row.key)), row.description);
      EXPECT_EQ(default_text(b.help(row.key)), row.help);
    }
    // Presence is checked only, not text; the copying variables compare text themselves.
    for (auto key : c.copied) EXPECT_NE(b.value(key), nullptr) << "copied key " << key << " is missing";
    // The highest value is announced before any value is added; the classes come last.
    auto calls = k.calls();
    // The exact recorded line, with the expected highest value written in decimal.
    auto max_at = index_of(calls, "IDDVariable<" + std::string(c.name) + ">.TypeDesc.SetMaxEnumValue(" +
                                      std::to_string(c.highest) + ")");
    // The first AddEnumValue anywhere in the record. The host is fresh, so it belongs to this
    // table.
    auto first_add = std::find_if(calls.begin(), calls.end(),
                                  [](const std::string& l) { return l.find(".AddEnumValue(") != std::string::npos; });
    EXPECT_LT(max_at, static_cast<std::size_t>(first_add - calls.begin()));
    // Setting class 12 must be the very last call of the build.
    EXPECT_EQ(calls.back(), "IDDVariable<" + std::string(c.name) + ">.Classes.SetClass(12, -1)");
  }
}

// A table build must leave read_, write_ and valid_ as the host had them, and must set no label or
// help on the variable itself.
TEST(CodeTables, KeepTheHostsHandlingValidityAndLabel) {
  for (const auto& c : code_table_cases()) {
    SCOPED_TRACE(c.name);
    KernelHost k;
    // The checks below read this object after build, so they pass only if build works on the same
    // object the host returned here.
    auto var = k.host.find_as<refhost::RefVariable>(c.name);
    var->read_ = false;
    var->write_ = true;
    // The presets are uncommon values, so any write by the build would change them and be caught.
    var->valid_ = platform::kFalse;
    build(k, c.name);
    EXPECT_EQ(var->read_, false);
    EXPECT_EQ(var->write_, true);
    EXPECT_EQ(var->valid_, platform::kFalse);
    EXPECT_FALSE(var->label_.has_value());
    EXPECT_FALSE(var->help_.has_value());
  }
}

// Units are added grouped by quantity: temperature first, then pressure, 250 to 253 last.
TEST(CodeTables, UnitsComeGroupedByQuantity) {
  // The first 4 keys must be 32 to 35 and the next 17 must be 1 to 14 plus 237 to 239, each group
  // in any order. The last 4 must be exactly 250 to 253 in order.
  KernelHost k;
  auto keys = build(k, "units_code").keys();
  ASSERT_EQ(keys.size(), 165u);
  std::vector<std::int32_t> temperature(keys.begin(), keys.begin() + 4);
  std::vector<std::int32_t> pressure(keys.begin() + 4, keys.begin() + 21);
  std::vector<std::int32_t> closing(keys.end() - 4, keys.end());
  // Sorting makes only membership in each group count, not the order within it.
  std::sort(temperature.begin(), temperature.end());
  std::sort(pressure.begin(), pressure.end());
  EXPECT_EQ(temperature, range(32, 35));
  auto want = range(1, 14);
  for (auto v : range(237, 239)) want.push_back(v);
  EXPECT_EQ(pressure, want);
  EXPECT_EQ(closing, range(250, 253));
}

// Standard texts: an English default, then French, German and Japanese sections in that order
// (a value may leave some out); names of makers and models carry their Japanese section only.
TEST(CodeTables, TextsAreTheDefaultThenFrenchGermanJapanese) {
  // One host serves every table, so each table is built on a host that already built the earlier
  // ones.
  KernelHost k;
  // The allowed tag order; "" stands for the untagged default section.
  const std::vector<std::string> order = {"", "fr", "de", "kt"};
  for (const auto& c : code_table_cases()) {
    auto b = build(k, c.name);
    for (auto key : b.keys()) {
      for (const auto& text : {b.description(key), b.help(key)}) {
        if (text.empty()) continue;
        auto tags = refhost::section_tags(text);
        ASSERT_FALSE(tags.empty());
        // The first section must be untagged.
        EXPECT_EQ(tags.front(), "") << c.name << " " << key << ": no default text";
        std::size_t at = 0;
        // at only moves forward, so a repeated tag passes while an earlier or unknown tag drives
        // at to order.size(). For example, tags "", "de", "kt" move at to 0, 2, 3 and pass; "",
        // "de", "fr" reach 2, then find no "fr" after it and end at 4.
        for (const auto& t : tags) {
          while (at < order.size() && order[at] != t) ++at;
          EXPECT_LT(at, order.size()) << c.name << " " << key << ": section " << t << " out of order";
        }
      }
    }
  }
}

// ---- identity ----

TEST(Identity, TheMakersCodeAndNameAgreeEverywhere) {
  // The maker's code is the only key of manufacturer_id and also its highest value. Its full text,
  // every section included, must match in three tables.
  KernelHost k;
  auto manufacturer = build(k, "manufacturer_id");
  auto companies = build(k, "company_identification_code");
  const auto code = kernel::identity::kManufacturerIdCode;
  EXPECT_EQ(manufacturer.keys(), std::vector<std::int32_t>{code});
  EXPECT_EQ(manufacturer.type->max_enum_, code);
  EXPECT_EQ(manufacturer.description(code), "Quellmark|kt|.b.Quellmark.e.");
  EXPECT_EQ(companies.description(code), manufacturer.description(code));
  auto distributor = build(k, "private_label_distributor");
  EXPECT_EQ(distributor.description(code), manufacturer.description(code));

  // device_type likewise holds only the identity's device type code.
  auto device_type = build(k, "device_type");
  EXPECT_EQ(device_type.keys(), std::vector<std::int32_t>{kernel::identity::kDeviceTypeCode});
  EXPECT_EQ(device_type.description(kernel::identity::kDeviceTypeCode), "QTR4x");
}

// ---- copied descriptions ----

TEST(CopiedDescriptions, FollowTheSourceAsTheHostHoldsIt) {
  // bit selects bits_ by mask instead of enums_ by key; key then holds the mask.
  struct Case {
    const char* variable;
    const char* source;
    std::int32_t key;
    bool bit;
  };
  for (const auto& c : std::vector<Case>{{"output_transfer_function", "transfer_function_code", 0, false},
                                         {"physical_signaling_code", "physical_signaling_codes", 2, false},
                                         {"write_protect", "write_protect_code", 251, false},
                                         {"private_label_distributor", "company_identification_code", 100, false},
                                         {"device_flags", "flag_assignment", 2, true}}) {
    SCOPED_TRACE(c.variable);
    KernelHost k;
    // The source is built first so its value objects exist when the copying variable reads them.
    auto source = build(k, c.source);
    auto before = build(k, c.variable);
    std::string original = c.bit ? before.bit(c.key)->description_.value_or("") : before.description(c.key);
    EXPECT_EQ(original, source.description(c.key));
    EXPECT_FALSE(original.empty());

    // Changes the source's value object in place. Rebuilding the copying variable must return the
    // new text, which shows the text is looked up at every build.
    source.value(c.key)->description_ = "Changed|de|Geändert";
    auto after = build(k, c.variable);
    if (c.bit) {
      EXPECT_EQ(after.bit(c.key)->description_, "Changed|de|Geändert");
      // Help is set to an empty string, not left unset.
      EXPECT_EQ(after.bit(c.key)->help_, "");
    } else {
      EXPECT_EQ(after.description(c.key), "Changed|de|Geändert");
      EXPECT_EQ(after.help(c.key), "");
    }
  }
}

// The copied value 0 comes first, followed by the variable's own values in the order they were
// added. The highest of these, 245, becomes max_enum_.
TEST(CopiedDescriptions, OutputTransferFunctionAddsTheCopiedValueFirst) {
  KernelHost k;
  auto b = build(k, "output_transfer_function");
  EXPECT_EQ(b.keys(), (std::vector<std::int32_t>{0, 245, 241, 242, 4, 243}));
  EXPECT_EQ(b.type->max_enum_, 245);
  EXPECT_EQ(default_text(b.description(0)), "Linear");
  EXPECT_EQ(b.help(0), "");
  // The German section ends in eight blanks.
  EXPECT_EQ(b.description(245), "|en|horizonzal zyl.|de|zylindrisch liegend        ");
  // This text has no untagged section; it starts with an English tag.
  EXPECT_EQ(b.description(243), "|en|clear table|de|Tabelle loeschen");
}

// Keys of copying variables come in ascending order. The distributor's highest value, 253, equals
// its last key.
TEST(CopiedDescriptions, KeysInAscendingOrder) {
  KernelHost k;
  EXPECT_EQ(build(k, "physical_signaling_code").keys(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(build(k, "write_protect").keys(), (std::vector<std::int32_t>{0, 1, 250, 251, 252, 253}));
  auto distributor = build(k, "private_label_distributor");
  EXPECT_EQ(distributor.keys(), distributor_keys());
  EXPECT_EQ(distributor.type->max_enum_, 253);
}

// For each value: the new object gets its value first, then the source is looked up anew and
// its text becomes the description, with an empty help text.
TEST(CopiedDescriptions, ExactCallsOfPhysicalSignalingCode) {
  // Building the source first and then clearing the record leaves only the copying variable's
  // calls. The source's five value objects keep numbers #1 to #5, so new value objects continue at
  // #6.
  KernelHost k;
  build(k, "physical_signaling_codes");
  k.host.recorder().clear();
  build(k, "physical_signaling_code");
  const std::string v = "IDDVariable<physical_signaling_code>";
  const std::string s = "IDDVariable<physical_signaling_codes>";
  std::vector<std::string> want = {
      v + ".SetHelp(\"Physical Signaling Code- The Physical Signaling Code describes the type of Physical Layer "
          "that has been implemented in the hardware that is responsible for the HART Communication port.|fr|Code "
          "de signalisation physique - Le code de signalisation physique décrit le type de couche physique mis en "
          "oeuvre dans le matériel chargé du port de communication HART.|de|Code der physikalischen "
          "Signalisierung - Der Code beschreibt die Art der physikalischen Schicht, die in der für die "
          "HART-Kommunikationsschnittstelle zuständigen Hardware umgesetzt ist.|kt|butsuri shingo- ko-do: "
          ".b.HART.e. tsu-shin po-to o tanto- suru ha-douea ni jisso- sareta butsuri so- no shurui o shimesu.\")",
      v + ".SetLabel(\"Physicl signl code|fr|Code signal phys|de|Phys. Signalcode|kt|butsuri shingo- ko-do\")",
      v + ".SetHandling(0, 0)",
      v + ".SetHandling(1, 0)",
      v + ".SetHandling(1, -1)",
      v + ".Classes() -> " + v + ".Classes",
  };
  // All 13 classes from 0 to 12 are cleared first, then only class 8 is set.
  for (int code = 0; code <= 12; ++code) want.push_back(v + ".Classes.SetClass(" + std::to_string(code) + ", 0)");
  want.push_back(v + ".Classes.SetClass(8, -1)");
  want.push_back(v + ".TypeDesc() -> " + v + ".TypeDesc");
  want.push_back(v + ".TypeDesc.SetTypeCode(4)");
  want.push_back(v + ".TypeDesc.SetSize(1)");
  // The highest value, 2, is announced before any value is added, just as for the code tables.
  want.push_back(v + ".TypeDesc.SetMaxEnumValue(2)");
  // The source's own value objects were made when it was built: #1 to #5.
  const std::vector<std::string> texts = {
      "Bell 202 current|fr|Bell 202 courant|de|Bell 202 Strom|kt|.b.Bell 202.e. denryu-",
      "Bell 202 voltage|fr|Bell 202 tension|de|Bell 202 Spannung|kt|.b.Bell 202.e. den'atsu",
      "RS-485|fr|RS-485|de|RS-485|kt|.b.RS-485.e."};
  // For key k, the new value object is #6+k, the item reference is #1+k and the source's value is
  // #1+k. For key 2 that gives IDDEnumValue#8, IDDItemRef#3 and IDDEnumValue#3.
  for (int key = 0; key <= 2; ++key) {
    auto value = "IDDEnumValue#" + std::to_string(6 + key);
    auto ref = "IDDItemRef#" + std::to_string(1 + key);
    auto k_str = std::to_string(key);
    auto text = "\"" + texts[static_cast<std::size_t>(key)] + "\"";
    // Per value, the order is: create the object and set its key, resolve the source again through
    // a fresh item reference, read the description, set it with an empty help, then add the value.
    want.insert(want.end(), {
                                "new " + value,
                                value + ".SetValue(" + k_str + ")",
                                "new " + ref,
                                ref + ".Assign(\"physical_signaling_codes\", 0)",
                                "IDDKernel.Variable(" + ref + ") -> " + s,
                                s + ".AsItem() -> " + s,
                                s + ".AsVariable() -> " + s,
                                s + ".TypeDesc() -> " + s + ".TypeDesc",
                                s + ".TypeDesc.EnumValue(" + k_str + ") -> IDDEnumValue#" + std::to_string(1 + key),
                                "IDDEnumValue#" + std::to_string(1 + key) + ".Description() -> " + text,
                                value + ".SetDescription(" + text + ")",
                                value + ".SetHelp(\"\")",
                                v + ".TypeDesc.AddEnumValue(" + k_str + ", " + value + ")",
                            });
  }
  // The whole sequence must match exactly, so any extra, missing or reordered call fails.
  EXPECT_EQ(k.calls(), want);
}

// ---- bit enumerations ----

struct BitCase {
  // One bit of a status variable with its expected texts and classes.
  const char* variable;
  std::int32_t mask;
  const char* english;  // the default text, or the "|en|" section of the device's own texts
  // Classes switched on in the bit's status, in the order on() returns them.
  std::vector<std::int32_t> status_classes;
  // Each output class gives its kind (-1 when unset) and whether it switches in state 0 and in
  // state 1.
  std::vector<std::tuple<std::int32_t, bool, bool>> outputs;  // kind, state 0, state 1
};

TEST(Bits, StatusAndOutputClasses) {
  const std::vector<BitCase> cases = {
      {"comm_status", 2, "Buffer overflow", {0, 9}, {}},
      {"comm_status", 64, "Vertical parity error", {0, 9}, {}},
      {"device_status", 1, "Process applied to the primary variable is outside the operating limits of the field device",
       {}, {{0, false, true}}},
      {"device_status", 4,
       "Analog output 1 and its digital representation are outside the operating range limits, and not responding "
       "to input",
       {}, {{2, false, true}}},
      {"device_status", 8,
       "Analog output 1 and its digital representation are in fixed mode, and not responsive to input changes",
       {}, {{2, true, false}}},
      {"device_status", 16, "Field device has more status available", {13}, {}},
      {"device_status", 64, "A modification has been made to the configuration of the field device", {5, 15}, {}},
      {"xmtr_specific_status_0", 1, "", {15}, {}},
      {"xmtr_specific_status_0", 32, "A102    checksum error - general reset & new calibr.required", {0, 10}, {}},
      {"xmtr_specific_status_2", 4, "E641    no usable echo channel 1 - check calibr.", {2, 10}, {}},
      {"xmtr_specific_status_2", 32, "E641    no usable echo channel 1 - check calibr.", {2, 9}, {}},
      {"xmtr_specific_status_2", 128, "A650    Signal/noise ratio too low or no echo ", {0, 10}, {}},
      {"xmtr_specific_status_3", 64, "W103    initialising - please wait", {7, 8}, {}},
      {"xmtr_specific_status_5", 128, "", {15}, {}},
  };
  // All cases share one host, so a variable named twice is rebuilt on the same host.
  KernelHost k;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " mask " + std::to_string(c.mask));
    auto bit = build(k, c.variable).bit(c.mask);
    // A missing mask ends the whole test, since the lines below dereference bit.
    ASSERT_NE(bit, nullptr);
    auto text = bit->description_.value_or("(unset)");
    // rfind with position 0 is a prefix test. A text starting with "|en|" is compared by its
    // English section, any other text by its untagged default.
    EXPECT_EQ(text.rfind("|en|", 0) == 0 ? refhost::pick_language(text, "en") : default_text(text), c.english);
    auto status = std::dynamic_pointer_cast<refhost::RefBitStatus>(bit->status_);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->classes_.on(), c.status_classes);
    auto list = std::dynamic_pointer_cast<refhost::RefOutputClassList>(status->outputs_);
    ASSERT_NE(list, nullptr);
    std::vector<std::tuple<std::int32_t, bool, bool>> outputs;
    for (const auto& o : list->items_) {
      auto out = std::dynamic_pointer_cast<refhost::RefOutputClass>(o);
      // at() throws when fewer than two states exist, and the test framework reports that as a
      // failure.
      outputs.emplace_back(out->kind_.value_or(-1), out->states_.switched.at(0), out->states_.switched.at(1));
    }
    EXPECT_EQ(outputs, c.outputs);
  }
}

// For every mask of each variable, help must be empty, method and classes must be explicitly set
// to null, and status must be present exactly when status is true.
TEST(Bits, MasksAndWhatEveryBitGets) {
  struct Case {
    const char* variable;
    std::vector<std::int32_t> masks;
    bool status;
  };
  // All eight single-bit masks of one byte, ascending.
  const std::vector<std::int32_t> byte = {1, 2, 4, 8, 16, 32, 64, 128};
  KernelHost k;
  for (const auto& c : std::vector<Case>{{"comm_status", {2, 8, 16, 32, 64}, true},
                                         {"device_status", byte, true},
                                         {"device_flags", {1, 2, 4}, false},
                                         {"xmtr_specific_status_0", byte, true},
                                         {"xmtr_specific_status_4", byte, true}}) {
    SCOPED_TRACE(c.variable);
    auto b = build(k, c.variable);
    EXPECT_EQ(b.masks(), c.masks);
    // Masks are ascending, so the last mask is also the largest and must equal max_bit_.
    EXPECT_EQ(b.type->max_bit_, c.masks.back());
    for (auto mask : c.masks) {
      auto bit = b.bit(mask);
      EXPECT_EQ(bit->help_, "");
      // The set flag separates an explicit null from a member that was never assigned.
      EXPECT_TRUE(bit->method_set_ && bit->method_ == nullptr);
      EXPECT_TRUE(bit->classes_set_ && bit->classes_ == nullptr);
      EXPECT_EQ(bit->status_ != nullptr, c.status) << mask;
    }
  }
  // The flags are described as the flag-assignment table describes them.
  auto flags = build(k, "device_flags");
  // Bit masks 1 and 4 carry the default texts of flag_assignment keys 1 and 4.
  EXPECT_EQ(default_text(flags.bit(1)->description_.value_or("")), "Multisnsr dev");
  EXPECT_EQ(default_text(flags.bit(4)->description_.value_or("")), "Protocol bridge dev");
}

// ---- handling and labels ----

TEST(Handling, CommunicationSettingsAreWrittenNotRead) {
  // Each setting gets a fresh host preset to read-only. The build must turn it into write-only.
  for (const char* name : {"polling_address", "response_preambles", "burst_command_number", "burst_mode_select"}) {
    SCOPED_TRACE(name);
    KernelHost k;
    auto var = k.host.find_as<refhost::RefVariable>(name);
    var->read_ = true;
    var->write_ = false;
    build(k, name);
    EXPECT_EQ(var->read_, false);
    EXPECT_EQ(var->write_, true);
  }
}

// These variables must record no SetHandling call at all, so the host's preset of not-readable and
// writable stays.
TEST(Handling, WithoutAHandlingStepTheHostsStays) {
  for (const char* name : {"response_code", "comm_status", "final_assembly_number"}) {
    SCOPED_TRACE(name);
    KernelHost k;
    auto var = k.host.find_as<refhost::RefVariable>(name);
    var->read_ = false;
    var->write_ = true;
    build(k, name);
    EXPECT_EQ(var->read_, false);
    EXPECT_EQ(var->write_, true);
    for (const auto& l : k.calls()) EXPECT_EQ(l.find(".SetHandling("), std::string::npos) << l;
  }
  // The two status bytes of every reply have no label either.
  KernelHost k;
  EXPECT_FALSE(build(k, "response_code").var->label_.has_value());
  EXPECT_FALSE(build(k, "comm_status").var->label_.has_value());
}

// parOperationCode is read at each build. With 0 the text is read-only; after setting 958 on the
// same host, a rebuild makes it writable.
TEST(Handling, UserTextsAreWritableWithTheUserCodeOnly) {
  for (const char* name : {"tag", "message", "descriptor", "date"}) {
    SCOPED_TRACE(name);
    KernelHost k;
    k.host.set_value("parOperationCode", Variant::i16(0));
    auto locked = build(k, name);
    EXPECT_EQ(locked.var->read_, true);
    EXPECT_EQ(locked.var->write_, false);
    k.host.set_value("parOperationCode", Variant::i16(958));
    auto open = build(k, name);
    EXPECT_EQ(open.var->read_, true);
    EXPECT_EQ(open.var->write_, true);
  }
}

// On (1) is added before Off (0), and the highest value is 1.
TEST(StandardEnumerations, BurstModeSelectAddsOnBeforeOff) {
  KernelHost k;
  auto b = build(k, "burst_mode_select");
  EXPECT_EQ(b.keys(), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(b.type->max_enum_, 1);
  EXPECT_EQ(default_text(b.description(1)), "On");
  EXPECT_EQ(default_text(b.description(0)), "Off");
}

}  // namespace
