/*
 * Acts as the host side of a component protocol: RefHost builds a model, a kernel and command and
 * relation lists, installs a factory that makes numbered host objects, and then drives the
 * data-model component through registration (the Init calls) and per-item Compute and Execute
 * requests. Each request runs inside a FactoryScope, so objects the component asks for while it
 * runs come from this host's factory. Items live in RefItemList, keyed by name and kind, and are
 * findable only after Add has put them there. The kernel resolves item references against that
 * list and computes arrays and collections on first use. Variable computations keep the values
 * they read, so a later request can reuse the result while those values still hold.
 */
#include "refhost/host.hpp"

#include <type_traits>

#include "refhost/language.hpp"

namespace refhost {

namespace {

// The pointer must be exactly a RefItemRef as exact_cast judges it; anything it rejects raises a
// pointer error instead of being returned.
RefItemRef& as_ref(const Ptr<host::IDDItemRef>& ref) {
  auto* r = exact_cast<RefItemRef>(ref.get());
  if (r == nullptr) throw platform::HostError(platform::status::kPointer, "no item reference given");
  return *r;
}

// Used only to build error messages; a kind outside the switch still yields a phrase, e.g. 42
// gives "item of kind 42".
std::string kind_word(std::int32_t kind) {
  switch (kind) {
    case host::kind::kVariable: return "variable";
    case host::kind::kCommand: return "command";
    case host::kind::kMenu: return "menu";
    case host::kind::kMethod: return "method";
    case host::kind::kRefreshRelation: return "refresh relation";
    case host::kind::kUnitRelation: return "unit relation";
    case host::kind::kArray: return "array";
    case host::kind::kCollection: return "collection";
    default: return "item of kind " + std::to_string(kind);
  }
}

}  // namespace

// ---- the host ----

RefHost::RefHost() {
  // The model and kernel get the whole host because they call back into it, while the two lists
  // only need the recorder; install_classes comes last, once factory_ and counters_ exist.
  model_ = std::make_shared<RefHostModel>(*this, "IDDHostModel");
  kernel_ = std::make_shared<RefKernel>(*this, "IDDKernel");
  command_list_ = std::make_shared<RefItemRefList>(recorder_, "CommandList");
  relation_list_ = std::make_shared<RefItemRefList>(recorder_, "RelationList");
  link_ = std::make_unique<ScriptedLink>();
  install_classes();
}

RefHost::~RefHost() = default;

// Each name counts on its own from zero, so the first call for "IDDBuiltins" gives "IDDBuiltins#1"
// and the next gives "IDDBuiltins#2"; counters_ is shared with install_class, so a name used in
// both places shares one count.
std::string RefHost::next_label(std::string_view interface_name) {
  auto& n = counters_[std::string(interface_name)];
  return std::string(interface_name) + "#" + std::to_string(++n);
}

template <class I, class T>
void RefHost::install_class(std::string_view prefix) {
  // try_emplace keeps any count the prefix already has, and the maker holds pointers into that map
  // entry, which stay valid because map elements keep their addresses when others are inserted.
  auto counter = counters_.try_emplace(std::string(prefix), 0).first;
  // The makers are held through unique_ptr so the ClassMaker address handed to the factory as
  // context stays fixed while makers_ grows.
  makers_.push_back(std::make_unique<ClassMaker>(ClassMaker{this, &counter->first, &counter->second}));
  // The lambda captures nothing; all of its state arrives through the context pointer registered
  // alongside it.
  factory_.install(I::kInterfaceName, [](void* context) -> std::shared_ptr<void> {
    auto& maker = *static_cast<ClassMaker*>(context);
    // The counter is incremented before use, so the first object of a class is numbered 1.
    NumberedLabel label{maker.prefix, ++*maker.counter};
    // The creation is recorded before construction, so it is in the trace even if the constructor
    // throws.
    maker.host->recorder_.created_lazily(label);
    std::shared_ptr<I> made;
    // The constructor is chosen at compile time in this order: host with label, recorder with
    // label, host with label text, and otherwise recorder with label text.
    if constexpr (std::is_constructible_v<T, RefHost&, NumberedLabel>)
      made = std::make_shared<T>(*maker.host, label);
    else if constexpr (std::is_constructible_v<T, Recorder&, NumberedLabel>)
      made = std::make_shared<T>(maker.host->recorder_, label);
    else if constexpr (std::is_constructible_v<T, RefHost&, std::string>)
      made = std::make_shared<T>(*maker.host, label());
    else
      made = std::make_shared<T>(maker.host->recorder_, label());
    return made;
  }, makers_.back().get());
}

// Every interface gets its own maker and counter; RefClasses serves two interfaces under different
// prefixes, so their objects are numbered separately.
void RefHost::install_classes() {
  install_class<host::IDDItemRef, RefItemRef>("IDDItemRef");
  install_class<host::IDDItemRefList, RefItemRefList>("IDDItemRefList");
  install_class<host::IDDVariableClasses, RefClasses>("IDDVariableClasses");
  install_class<host::IDDMethodClasses, RefClasses>("IDDMethodClasses");
  install_class<host::IDDTypeDesc, RefTypeDesc>("IDDTypeDesc");
  install_class<host::IDDEnumValue, RefEnumValue>("IDDEnumValue");
  install_class<host::IDDBitEnumValue, RefBitEnumValue>("IDDBitEnumValue");
  install_class<host::IDDBitStatus, RefBitStatus>("IDDBitStatus");
  install_class<host::IDDOutputClassList, RefOutputClassList>("IDDOutputClassList");
  install_class<host::IDDOutputClass, RefOutputClass>("IDDOutputClass");
  install_class<host::IDDIndexList, RefIndexList>("IDDIndexList");
  install_class<host::IDDTransaction, RefTransaction>("IDDTransaction");
  install_class<host::IDDTransactionList, RefTransactionList>("IDDTransactionList");
  install_class<host::IDDDataItem, RefDataItem>("IDDDataItem");
  install_class<host::IDDDataItemList, RefDataItemList>("IDDDataItemList");
  install_class<host::IDDResponseCode, RefResponseCode>("IDDResponseCode");
  install_class<host::IDDResponseCodeList, RefResponseCodeList>("IDDResponseCodeList");
  install_class<host::IDDMenuItem, RefMenuItem>("IDDMenuItem");
  install_class<host::IDDMenuItemList, RefMenuItemList>("IDDMenuItemList");
  install_class<host::IDDArrayElement, RefArrayElement>("IDDArrayElement");
  install_class<host::IDDArrayElementList, RefArrayElementList>("IDDArrayElementList");
  install_class<host::IDDMember, RefMember>("IDDMember");
  install_class<host::IDDMemberList, RefMemberList>("IDDMemberList");
  install_class<host::IDDRelationRefList, RefRelationRefList>("IDDRelationRefList");
  install_class<host::IDDByteBuffer, RefByteBuffer>("IDDByteBuffer");
  install_class<host::IDDVariable, RefVariable>("IDDVariable");
  install_class<host::IDDHartCommand, RefCommand>("IDDHartCommand");
  install_class<host::IDDMenu, RefMenu>("IDDMenu");
  install_class<host::IDDMethod, RefMethod>("IDDMethod");
  install_class<host::IDDArray, RefArray>("IDDArray");
  install_class<host::IDDItemCollection, RefCollection>("IDDItemCollection");
  install_class<host::IDDRefreshRelation, RefRefreshRelation>("IDDRefreshRelation");
  install_class<host::IDDUnitRelation, RefUnitRelation>("IDDUnitRelation");
}

// The eight Init calls run in a fixed order with the same model and lists, all under one
// FactoryScope; each note is recorded before its call so the trace shows which phase produced the
// calls that follow.
void RefHost::register_all() {
  Ptr<host::IDDHostModel> model = model_;
  Ptr<host::IDDItemRefList> commands = command_list_, relations = relation_list_;
  const platform::FactoryScope calling(factory_);
  recorder_.note("> InitVariables");
  data_model_->InitVariables(model, commands, relations);
  recorder_.note("> InitCommands");
  data_model_->InitCommands(model, commands, relations);
  recorder_.note("> InitMenus");
  data_model_->InitMenus(model, commands, relations);
  recorder_.note("> InitEditDisplays");
  data_model_->InitEditDisplays(model, commands, relations);
  recorder_.note("> InitMethods");
  data_model_->InitMethods(model, commands, relations);
  recorder_.note("> InitRelations");
  data_model_->InitRelations(model, commands, relations);
  recorder_.note("> InitArrays");
  data_model_->InitArrays(model, commands, relations);
  recorder_.note("> InitCollections");
  data_model_->InitCollections(model, commands, relations);
}

// Hands out the model's list itself, not a copy.
RefItemList& RefHost::items() { return *model_->items(); }

std::vector<std::string> RefHost::messages() const { return model_->log()->messages(); }

// A negative kind searches every item in registration order and returns the first with that name,
// whatever its kind; otherwise the keyed lookup is used.
Ptr<RefItem> RefHost::find(std::string_view name, std::int32_t kind) const {
  if (kind >= 0) return model_->items()->find(name, kind);
  for (const auto& item : model_->items()->all())
    if (item->name() == name) return item;
  return nullptr;
}

// An overlay that is set and non-empty is asked first; only when it gives no value is values_
// used, and a name in neither yields a default Variant.
Variant RefHost::value(std::string_view name) const {
  if (value_overlay != nullptr && *value_overlay)
    if (auto v = (*value_overlay)(name)) return *v;
  auto it = values_.find(name);
  return it == values_.end() ? Variant() : it->second;
}

// Saves are appended in call order; repeated names are kept as separate entries.
void RefHost::record_saved(std::string name, Variant value) { saved_.push_back({std::move(name), std::move(value)}); }

namespace {
// An item registered under the name and kind but not exactly of class T is reported as not found
// too, e.g. no variable named "X" is registered.
template <class T>
Ptr<T> require(const RefHost& host, std::string_view name, std::int32_t kind) {
  auto item = exact_pointer_cast<T>(host.find(name, kind));
  if (!item)
    throw platform::HostError(platform::status::kNotFound,
                              "no " + kind_word(kind) + " named \"" + std::string(name) + "\" is registered");
  return item;
}
}  // namespace

// Every recorded read must still compare equal for the reads to hold, so an empty list always
// counts as current. A name missing from values_ is compared against a default Variant, which
// matches what value() would return for it.
bool RefHost::still_current(const Reads& reads) const {
  static const Variant kNone;
  const bool overlaid = value_overlay != nullptr && *value_overlay;
  for (const auto& r : reads) {
    if (overlaid) {
      if (!(value(r.name) == r.value)) return false;
      continue;
    }
    // The stored value compared in place, without a copy of it.
    auto it = values_.find(r.name);
    if (!((it == values_.end() ? kNone : it->second) == r.value)) return false;
  }
  return true;
}

// Reads are logged only while watching_ is positive, and each is stamped with the recorder's call
// count so it can be placed among the recorded calls.
Variant RefHost::value_read(std::string_view name) {
  auto v = value(name);
  if (watching_ > 0) read_log_.push_back({std::string(name), v, recorder_.calls()});
  return v;
}

// Each request hands the component the host's object as Obj, and keeps the object it returns.
Ptr<RefVariable> RefHost::compute_variable(std::string_view name) {
  // Note: no comment here.
  auto var = require<RefVariable>(*this, name, host::kind::kVariable);
  // Enumerations from the previous computation are cleared, so the component's new attributes
  // start from an empty set.
  if (auto td = std::dynamic_pointer_cast<RefTypeDesc>(var->type_desc_)) td->clear_enumerations();
  Ptr<host::IDDVariable> obj = var;
  Ptr<host::IDDKernel> k = kernel_;
  Ptr<host::IDDHostModel> m = model_;
  note_request("ComputeVarAttrs", name);
  const platform::FactoryScope calling(factory_);
  // computed is set before the call; if the call throws, the reads erased below are never
  // replaced, so current_variable computes the variable again next time.
  var->computed = true;
  var->handling_steps_.clear();
  // What an earlier computation read no longer describes the object once this one starts: a
  // request that fails half-way leaves no reads that would vouch for it.
  if (auto it = variable_reads_.find(name); it != variable_reads_.end()) variable_reads_.erase(it);
  // The reads taken while the component computes are collected and filed under the variable's name
  // for still_current to check later.
  auto reads = reading([&] { data_model_->ComputeVarAttrs(k, m, var->name(), obj); });
  variable_reads_.emplace(std::string(name), std::move(reads));
  return var;
}

// Returns the cached object only when it has been computed, its reads were kept, and all of them
// still match. For example, if it read A as 1 and A is now 2, it is computed again.
Ptr<RefVariable> RefHost::current_variable(std::string_view name) {
  auto var = require<RefVariable>(*this, name, host::kind::kVariable);
  if (var->computed)
    if (auto it = variable_reads_.find(name); it != variable_reads_.end() && still_current(it->second)) return var;
  return compute_variable(name);
}

// Validity is asked afresh on every call; nothing is cached and no computed flag is touched.
VBool RefHost::variable_validity(std::string_view name) {
  auto var = require<RefVariable>(*this, name, host::kind::kVariable);
  Ptr<host::IDDVariable> obj = var;
  note_request("ComputeVarValidity", name);
  const platform::FactoryScope calling(factory_);
  return data_model_->ComputeVarValidity(kernel_, model_, var->name(), obj);
}

// Unlike variables, methods keep no reads: once computed they count as computed until asked again
// explicitly.
Ptr<RefMethod> RefHost::compute_method(std::string_view name) {
  auto method = require<RefMethod>(*this, name, host::kind::kMethod);
  Ptr<host::IDDMethod> obj = method;
  note_request("ComputeMethodAttrs", name);
  const platform::FactoryScope calling(factory_);
  method->computed = true;
  data_model_->ComputeMethodAttrs(kernel_, model_, method->name(), obj);
  return method;
}

VBool RefHost::method_validity(std::string_view name) {
  auto method = require<RefMethod>(*this, name, host::kind::kMethod);
  Ptr<host::IDDMethod> obj = method;
  note_request("ComputeMethodValidity", name);
  const platform::FactoryScope calling(factory_);
  return data_model_->ComputeMethodValidity(kernel_, model_, method->name(), obj);
}

Ptr<RefCommand> RefHost::compute_command(std::string_view name) {
  auto cmd = require<RefCommand>(*this, name, host::kind::kCommand);
  Ptr<host::IDDHartCommand> obj = cmd;
  note_request("ComputeCmdAttrs", name);
  const platform::FactoryScope calling(factory_);
  cmd->computed = true;
  data_model_->ComputeCmdAttrs(kernel_, model_, cmd->name(), obj);
  return cmd;
}

// A new empty transaction list, labelled after the command, replaces the old one, so transactions
// from an earlier computation do not carry over into this one.
Ptr<RefCommand> RefHost::compute_command_afresh(std::string_view name) {
  auto cmd = require<RefCommand>(*this, name, host::kind::kCommand);
  cmd->transactions_ = std::make_shared<RefTransactionList>(recorder_, cmd->label() + ".Transactions");
  return compute_command(name);
}

// Maps a command number to its name by computing commands lazily in registration order.
// command_names_seen_ is a cursor, so each command is computed at most once here and a later call
// resumes where the last stopped. For example, with commands A (number 0), B (number 3) and C,
// asking for 3 computes A then B and returns B; a later request for 0 is answered from
// command_index_. A number that no command has makes the scan run to the end and return an empty
// name, and every later miss returns at once.
std::string RefHost::command_name(std::int32_t number) {
  if (auto it = command_index_.find(number); it != command_index_.end()) return it->second;
  if (!command_names_) {
    command_names_.emplace();
    for (const auto& item : items().all())
      if (item->kind() == host::kind::kCommand) command_names_->push_back(item->name());
  }
  if (command_names_seen_ >= command_names_->size()) return {};
  // Learning the numbers is the host's own business: what the component logs meanwhile (an
  // index variable without a value) is not kept.
  const auto logged = messages().size();
  // The destructor trims the log on every exit, returns and exceptions alike, back to the length
  // it had on entry.
  struct Forget {
    RefHost& host;
    std::size_t n;
    ~Forget() { host.model()->log()->keep_first(n); }
  } forget{*this, logged};
  // The commands in order, as far as the number asked for: the first that has it is its command.
  while (command_names_seen_ < command_names_->size()) {
    const auto& name = (*command_names_)[command_names_seen_++];
    auto cmd = compute_command_afresh(name);
    // Only the first command with a given number enters the index; a later duplicate fails emplace
    // and so is never returned for that number.
    if (cmd->number_ && command_index_.emplace(*cmd->number_, name).second && *cmd->number_ == number) return name;
  }
  return {};
}

// An empty name means no command has the number; otherwise the command is computed afresh once
// more, even if command_name has just computed it.
Ptr<RefCommand> RefHost::compute_command_number(std::int32_t number) {
  auto name = command_name(number);
  return name.empty() ? nullptr : compute_command_afresh(name);
}

// Searches the command's response codes for the first whose number equals code and returns its
// description in the requested language, treating a missing description as empty. It yields
// nothing when the command, its list or the code is absent.
std::optional<std::string> RefHost::response_text(std::int32_t command, std::int32_t code, std::string_view language) {
  auto cmd = compute_command_number(command);
  auto list = cmd ? std::dynamic_pointer_cast<RefResponseCodeList>(cmd->response_codes_) : nullptr;
  if (list)
    for (const auto& c : list->items_)
      if (auto rc = std::dynamic_pointer_cast<RefResponseCode>(c); rc && rc->number_.value_or(-1) == code)
        return pick_language(rc->description_.value_or(""), language);
  return std::nullopt;
}

Ptr<RefMenu> RefHost::compute_menu(std::string_view name) {
  auto menu = require<RefMenu>(*this, name, host::kind::kMenu);
  Ptr<host::IDDMenu> obj = menu;
  note_request("ComputeMenuAttrs", name);
  const platform::FactoryScope calling(factory_);
  menu->computed = true;
  data_model_->ComputeMenuAttrs(kernel_, model_, menu->name(), obj);
  return menu;
}

Ptr<RefArray> RefHost::compute_array(std::string_view name) {
  auto array = require<RefArray>(*this, name, host::kind::kArray);
  Ptr<host::IDDArray> obj = array;
  note_request("ComputeArrayAttrs", name);
  const platform::FactoryScope calling(factory_);
  array->computed = true;
  data_model_->ComputeArrayAttrs(kernel_, model_, array->name(), obj);
  return array;
}

Ptr<RefCollection> RefHost::compute_collection(std::string_view name) {
  auto coll = require<RefCollection>(*this, name, host::kind::kCollection);
  Ptr<host::IDDItemCollection> obj = coll;
  note_request("ComputeCollectionAttrs", name);
  const platform::FactoryScope calling(factory_);
  coll->computed = true;
  data_model_->ComputeCollectionAttrs(kernel_, model_, coll->name(), obj);
  return coll;
}

Ptr<RefRefreshRelation> RefHost::compute_refresh(std::string_view name) {
  auto rel = require<RefRefreshRelation>(*this, name, host::kind::kRefreshRelation);
  Ptr<host::IDDRefreshRelation> obj = rel;
  note_request("ComputeRefreshSpecifier", name);
  const platform::FactoryScope calling(factory_);
  rel->computed = true;
  data_model_->ComputeRefreshSpecifier(kernel_, model_, rel->name(), obj);
  return rel;
}

Ptr<RefUnitRelation> RefHost::compute_unit(std::string_view name) {
  auto rel = require<RefUnitRelation>(*this, name, host::kind::kUnitRelation);
  Ptr<host::IDDUnitRelation> obj = rel;
  note_request("ComputeUnitSpecifier", name);
  const platform::FactoryScope calling(factory_);
  rel->computed = true;
  data_model_->ComputeUnitSpecifier(kernel_, model_, rel->name(), obj);
  return rel;
}

// Kinds without a compute request are ignored.
void RefHost::compute(RefItem& item) {
  switch (item.kind()) {
    case host::kind::kVariable: compute_variable(item.name()); break;
    case host::kind::kCommand: compute_command(item.name()); break;
    case host::kind::kMenu: compute_menu(item.name()); break;
    case host::kind::kMethod: compute_method(item.name()); break;
    case host::kind::kRefreshRelation: compute_refresh(item.name()); break;
    case host::kind::kUnitRelation: compute_unit(item.name()); break;
    case host::kind::kArray: compute_array(item.name()); break;
    case host::kind::kCollection: compute_collection(item.name()); break;
    default: break;
  }
}

// The builtins count is reset so the first CreateBuiltins in this run counts as the method's own,
// not as an abort method.
void RefHost::execute_method(std::string_view name, VBool in_abort) {
  auto method = require<RefMethod>(*this, name, host::kind::kMethod);
  Ptr<host::IDDMethod> obj = method;
  note_request("ExecuteMethodBody", name);
  const platform::FactoryScope calling(factory_);
  services_in_run_ = 0;
  data_model_->ExecuteMethodBody(kernel_, model_, method->name(), obj, in_abort);
}

// The callback gets the stored event, after it has been appended.
void RefHost::add_event(RunEvent e) {
  events.push_back(std::move(e));
  if (on_event) on_event(events.back());
}

// The first creation in a run is the method itself and adds nothing. Each later one is appended to
// the most recent Abort event in events, or starts one when none exists; for example, methods M,
// A1, A2 in one run with no earlier Abort event give one event listing A1 and A2.
void RefHost::services_created(const std::string& method) {
  if (services_in_run_++ == 0) return;
  // An abort method: it belongs to the latest abort run.
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->kind == RunEvent::Kind::Abort) {
      it->methods.push_back(method);
      if (on_event) on_event(*it);
      return;
    }
  add_event({.kind = RunEvent::Kind::Abort, .methods = {method}});
}

