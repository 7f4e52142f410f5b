#pragma once
// The JSON description of items as the host holds them after a request. An attribute that
// nobody set is absent, so the output tells "set to false" from "left alone".
#include <optional>

#include "refhost/host.hpp"
#include "refhost/json.hpp"
#include "refhost/json_writer.hpp"

namespace refhost {

// {"type": T, "value": V}
void write_variant(JsonOut& out, const Variant& v);
Json describe_variant(const Variant& v);
// One item; `valid` is the validity the host computed, where it asked for it.
void write_item(JsonOut& out, const RefHost& host, const RefItem& item, std::optional<VBool> valid = std::nullopt);
Json describe_item(const RefHost& host, const RefItem& item, std::optional<VBool> valid = std::nullopt);
// The kind of the item a reference names, or -1 for no object.
std::int32_t ref_kind(const Ptr<host::IDDItemRef>& ref);

}  // namespace refhost
