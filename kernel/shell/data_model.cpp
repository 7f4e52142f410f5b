/*
 * Implements the host's data-model interface by checking the host's objects and then routing each
 * request by item name to a builder. Each Compute method runs require_all first. dispatch then
 * looks the name up in the registry and, only when the item found has the kind that method serves,
 * calls the builder with the item's ordinal and stores its result into the caller's Obj. The Init
 * methods pass the host's model, and the list that commands or relations need, to the registry's
 * register functions. Constructing and destroying an instance, and each collection from
 * GetCompilerAttrs, move the shared live-object count.
 */
#include "shell/data_model.hpp"

#include "base/live_objects.hpp"
#include "base/routines.hpp"
#include "platform/errors.hpp"
#include "registry/name_index.hpp"
#include "registry/registration.hpp"

namespace kernel {

namespace {

// A request without the host's objects is refused with a pointer error, as the entry points
// refuse a call without an out-pointer, whatever the name.
template <class T>
void require(const Ptr<T>& p, const char* operation, const char* argument) {
  // Ptr's boolean test is the only check; the message reads, for example, "ComputeMenuAttrs: no
  // object passed as Obj".
  if (!p)
    throw platform::ComponentError(platform::status::kPointer, "DDDataModel",
                                   std::string(operation).append(": no object passed as ").append(argument));
}
// Kernel is checked first, then ComponentModel, then Obj, so when several are missing the message
// names the first of them.
template <class I>
void require_all(const char* operation, const host::IDDDataModel::Kernel& kernel, const host::IDDDataModel::Model& model,
                 const Ptr<I>& obj) {
  require(kernel, operation, "Kernel");
  require(model, operation, "ComponentModel");
  require(obj, operation, "Obj");
}

// Dispatch by name: the item of that exact name, if it has the requested kind, gets its
// routine; the routine's result is stored into the caller's Obj. Any other name leaves Obj as
// it came.
template <class I, class Routine>
Ptr<I> dispatch(std::int32_t kind, const std::string& name, Ptr<I>& obj, Routine&& routine) {
  auto item = registry::find_item(name);  // the caller's name, read only; the look-up allocates nothing
  // A name that exists under another kind, such as a menu's name passed to ComputeVarAttrs, is
  // treated like an unknown name.
  if (item && item->kind == kind) obj = routine(item->ordinal);
  return obj;
}

}  // namespace

// The texts are prepared before the object is counted; if preparing throws, add never runs and
// neither does the destructor, so add and remove stay paired.
DataModel::DataModel() {
  prepare_member_texts();
  live_objects::add();
}
DataModel::~DataModel() { live_objects::remove(); }

Ptr<host::IDDArray> DataModel::ComputeArrayAttrs(Kernel kernel, Model model, const std::string& name,
                                                 Ptr<host::IDDArray>& obj) {
  // Every Compute method with a builder has this shape; the lambda captures kernel, model and obj
  // by reference, so the builder works on the same Obj the host passed.
  require_all("ComputeArrayAttrs", kernel, model, obj);
  return dispatch(host::kind::kArray, name, obj,
                  [&](std::size_t i) { return build_array(i, kernel, model, obj); });
}

Ptr<host::IDDHartCommand> DataModel::ComputeCmdAttrs(Kernel kernel, Model model, const std::string& name,
                                                     Ptr<host::IDDHartCommand>& obj) {
  require_all("ComputeCmdAttrs", kernel, model, obj);
  return dispatch(host::kind::kCommand, name, obj,
                  [&](std::size_t i) { return build_command(i, kernel, model, obj); });
}

Ptr<host::IDDItemCollection> DataModel::ComputeCollectionAttrs(Kernel kernel, Model model, const std::string& name,
                                                               Ptr<host::IDDItemCollection>& obj) {
  require_all("ComputeCollectionAttrs", kernel, model, obj);
  return dispatch(host::kind::kCollection, name, obj,
                  [&](std::size_t i) { return build_collection(i, kernel, model, obj); });
}

// The device has no edit displays.
Ptr<platform::IObject> DataModel::ComputeEditDisplayAttrs(Kernel, Model, const std::string&,
                                                          Ptr<platform::IObject>& obj) {
  // No require_all here, so a null Obj is returned as null instead of raising the pointer error.
  return obj;
}

Ptr<host::IDDMenu> DataModel::ComputeMenuAttrs(Kernel kernel, Model model, const std::string& name,
                                               Ptr<host::IDDMenu>& obj) {
  require_all("ComputeMenuAttrs", kernel, model, obj);
  return dispatch(host::kind::kMenu, name, obj, [&](std::size_t i) { return build_menu(i, kernel, model, obj); });
}

Ptr<host::IDDMethod> DataModel::ComputeMethodAttrs(Kernel kernel, Model model, const std::string& name,
                                                   Ptr<host::IDDMethod>& obj) {
  require_all("ComputeMethodAttrs", kernel, model, obj);
  return dispatch(host::kind::kMethod, name, obj,
                  [&](std::size_t i) { return build_method_attributes(i, kernel, model, obj); });
}

// No method has a validity rule: the answer is the flag as the host holds it.
host::VBool DataModel::ComputeMethodValidity(Kernel kernel, Model model, const std::string&,
                                             Ptr<host::IDDMethod>& obj) {
  require_all("ComputeMethodValidity", kernel, model, obj);
  // Obj is non-null here because require_all ran; the name is never looked up.
  return obj->Valid();
}

Ptr<host::IDDRefreshRelation> DataModel::ComputeRefreshSpecifier(Kernel kernel, Model model, const std::string& name,
                                                                 Ptr<host::IDDRefreshRelation>& obj) {
  require_all("ComputeRefreshSpecifier", kernel, model, obj);
  return dispatch(host::kind::kRefreshRelation, name, obj,
                  [&](std::size_t i) { return build_refresh_relation(i, kernel, model, obj); });
}

Ptr<host::IDDUnitRelation> DataModel::ComputeUnitSpecifier(Kernel kernel, Model model, const std::string& name,
                                                           Ptr<host::IDDUnitRelation>& obj) {
  require_all("ComputeUnitSpecifier", kernel, model, obj);
  return dispatch(host::kind::kUnitRelation, name, obj,
                  [&](std::size_t i) { return build_unit_relation(i, kernel, model, obj); });
}

Ptr<host::IDDVariable> DataModel::ComputeVarAttrs(Kernel kernel, Model model, const std::string& name,
                                                  Ptr<host::IDDVariable>& obj) {
  require_all("ComputeVarAttrs", kernel, model, obj);
  return dispatch(host::kind::kVariable, name, obj,
                  [&](std::size_t i) { return build_variable(i, kernel, model, obj); });
}

Ptr<host::IDDVariable> DataModel::ComputeVarType(Kernel kernel, Model model, const std::string& name,
                                                 Ptr<host::IDDVariable>& obj) {
  // Answered exactly like an attribute request, so any pointer error names ComputeVarAttrs, the
  // operation that call passes to require_all.
  return ComputeVarAttrs(std::move(kernel), std::move(model), name, obj);
}

host::VBool DataModel::ComputeVarValidity(Kernel kernel, Model model, const std::string& name,
                                          Ptr<host::IDDVariable>& obj) {
  require_all("ComputeVarValidity", kernel, model, obj);
  // The rule changes Obj in place, so the lambda returns obj itself and dispatch's assignment back
  // into obj changes nothing.
  dispatch(host::kind::kVariable, name, obj, [&](std::size_t i) {
    apply_variable_validity(i, kernel, model, obj);
    return obj;
  });
  return obj->Valid();
}

// The device has no write-as-one relations.
Ptr<platform::IObject> DataModel::ComputeWriteAsOneSpecifier(Kernel, Model, const std::string&,
                                                             Ptr<platform::IObject>& obj) {
  return obj;
}

void DataModel::ExecuteMethodBody(Kernel kernel, Model model, const std::string& name, Ptr<host::IDDMethod>& obj,
                                  host::VBool& in_abort) {
  require_all("ExecuteMethodBody", kernel, model, obj);
  // The name goes to run_method_body without a registry look-up here, and in_abort is passed on by
  // reference.
  run_method_body(kernel, model, name, obj, in_abort);
}

// The collection counts as one of the component's live objects until the host releases it: its
// deleter is the component's code, so the component must stay loaded while it is held.
Ptr<platform::KeyedCollection> DataModel::GetCompilerAttrs() {
  live_objects::add();
  // The deleter is held in the shared pointer's control block, so it runs when the last copy is
  // released, whichever copy that is.
  return Ptr<platform::KeyedCollection>(new platform::KeyedCollection(), [](platform::KeyedCollection* c) {
    delete c;
    live_objects::remove();
  });
}

// Both lists are ignored; each Init method checks only the objects it actually uses.
void DataModel::InitArrays(Model model, RefList, RefList) {
  require(model, "InitArrays", "ComponentModel");
  registry::register_arrays(model);
}
void DataModel::InitCommands(Model model, RefList command_list, RefList) {
  require(model, "InitCommands", "ComponentModel");
  // Commands use the first list and relations the second; a null list raises the pointer error
  // naming CommandList or RelationList.
  require(command_list, "InitCommands", "CommandList");
  registry::register_commands(model, command_list);
}
void DataModel::InitCollections(Model model, RefList, RefList) {
  require(model, "InitCollections", "ComponentModel");
  registry::register_collections(model);
}
// The device has no edit displays.
void DataModel::InitEditDisplays(Model, RefList, RefList) {}
void DataModel::InitMenus(Model model, RefList, RefList) {
  require(model, "InitMenus", "ComponentModel");
  registry::register_menus(model);
}
void DataModel::InitMethods(Model model, RefList, RefList) {
  require(model, "InitMethods", "ComponentModel");
  registry::register_methods(model);
}
void DataModel::InitRelations(Model model, RefList, RefList relation_list) {
  require(model, "InitRelations", "ComponentModel");
  require(relation_list, "InitRelations", "RelationList");
  registry::register_relations(model, relation_list);
}
void DataModel::InitVariables(Model model, RefList, RefList) {
  require(model, "InitVariables", "ComponentModel");
  registry::register_variables(model);
}

}  // namespace kernel
