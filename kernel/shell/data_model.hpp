/*
 * Declares the class that the library's class object creates for the host's data-model interface,
 * overriding each member of that interface. Compute methods take the host's Kernel and Model, an
 * item name and a reference to the host object Obj, and return Obj after the matching item's
 * builder has filled it; the two validity methods return a flag instead. Init methods take the
 * model and two reference lists, the command list first and the relation list second. The class
 * has no data members.
 */
#pragma once
#include "host/component.hpp"

namespace kernel {

// The data model: registers every item with the host and answers, item by item, for its
// attributes, validity and relation specifiers, and runs method bodies. It keeps no state.
class DataModel final : public host::IDDDataModel {
 public:
  // Prepares the member texts and raises the live-object count; the destructor lowers it, so each
  // instance keeps the library from unloading while it exists.
  DataModel();
  ~DataModel() override;

  // Obj is in-out: on a matching array it is replaced by the builder's result and that pointer is
  // returned; otherwise it is returned as passed.
  host::Ptr<host::IDDArray> ComputeArrayAttrs(Kernel kernel, Model model, const std::string& name,
                                              host::Ptr<host::IDDArray>& obj) override;
  host::Ptr<host::IDDHartCommand> ComputeCmdAttrs(Kernel kernel, Model model, const std::string& name,
                                                  host::Ptr<host::IDDHartCommand>& obj) override;
  host::Ptr<host::IDDItemCollection> ComputeCollectionAttrs(Kernel kernel, Model model, const std::string& name,
                                                            host::Ptr<host::IDDItemCollection>& obj) override;
  // Typed as the plain platform object because the implementation builds none; Obj comes back
  // unchanged, with no check on any argument.
  host::Ptr<platform::IObject> ComputeEditDisplayAttrs(Kernel kernel, Model model, const std::string& name,
                                                       host::Ptr<platform::IObject>& obj) override;
  host::Ptr<host::IDDMenu> ComputeMenuAttrs(Kernel kernel, Model model, const std::string& name,
                                            host::Ptr<host::IDDMenu>& obj) override;
  host::Ptr<host::IDDMethod> ComputeMethodAttrs(Kernel kernel, Model model, const std::string& name,
                                                host::Ptr<host::IDDMethod>& obj) override;
  // Returns the flag that Obj holds; the name is accepted but not read.
  host::VBool ComputeMethodValidity(Kernel kernel, Model model, const std::string& name,
                                    host::Ptr<host::IDDMethod>& obj) override;
  host::Ptr<host::IDDRefreshRelation> ComputeRefreshSpecifier(Kernel kernel, Model model, const std::string& name,
                                                              host::Ptr<host::IDDRefreshRelation>& obj) override;
  host::Ptr<host::IDDUnitRelation> ComputeUnitSpecifier(Kernel kernel, Model model, const std::string& name,
                                                        host::Ptr<host::IDDUnitRelation>& obj) override;
  host::Ptr<host::IDDVariable> ComputeVarAttrs(Kernel kernel, Model model, const std::string& name,
                                               host::Ptr<host::IDDVariable>& obj) override;
  // Gives the same answer as ComputeVarAttrs for the same arguments.
  host::Ptr<host::IDDVariable> ComputeVarType(Kernel kernel, Model model, const std::string& name,
                                              host::Ptr<host::IDDVariable>& obj) override;
  // Applies the variable's validity rule to Obj only when the name is a variable's, then returns
  // Obj's flag either way.
  host::VBool ComputeVarValidity(Kernel kernel, Model model, const std::string& name,
                                 host::Ptr<host::IDDVariable>& obj) override;
  host::Ptr<platform::IObject> ComputeWriteAsOneSpecifier(Kernel kernel, Model model, const std::string& name,
                                                          host::Ptr<platform::IObject>& obj) override;
  // in_abort is a reference, so the host's flag itself reaches the method body's routine.
  void ExecuteMethodBody(Kernel kernel, Model model, const std::string& name, host::Ptr<host::IDDMethod>& obj,
                         host::VBool& in_abort) override;
  // Each call returns a new empty collection that counts as live until its last copy is released.
  host::Ptr<platform::KeyedCollection> GetCompilerAttrs() override;
  // All Init methods share these parameter names, but only InitCommands reads command_list and
  // only InitRelations reads relation_list.
  void InitArrays(Model model, RefList command_list, RefList relation_list) override;
  void InitCommands(Model model, RefList command_list, RefList relation_list) override;
  void InitCollections(Model model, RefList command_list, RefList relation_list) override;
  void InitEditDisplays(Model model, RefList command_list, RefList relation_list) override;
  void InitMenus(Model model, RefList command_list, RefList relation_list) override;
  void InitMethods(Model model, RefList command_list, RefList relation_list) override;
  void InitRelations(Model model, RefList command_list, RefList relation_list) override;
  void InitVariables(Model model, RefList command_list, RefList relation_list) override;
};

}  // namespace kernel
