/*
 * Declares the two interfaces through which the component serves the host. IKernelInformation
 * answers descriptive questions about the device, its icons, help and menu entries. IDDDataModel
 * builds the items the host asks for. Its Init methods each cover one item family and take the
 * host model with two reference lists. Its Compute methods each fill one named item into the
 * caller's object, and ExecuteMethodBody runs a method.
 */
#pragma once
// The two interfaces that the host defines and the component implements.
#include "host/builtins.hpp"
#include "host/commands.hpp"
#include "host/menus.hpp"
#include "host/relations.hpp"
#include "host/variables.hpp"
#include "platform/keyed_collection.hpp"
#include "platform/picture.hpp"

namespace host {

struct IKernelInformation : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IKernelInformation";
  virtual std::string DeviceDescription() = 0;
  virtual Ptr<platform::Picture> DeviceIcon() = 0;
  virtual std::string DeviceName() = 0;
  virtual std::string ExternalHelpFile() = 0;
  virtual std::string ExtMenuEntry(std::int32_t index) = 0;
  // Fills the three out-parameters for the extended menu entry at index, which is the same index
  // that ExtMenuEntry takes.
  virtual void GetExtMenuDescription(std::int32_t index, std::int32_t& application_id, std::string& name,
                                     std::string& description) = 0;
  virtual std::string GetLocalVersion() = 0;
  virtual Ptr<platform::Picture> ManufacturerIcon() = 0;
  virtual std::string ManufacturerName() = 0;
  virtual std::string ServerName() = 0;
  virtual std::string ServerPath() = 0;
  // Unlike ExtMenuEntry, this takes a menu id rather than an index.
  virtual std::string StdMenuEntry(std::int32_t menu_id) = 0;
};

// Kernel, ComponentModel, Name and Obj of every compute request. Obj is the caller's own
// variable: a request stores the filled object back into it.
struct IDDDataModel : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDDataModel";
  using Kernel = Ptr<IDDKernel>;
  using Model = Ptr<IDDHostModel>;
  using RefList = Ptr<IDDItemRefList>;

  // Each Compute request gets the kernel for looking up other items, the host model, the item's
  // name and the caller's object. The handle it returns has the same type as that object.
  virtual Ptr<IDDArray> ComputeArrayAttrs(Kernel kernel, Model model, const std::string& name, Ptr<IDDArray>& obj) = 0;
  virtual Ptr<IDDHartCommand> ComputeCmdAttrs(Kernel kernel, Model model, const std::string& name,
                                              Ptr<IDDHartCommand>& obj) = 0;
  virtual Ptr<IDDItemCollection> ComputeCollectionAttrs(Kernel kernel, Model model, const std::string& name,
                                                        Ptr<IDDItemCollection>& obj) = 0;
  // Edit displays and write-as-one specifiers have kind codes of their own (kEditDisplay,
  // kWriteAsOne), yet here they travel as plain platform::IObject handles.
  virtual Ptr<platform::IObject> ComputeEditDisplayAttrs(Kernel kernel, Model model, const std::string& name,
                                                         Ptr<platform::IObject>& obj) = 0;
  virtual Ptr<IDDMenu> ComputeMenuAttrs(Kernel kernel, Model model, const std::string& name, Ptr<IDDMenu>& obj) = 0;
  virtual Ptr<IDDMethod> ComputeMethodAttrs(Kernel kernel, Model model, const std::string& name,
                                            Ptr<IDDMethod>& obj) = 0;
  // The two validity requests answer with a VBool instead of an object, but they take the same
  // object parameter as the attribute requests.
  virtual VBool ComputeMethodValidity(Kernel kernel, Model model, const std::string& name, Ptr<IDDMethod>& obj) = 0;
  virtual Ptr<IDDRefreshRelation> ComputeRefreshSpecifier(Kernel kernel, Model model, const std::string& name,
                                                          Ptr<IDDRefreshRelation>& obj) = 0;
  virtual Ptr<IDDUnitRelation> ComputeUnitSpecifier(Kernel kernel, Model model, const std::string& name,
                                                    Ptr<IDDUnitRelation>& obj) = 0;
  virtual Ptr<IDDVariable> ComputeVarAttrs(Kernel kernel, Model model, const std::string& name,
                                           Ptr<IDDVariable>& obj) = 0;
  virtual Ptr<IDDVariable> ComputeVarType(Kernel kernel, Model model, const std::string& name,
                                          Ptr<IDDVariable>& obj) = 0;
  virtual VBool ComputeVarValidity(Kernel kernel, Model model, const std::string& name, Ptr<IDDVariable>& obj) = 0;
  virtual Ptr<platform::IObject> ComputeWriteAsOneSpecifier(Kernel kernel, Model model, const std::string& name,
                                                            Ptr<platform::IObject>& obj) = 0;
  // Runs a method body. in_abort is a VBool passed by reference, so the call can report back
  // through it. The body's services can be had from model->CreateBuiltins, which takes the same
  // method object and the same name.
  virtual void ExecuteMethodBody(Kernel kernel, Model model, const std::string& name, Ptr<IDDMethod>& obj,
                                 VBool& in_abort) = 0;
  virtual Ptr<platform::KeyedCollection> GetCompilerAttrs() = 0;
  // The Init methods take neither a kernel nor a name: each covers a whole item family, given the
  // host model and two item-reference lists, named for commands and for relations.
  virtual void InitArrays(Model model, RefList command_list, RefList relation_list) = 0;
  virtual void InitCommands(Model model, RefList command_list, RefList relation_list) = 0;
  virtual void InitCollections(Model model, RefList command_list, RefList relation_list) = 0;
  virtual void InitEditDisplays(Model model, RefList command_list, RefList relation_list) = 0;
  virtual void InitMenus(Model model, RefList command_list, RefList relation_list) = 0;
  virtual void InitMethods(Model model, RefList command_list, RefList relation_list) = 0;
  virtual void InitRelations(Model model, RefList command_list, RefList relation_list) = 0;
  virtual void InitVariables(Model model, RefList command_list, RefList relation_list) = 0;
};

}  // namespace host
