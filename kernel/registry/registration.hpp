#pragma once
#include "host/item_model.hpp"

namespace kernel::registry {

// Registration of every item of one kind with the host, in registration order. Commands are
// also announced in the command list, relations in the relation list.
void register_variables(const host::Ptr<host::IDDHostModel>& model);
void register_commands(const host::Ptr<host::IDDHostModel>& model, const host::Ptr<host::IDDItemRefList>& command_list);
void register_menus(const host::Ptr<host::IDDHostModel>& model);
void register_methods(const host::Ptr<host::IDDHostModel>& model);
void register_relations(const host::Ptr<host::IDDHostModel>& model,
                        const host::Ptr<host::IDDItemRefList>& relation_list);
void register_arrays(const host::Ptr<host::IDDHostModel>& model);
void register_collections(const host::Ptr<host::IDDHostModel>& model);

}  // namespace kernel::registry
