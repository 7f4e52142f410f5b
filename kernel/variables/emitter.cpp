// The variable emitter: walks a variable's row and writes its description into the host's
// variable object, one host call per attribute, taking the steps of the row's order
// (variable_model.hpp) one after the other. Everything is set
// from scratch: classes and access rights are switched off before they are switched on, lists
// and (for floating-point and signed variables) the type description are new objects.
#include "variables/emitter.hpp"

#include "base/host_answers.hpp"
#include "base/item_refs.hpp"
#include "conditions/validity.hpp"
#include "platform/errors.hpp"

namespace kernel::variables {

namespace {

using platform::Variant;
using namespace compiled;
using Row = compiled::Row;

// Looks up the row's registered name; it is always passed to present, so a missing host object is
// reported against this variable.
std::string_view name_of(const Row& row) { return registry::item_name(row.name); }

// Clears every class code from 0 to kClassCodeCount - 1 before setting the row's own, so classes
// from an earlier emit don't survive. A row with a count of 0 ends with all classes off.
void write_classes(const Row& row, host::IDDVariable& obj) {
  auto set = present(obj.Classes(), name_of(row));
  for (std::int32_t code = 0; code < kClassCodeCount; ++code) set->SetClass(code, platform::kFalse);
  // Only the first classes.count codes are set, and count is 8-bit, so a row can switch on at most
  // 255.
  for (std::uint8_t i = 0; i < row.classes.count; ++i) set->SetClass(row.classes.codes[i], platform::kTrue);
}

// Written only when the row sets a label; otherwise the host keeps the label it had.
void write_label(const Row& row, host::IDDVariable& obj) {
  if (row.label.set) obj.SetLabel(text(row.label.text));
}
// Written only when the row sets help text, like the label.
void write_help(const Row& row, host::IDDVariable& obj) {
  if (row.help.set) obj.SetHelp(text(row.help.text));
}

// Rebuilds the access rights from nothing: both are switched off first so an earlier right does
// not linger, then the row's kind switches on the ones it wants.
void write_handling(const Row& row, Values& values, host::IDDVariable& obj) {
  using Kind = Handling::Kind;
  // NotSet returns before the switch-off, so the host's existing rights stay as they were.
  if (row.handling == Kind::NotSet) return;
  obj.SetHandling(host::handling::kWrite, platform::kFalse);
  obj.SetHandling(host::handling::kRead, platform::kFalse);
  switch (row.handling) {
    case Kind::Read:
      obj.SetHandling(host::handling::kRead, platform::kTrue);
      break;
    case Kind::Write:
      obj.SetHandling(host::handling::kWrite, platform::kTrue);
      break;
    case Kind::ReadWrite:
      obj.SetHandling(host::handling::kRead, platform::kTrue);
      obj.SetHandling(host::handling::kWrite, platform::kTrue);
      break;
    // Read is always granted, and write is added only when the condition holds for the current
    // values, so a false condition gives a read-only variable.
    case Kind::Conditional: {
      bool writable = conditions::holds(nodes(row.handling_when), values);
      obj.SetHandling(host::handling::kRead, platform::kTrue);
      if (writable) obj.SetHandling(host::handling::kWrite, platform::kTrue);
      break;
    }
    // Listed so the switch covers every kind; the early return means this case is not reached.
    case Kind::NotSet:
      break;
  }
}

// Constants become variants directly, ValueOf reads the named variable now, and NegatedValueOf
// negates that reading (a variable holding 5 gives -5). Computed calls the registered function
// with the values and the row's argument.
Variant bound_value(const BoundRow& b, Values& values) {
  switch (b.kind) {
    case Bound::Kind::Integer: return Variant::integer(b.integer);
    case Bound::Kind::Real: return Variant::real(b.real);
    case Bound::Kind::ValueOf: return values.read(registry::item_name(b.variable));
    case Bound::Kind::NegatedValueOf: return platform::negate(values.read(registry::item_name(b.variable)));
    case Bound::Kind::Computed: return bound_function(b.fn)(values, b.argument);
    case Bound::Kind::None: break;
  }
  // None yields an empty variant; emit does not reach this for None because writes filters it out.
  return {};
}

// Sets defaults first, then overrides them. A non-empty row format replaces both formats, and a
// display-format function replaces only the display one, so a row with both keeps its row format
// for editing.
void write_numeric(const Row& row, Values& values, host::IDDTypeDesc& type) {
  type.SetNumericFactor(Variant::i16(1));
  type.SetDisplayFormat("%G");
  type.SetEditFormat("%G");
  type.SetNumericFlag(0);
  if (row.format.size != 0) {
    type.SetDisplayFormat(text(row.format));
    type.SetEditFormat(text(row.format));
  }
  if (row.display_format != kNoFunction) type.SetDisplayFormat(format_function(row.display_format)(values));
}

// A numeric variable's bound is written where the row gives one.
bool writes(const Row& row, const BoundRow& bound) { return is_numeric(row.type) && bound.kind != Bound::Kind::None; }

// The description of value `key` in another variable's enumeration, read through the host.
std::string copied_description(host::IDDKernel& kernel, std::string_view source, std::int32_t key) {
  // Each link from the kernel's variable to its type description goes through present with the
  // source's name, so a break anywhere in the chain fails naming that source.
  auto variable = present(kernel.Variable(named_ref(source, host::kind::kVariable)), source);
  auto item = present(variable->AsItem(), source);
  auto as_variable = present(item->AsVariable(), source);
  auto type = present(as_variable->TypeDesc(), source);
  auto value = type->EnumValue(key);
  // For source "src" and key 3, the name reported is "src value 3".
  if (!value) present(value, std::string(source).append(" value ").append(std::to_string(key)));  // fails, naming it
  return value->Description();
}

// One value: a new object, its value, then its description and help (a copied description is
// looked up only after the value is set, anew for every value), stored under its value.
void add_enum_value(const Row& row, const EnumRow& e, Values& values, host::IDDTypeDesc& type) {
  auto value = platform::create<host::IDDEnumValue>();
  value->SetValue(e.value);
  if (e.copied) {
    // A copied value takes the description stored under the same key in the source variable's
    // enumeration, and gets an empty help.
    value->SetDescription(copied_description(values.kernel(), registry::item_name(row.copied_source), e.value));
    value->SetHelp("");
  } else {
    value->SetDescription(text(e.description));
    value->SetHelp(text(e.help));
  }
  // Stored under its own value, so the key and the object's value agree.
  type.AddEnumValue(e.value, value);
}

void write_enumeration(const Row& row, Values& values, host::IDDTypeDesc& type) {
  // The maximum comes from the row, not from the values added, so leaving out conditional entries
  // does not change it.
  type.SetMaxEnumValue(row.highest_value);
  // An entry without a condition is always added; a conditional one is added only when its
  // condition holds now. The row's own entries come first, in list order.
  for (const auto& e : enumeration(row.enumeration))
    if (e.only_if.size == 0 || conditions::holds(nodes(e.only_if), values)) add_enum_value(row, e, values, type);
  // Each copied key becomes a row with empty texts and copied set, so add_enum_value fetches its
  // description from copied_source.
  for (auto key : numbers(row.copied_keys)) add_enum_value(row, {.value = key, .description = {}, .help = {}, .only_if = {}, .copied = true}, values, type);
}

void write_bits(const Row& row, Values& values, host::IDDTypeDesc& type) {
  type.SetMaxBitValue(row.highest_mask);
  for (const auto& bit : bits(row.bits)) {
    auto value = platform::create<host::IDDBitEnumValue>();
    value->SetValue(bit.mask);
    // The description comes from the row unless bits_copied_from names another variable; in that
    // case it is looked up there, using the mask as the key.
    if (row.bits_copied_from == kNoItem)
      value->SetDescription(text(bit.description));
    else
      value->SetDescription(copied_description(values.kernel(), registry::item_name(row.bits_copied_from), bit.mask));
    // Help, method and classes are written empty for every bit.
    value->SetHelp("");
    value->SetMethod(nullptr);
    value->SetClasses(nullptr);
    // Status is built only when the row asks for it. A new status is set and read back through the
    // value, then a new output-class list is read back the same way for each output added.
    if (row.bits_status) {
      value->SetStatus(platform::create<host::IDDBitStatus>());
      auto status = present(value->Status(), name_of(row));
      status->SetOutputClasses(platform::create<host::IDDOutputClassList>());
      // Nothing is switched off first because the status is brand new.
      for (auto code : numbers(bit.status_classes)) status->SetStatusClass(code, platform::kTrue);
      for (const auto& o : outputs(bit.outputs)) {
        auto output = platform::create<host::IDDOutputClass>();
        output->SetKind(o.kind);
        output->SetState(0, platform::to_vbool(o.state0));
        output->SetState(1, platform::to_vbool(o.state1));
        present(status->OutputClasses(), name_of(row))->Add(output);
      }
    }
    type.AddBitEnumValue(bit.mask, value);
  }
}

void write_index(const Row& row, Values& values, host::IDDTypeDesc& type) {
  auto& kernel = values.kernel();
  const auto what = registry::item_name(row.indexed_array);
  // The array is found by name, linked to the type, and then read back through the type together
  // with the new index list.
  auto array = present(kernel.Array(named_ref(what, host::kind::kArray)), what);
  type.SetIndexedArray(present(present(array->AsItem(), what)->AsArray(), what));
  type.SetIndexValues(platform::create<host::IDDIndexList>());
  auto elements = present(present(type.IndexedArray(), what)->Elements(), what);
  auto list = present(type.IndexValues(), what);
  // The element collection is walked from 1 to Count inclusive, and each element's index is added
  // as a 16-bit variant in element order.
  for (std::int32_t i = 1, n = elements->Count(); i <= n; ++i)
    list->Add(Variant::i16(static_cast<std::int16_t>(present(elements->Item(i), what)->Index())));
}

// The type description: a new one or the variable's own, its code and size, and for numbers the
// factor and formats.
Ptr<host::IDDTypeDesc> write_type(const Row& row, Values& values, host::IDDVariable& obj) {
  Ptr<host::IDDTypeDesc> type;
  // gets_new_type_desc decides, per type, whether to replace the description or change the
  // variable's existing one. The existing one must then be present.
  if (gets_new_type_desc(row.type)) {
    type = platform::create<host::IDDTypeDesc>();
    obj.SetTypeDesc(type);
  } else {
    type = present(obj.TypeDesc(), name_of(row));
  }
  type->SetTypeCode(static_cast<std::int32_t>(row.type));
  // A size of zero leaves the host's size unchanged.
  if (row.size != 0) type->SetSize(row.size);
  if (is_numeric(row.type)) write_numeric(row, values, *type);
  return type;
}

// The values a variable can take: its enumeration, bit enumeration or indexed array's indices.
void write_values(const Row& row, Values& values, host::IDDTypeDesc& type) {
  // These checks compare the same field, so at most one applies; other types get no value list.
  if (row.type == Type::Enumerated) write_enumeration(row, values, type);
  if (row.type == Type::BitEnumerated) write_bits(row, values, type);
  if (row.type == Type::Index) write_index(row, values, type);
}

void write_unit(const Row& row, Values& values, host::IDDVariable& obj) {
  // When both are set, the unit function wins: it clears the constant text and writes its own
  // result.
  if (row.unit.set) obj.SetConstantUnit(text(row.unit.text));
  if (row.unit_by != kNoFunction) {
    obj.SetConstantUnit("");
    obj.SetConstantUnit(unit_function(row.unit_by)(values));
  }
}

void write_actions(const Row& row, host::IDDVariable& obj) {
  // Builds one list of method references from a run of items, adding each with the same fixed
  // arguments.
  auto list = [](Run methods) {
    auto l = platform::create<host::IDDItemRefList>();
    for (auto m : items(methods)) l->Add(named_ref(registry::item_name(m), host::kind::kMethod), 1, 0);
    return l;
  };
  const auto& a = row.actions;  // pre-edit, post-edit, post-read, post-write
  // An empty run writes nothing, so the host keeps that slot's existing action list.
  if (a[0].size != 0) obj.SetPreEditActions(list(a[0]));
  if (a[1].size != 0) obj.SetPostEditActions(list(a[1]));
  if (a[2].size != 0) obj.SetPostReadActions(list(a[2]));
  if (a[3].size != 0) obj.SetPostWriteActions(list(a[3]));
}

}  // namespace

void emit(const Row& row, const KernelPtr& kernel, host::IDDVariable& obj) {
  // A single Values object serves every step, so conditions, bounds and functions all read through
  // the same kernel.
  Values values(kernel);
  Ptr<host::IDDTypeDesc> type;  // set by the type step, which every order takes before the bounds and values
  // Steps run in the order the row lists them; a step missing from the order is not written at
  // all.
  for (Step step : steps(row.order)) {
    switch (step) {
      case Step::Validity: conditions::apply({row.validity, nodes(row.validity_expression)}, values, obj); break;
      case Step::Classes: write_classes(row, obj); break;
      case Step::Label: write_label(row, obj); break;
      case Step::Help: write_help(row, obj); break;
      case Step::Handling: write_handling(row, values, obj); break;
      case Step::Type: type = write_type(row, values, obj); break;
      // The bound is computed when this step runs, so a ValueOf bound reflects the variable's
      // value at that moment.
      case Step::LowerBound:
        if (writes(row, row.min)) type->SetMinValue(0, bound_value(row.min, values));
        break;
      case Step::UpperBound:
        if (writes(row, row.max)) type->SetMaxValue(0, bound_value(row.max, values));
        break;
      case Step::Values: write_values(row, values, *type); break;
      case Step::Unit: write_unit(row, values, obj); break;
      case Step::Actions: write_actions(row, obj); break;
    }
  }
}

}  // namespace kernel::variables