// ---- item list, model, kernel ----

void RefItemList::Add(Ptr<host::IDDItem> item) {
  // The call is recorded before any check, so rejected adds appear in the trace too.
  rec("Add", item);
  auto ref_item = std::dynamic_pointer_cast<RefItem>(item);
  if (!ref_item) throw platform::HostError(platform::status::kInvalidArg, "not an item of this host");
  if (!ref_item->ref()) throw platform::HostError(platform::status::kInvalidArg, "item without reference");
  // The key is name and kind together, so one name may be registered once under each kind.
  auto key = std::make_pair(ref_item->name(), ref_item->kind());
  if (by_key_.count(key) != 0)
    throw platform::HostError(platform::status::kInvalidArg,
                              "duplicate " + kind_word(key.second) + " \"" + key.first + "\"");
  by_key_[key] = ref_item;
  items_.push_back(std::move(ref_item));
}

// Returns the registered item the reference names, or throws not-found; the return is recorded
// against the call's line.
Ptr<host::IDDItem> RefItemList::Item(Ptr<host::IDDItemRef> ref) {
  auto line = rec("Item", ref);
  auto& r = as_ref(ref);
  auto found = find(r.name(), r.kind());
  if (!found)
    throw platform::HostError(platform::status::kNotFound,
                              "no " + kind_word(r.kind()) + " named \"" + r.name() + "\" is registered");
  return ret(line, Ptr<host::IDDItem>(found));
}

