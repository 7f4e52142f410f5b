#pragma once
// The item routines that the data model front dispatches to, one entry per request kind. Each
// takes the item's position in its kind's dispatch list (registration order) and the caller's
// objects, fills Obj and returns it.
#include <cstddef>

#include "host/component.hpp"

namespace kernel {

using host::Ptr;
using KernelPtr = Ptr<host::IDDKernel>;
using ModelPtr = Ptr<host::IDDHostModel>;

// variables/
Ptr<host::IDDVariable> build_variable(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                      Ptr<host::IDDVariable>& obj);
void apply_variable_validity(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                             Ptr<host::IDDVariable>& obj);
// relations/
Ptr<host::IDDRefreshRelation> build_refresh_relation(std::size_t ordinal, const KernelPtr& kernel,
                                                     const ModelPtr& model, Ptr<host::IDDRefreshRelation>& obj);
Ptr<host::IDDUnitRelation> build_unit_relation(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                               Ptr<host::IDDUnitRelation>& obj);
// commands/
Ptr<host::IDDHartCommand> build_command(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                        Ptr<host::IDDHartCommand>& obj);
// Makes the member names the commands ask the host for into host values, once per load (the
// first data model does it, so that no request allocates them).
void prepare_member_texts();
// menus/
Ptr<host::IDDMenu> build_menu(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                              Ptr<host::IDDMenu>& obj);
Ptr<host::IDDArray> build_array(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                Ptr<host::IDDArray>& obj);
Ptr<host::IDDItemCollection> build_collection(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                              Ptr<host::IDDItemCollection>& obj);
// methods/
Ptr<host::IDDMethod> build_method_attributes(std::size_t ordinal, const KernelPtr& kernel, const ModelPtr& model,
                                             Ptr<host::IDDMethod>& obj);
// The method body dispatcher: runs the body of the method of that exact name, if any.
void run_method_body(const KernelPtr& kernel, const ModelPtr& model, const std::string& name,
                     Ptr<host::IDDMethod>& obj, host::VBool& in_abort);

}  // namespace kernel