// Looked up with a view of the name and kind, so no key string is built for the search.
Ptr<RefItem> RefItemList::find(std::string_view name, std::int32_t kind) const {
  auto it = by_key_.find(KeyView(name, kind));
  return it == by_key_.end() ? nullptr : it->second;
}

RefHostModel::RefHostModel(RefHost& host, std::string label) : Traced(host.recorder(), std::move(label)), host_(host) {
  items_ = std::make_shared<RefItemList>(host, "IDDItemList");
  log_ = std::make_shared<RefMessageLog>(host.recorder(), "IDDMessageLog");
}

// The builtins object takes the next IDDBuiltins label; services_created groups it into run events
// before on_new_services, if set, gets to see it.
Ptr<host::IDDBuiltins> RefHostModel::CreateBuiltins(Ptr<host::IDDMethod>& method, const std::string& name) {
  auto line = rec("CreateBuiltins", method, name);
  auto services = std::make_shared<RefBuiltins>(host_, host_.next_label("IDDBuiltins"));
  host_.services_created(name);
  if (host_.on_new_services) host_.on_new_services(*services);
  return ret(line, Ptr<host::IDDBuiltins>(services));
}

// Checks the reference's kind against the expected one before any lookup, so a wrong kind is
// reported as invalid rather than not found; computation runs only when asked for and not yet
// done.
Ptr<RefItem> RefKernel::lookup(const Ptr<host::IDDItemRef>& ref, std::int32_t expected_kind, bool compute) {
  auto& r = as_ref(ref);
  if (r.kind() != expected_kind)
    throw platform::HostError(platform::status::kInvalidArg,
                              "reference \"" + r.name() + "\" of kind " + std::to_string(r.kind()) + " is no " +
                                  kind_word(expected_kind));
  auto item = host_.find(r.name(), expected_kind);
  if (!item)
    throw platform::HostError(platform::status::kNotFound,
                              "no " + kind_word(expected_kind) + " named \"" + r.name() + "\" is registered");
  if (compute && !item->computed) host_.compute(*item);
  return item;
}

Ptr<host::IDDVariable> RefKernel::Variable(Ptr<host::IDDItemRef> ref) {
  auto line = rec("Variable", ref);
  // A variable's value needs no attributes; its type description computes them when asked.
  return ret(line, exact_pointer_cast<RefVariable>(lookup(ref, host::kind::kVariable, false)));
}

Ptr<host::IDDArray> RefKernel::Array(Ptr<host::IDDItemRef> ref) {
  auto line = rec("Array", ref);
  return ret(line, exact_pointer_cast<RefArray>(lookup(ref, host::kind::kArray, true)));
}

Ptr<host::IDDItemCollection> RefKernel::Collection(Ptr<host::IDDItemRef> ref) {
  auto line = rec("Collection", ref);
  return ret(line, exact_pointer_cast<RefCollection>(lookup(ref, host::kind::kCollection, true)));
}

// A method is handed out without computing its attributes; compute_method does that separately.
Ptr<host::IDDMethod> RefKernel::Method(Ptr<host::IDDItemRef> ref) {
  auto line = rec("Method", ref);
  return ret(line, exact_pointer_cast<RefMethod>(lookup(ref, host::kind::kMethod, false)));
}

// By index, not by position; no object when no element has that index.
Ptr<host::IDDItem> RefKernel::ArrayElement(Ptr<host::IDDArray> array, const Variant& index) {
  auto line = rec("ArrayElement", array, index);
  auto* arr = exact_cast<RefArray>(array.get());
  if (arr == nullptr) throw platform::HostError(platform::status::kPointer, "no array given");
  if (!arr->computed) host_.compute(*arr);
  const auto wanted = index.to_i32();
  Ptr<host::IDDItem> found;
  // The elements looked at in place: no reference counts change until the one found.
  if (const auto* list = exact_cast<const RefArrayElementList>(arr->elements_.get())) {
    for (const auto& e : list->items_) {
      const auto* element = exact_cast<const RefArrayElement>(e.get());
      if (element == nullptr || element->index_.value_or(0) != wanted || !element->ref_) continue;
      auto& r = as_ref(element->ref_);
      found = host_.find(r.name(), r.kind());
      break;
    }
  }
  return ret(line, found);
}

// The member of that name; no object when none has it.
Ptr<host::IDDItem> RefKernel::CollectionMember(Ptr<host::IDDItemCollection> collection, const Variant& member) {
  auto line = rec("CollectionMember", collection, member);
  auto* coll = exact_cast<RefCollection>(collection.get());
  if (coll == nullptr) throw platform::HostError(platform::status::kPointer, "no collection given");
  if (!coll->computed) host_.compute(*coll);
  const auto wanted = member.to_text();
  Ptr<host::IDDItem> found;
  if (const auto* list = dynamic_cast<const RefMemberList*>(coll->members_.get())) {
    for (const auto& m : list->items_) {
      const auto* mem = exact_cast<const RefMember>(m.get());
      if (!mem || mem->name_.value_or("") != wanted || !mem->ref_) continue;
      auto& r = as_ref(mem->ref_);
      found = host_.find(r.name(), r.kind());
      break;
    }
  }
  return ret(line, found);
}

}  // namespace refhost
