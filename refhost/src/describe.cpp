/*
 * Turns the reference host's items into JSON through a JsonOut writer. write_item writes the name
 * and kind, then picks a describe_ helper by the item's kind, or by its class for the kinds
 * without their own case. The helpers cast the host's interface pointers to the reference host's
 * own classes and read their members directly. Members that were never set are left out, while a
 * reference set to nothing or to a foreign object is written as null. describe_variant and
 * describe_item wrap the writers to return a finished Json.
 */
#include "refhost/describe.hpp"

namespace refhost {

namespace {

// Yields null both for an empty pointer and for an object of another class; the object stays owned
// by p.
template <class T, class I>
const T* as(const Ptr<I>& p) {
  return dynamic_cast<const T*>(p.get());
}

// Only codes switched on are written; a code that has an entry but is off is left out.
void codes(JsonOut& w, const CodeSet& set) {
  w.begin_array();
  for (const auto& [code, on] : set.switched)
    if (on) w.put(code);
  w.end();
}

// [{...}, ...]: each entry of a host list that the reference host made, as one object that
// `write_one` fills.
template <class List, class Item, class ListPtr, class Write>
void object_list(JsonOut& w, const ListPtr& list, Write write_one) {
  // A list of another class still yields an empty array, and entries of another class are skipped,
  // so the array can be shorter than the list.
  w.begin_array();
  if (auto l = as<List>(list))
    for (const auto& entry : l->items_)
      if (auto e = as<Item>(entry)) {
        w.begin_object();
        write_one(*e);
        w.end();
      }
  w.end();
}

// A missing text leaves the key out altogether rather than writing null.
void text_member(JsonOut& w, std::string_view key, const std::optional<std::string>& text) {
  if (text) w.member(key, *text);
}

const RefItemRef* ref_of(const Ptr<host::IDDItemRef>& ref) { return as<RefItemRef>(ref); }

// The reference's name, or null for no object.
void name_of(JsonOut& w, const Ptr<host::IDDItemRef>& ref) {
  // An empty pointer and a reference of a foreign class both come out as null.
  if (auto r = ref_of(ref))
    w.put(r->name());
  else
    w.null();
}

// "ref": NAME, "kind": K
void ref_members(JsonOut& w, const Ptr<host::IDDItemRef>& ref) {
  // Without a reference of the host's own class, kind is -1, taken from ref_kind.
  w.key("ref");
  name_of(w, ref);
  w.member("kind", ref_kind(ref));
}

void ref_list(JsonOut& w, const Ptr<host::IDDRelationRefList>& list) {
  w.begin_array();
  if (auto l = as<RefRelationRefList>(list))
    for (const auto& r : l->items_) name_of(w, r);
  w.end();
}

void action_list(JsonOut& w, const Ptr<host::IDDItemRefList>& list) {
  w.begin_array();
  if (auto l = as<RefItemRefList>(list))
    for (const auto& e : l->entries()) name_of(w, e.ref);
  w.end();
}

void bit_status(JsonOut& w, const RefBitStatus& s) {
  w.key("status");
  w.begin_object();
  w.key("classes");
  codes(w, s.classes_);
  w.key("outputs");
  object_list<RefOutputClassList, RefOutputClass>(w, s.outputs_, [&](const RefOutputClass& c) {
    if (c.kind_) w.member("kind", *c.kind_);
    // Each output class gives state0 and then state1: the switched flag for code 0 or 1, or null
    // when that code has no entry. For example, states {0: true} give state0 true and state1 null.
    for (const std::int32_t code : {0, 1}) {
      w.key(code == 0 ? "state0" : "state1");
      auto it = c.states_.switched.find(code);
      if (it == c.states_.switched.end())
        w.null();
      else
        w.put(it->second);
    }
  });
  w.end();
}

void describe_type(JsonOut& w, const RefTypeDesc& t) {
  if (t.type_code_) w.member("code", *t.type_code_);
  if (t.size_) w.member("size", *t.size_);
  if (t.numeric_factor_) {
    w.key("numericFactor");
    write_variant(w, *t.numeric_factor_);
  }
  if (t.numeric_flag_) w.member("numericFlag", *t.numeric_flag_);
  text_member(w, "displayFormat", t.display_format_);
  text_member(w, "editFormat", t.edit_format_);
  // min and max come from the type's accessors rather than from stored members.
  if (auto min = t.min()) {
    w.key("min");
    write_variant(w, *min);
  }
  if (auto max = t.max()) {
    w.key("max");
    write_variant(w, *max);
  }
  if (t.max_enum_) w.member("maxEnum", *t.max_enum_);
  if (!t.enums_.empty()) {
    w.key("enum");
    w.begin_array();
    for (const auto& [key, value] : t.enums_) {
      w.begin_object();
      auto v = as<RefEnumValue>(value);
      w.key("value");
      // The enumeration value's own number is used first; without one, or for an entry of a
      // foreign class, the map's key is written. Description and help need the reference class.
      if (v && v->value_)
        w.put(*v->value_);
      else
        w.put(key);
      if (v) {
        text_member(w, "description", v->description_);
        text_member(w, "help", v->help_);
      }
      w.end();
    }
    w.end();
  }
  if (t.max_bit_) w.member("maxBit", *t.max_bit_);
  if (!t.bits_.empty()) {
    w.key("bits");
    w.begin_array();
    for (const auto& [key, value] : t.bits_) {
      w.begin_object();
      auto v = as<RefBitEnumValue>(value);
      w.key("mask");
      // In the same way, the bit's own mask is used before the map's key.
      if (v && v->mask_)
        w.put(*v->mask_);
      else
        w.put(key);
      if (v) {
        text_member(w, "description", v->description_);
        text_member(w, "help", v->help_);
        // method_set_ tells a method set to nothing, written as null, from one never set, which is
        // left out; classes_set_ does the same for classes.
        if (v->method_set_) {
          w.key("method");
          name_of(w, v->method_);
        }
        if (v->classes_set_) {
          w.key("classes");
          if (auto c = as<RefClasses>(v->classes_))
            codes(w, c->codes());
          else
            w.null();
        }
        if (auto s = as<RefBitStatus>(v->status_)) bit_status(w, *s);
      }
      w.end();
    }
    w.end();
  }
  // Written only when the indexed array is an item of the reference host, and then by its name.
  if (t.indexed_array_)
    if (auto a = dynamic_cast<const RefItem*>(t.indexed_array_.get())) w.member("indexedArray", a->name());
  if (auto l = as<RefIndexList>(t.index_values_)) {
    w.key("indexValues");
    w.begin_array();
    // Index values are written as whole numbers, truncated through to_double, so 2.7 gives 2.
    for (const auto& v : l->values_) w.put(static_cast<std::int64_t>(v.to_double()));
    w.end();
  }
}

void describe_data_items(JsonOut& w, const Ptr<host::IDDDataItemList>& list) {
  object_list<RefDataItemList, RefDataItem>(w, list, [&](const RefDataItem& d) {
    if (d.kind_) w.member("kind", *d.kind_);
    if (d.constant_) w.member("constant", *d.constant_);
    // As with bits, ref_set_ separates a reference set to nothing (written as null) from one never
    // set (left out).
    if (d.ref_set_) {
      w.key("ref");
      name_of(w, d.ref_);
    }
    if (d.mask_) w.member("mask", *d.mask_);
    if (d.index_) w.member("index", *d.index_);
    if (d.info_) w.member("info", *d.info_);
  });
}

void describe_variable(JsonOut& w, const RefHost& host, const RefVariable& v) {
  text_member(w, "label", v.label_);
  text_member(w, "help", v.help_);
  text_member(w, "constantUnit", v.constant_unit_);
  // Classes are left out only when no code has an entry at all; entries that are all off still
  // give an empty array.
  if (!v.classes_->codes().switched.empty()) {
    w.key("classes");
    codes(w, v.classes_->codes());
  }
  // The handling object appears only when read or write is set, and it holds only the ones that
  // are set.
  if (v.read_ || v.write_) {
    w.key("handling");
    w.begin_object();
    if (v.read_) w.member("read", *v.read_);
    if (v.write_) w.member("write", *v.write_);
    w.end();
  }
  if (auto t = as<RefTypeDesc>(v.type_desc_)) {
    w.key("type");
    w.begin_object();
    describe_type(w, *t);
    w.end_or_drop();
  }
  // The four action lists are written in this fixed order under one actions object, each only when
  // its pointer is non-null.
  const std::pair<const char*, const Ptr<host::IDDItemRefList>*> actions[] = {
      {"preEdit", &v.pre_edit_}, {"postEdit", &v.post_edit_}, {"postRead", &v.post_read_}, {"postWrite", &v.post_write_}};
  w.key("actions");
  w.begin_object();
  for (const auto& [key, list] : actions)
    if (*list) {
      w.key(key);
      action_list(w, *list);
    }
  w.end_or_drop();
  // The current value comes from the host, not from the description, and only when the host holds
  // one.
  if (host.has_value(v.name())) {
    w.key("value");
    write_variant(w, host.value(v.name()));
  }
}

void describe_command(JsonOut& w, const RefCommand& c) {
  if (c.number_) w.member("number", *c.number_);
  if (c.operation_) w.member("operation", *c.operation_);
  // Transactions are written only for a non-empty list of the host's own class; each gives its
  // request and reply fields as arrays.
  if (auto l = as<RefTransactionList>(c.transactions_); l && !l->items_.empty()) {
    w.key("transactions");
    w.begin_array();
    for (const auto& t : l->items_)
      if (auto tr = as<RefTransaction>(t)) {
        w.begin_object();
        if (tr->number_) w.member("number", *tr->number_);
        w.key("request");
        describe_data_items(w, tr->request_);
        w.key("reply");
        describe_data_items(w, tr->reply_);
        w.end();
      }
    w.end();
  }
  // A value that is set but is not a response-code list of the host's class yields an empty array.
  if (c.response_codes_set_) {
    w.key("responseCodes");
    object_list<RefResponseCodeList, RefResponseCode>(w, c.response_codes_, [&](const RefResponseCode& r) {
      if (r.number_) w.member("number", *r.number_);
      if (r.kind_) w.member("kind", *r.kind_);
      text_member(w, "description", r.description_);
      text_member(w, "help", r.help_);
    });
  }
}

void describe_menu(JsonOut& w, const RefMenu& m) {
  text_member(w, "label", m.label_);
  // Without items set, a menu gives only its label; arrays and collections below do the same for
  // their elements and members.
  if (!m.items_set_) return;
  w.key("items");
  object_list<RefMenuItemList, RefMenuItem>(w, m.items_, [&](const RefMenuItem& e) {
    ref_members(w, e.ref_);
    w.key("qualifiers");
    codes(w, e.qualifiers_);
  });
}

void describe_array(JsonOut& w, const RefArray& a) {
  text_member(w, "label", a.label_);
  if (!a.elements_set_) return;
  w.key("elements");
  object_list<RefArrayElementList, RefArrayElement>(w, a.elements_, [&](const RefArrayElement& e) {
    if (e.index_) w.member("index", *e.index_);
    ref_members(w, e.ref_);
    text_member(w, "description", e.description_);
    text_member(w, "help", e.help_);
  });
}

void describe_collection(JsonOut& w, const RefCollection& co) {
  text_member(w, "label", co.label_);
  if (!co.members_set_) return;
  w.key("members");
  object_list<RefMemberList, RefMember>(w, co.members_, [&](const RefMember& e) {
    text_member(w, "name", e.name_);
    ref_members(w, e.ref_);
    text_member(w, "description", e.description_);
    text_member(w, "help", e.help_);
  });
}

}  // namespace

// -1 stands for no reference or for one of a foreign class.
std::int32_t ref_kind(const Ptr<host::IDDItemRef>& ref) {
  if (auto r = ref_of(ref)) return r->kind();
  return -1;
}

// Each variant becomes {"type": name, "value": ...}. Empty gives a null value, and a
// single-precision real is widened to double.
void write_variant(JsonOut& w, const Variant& v) {
  w.begin_object();
  w.member("type", platform::type_name(v.type()));
  w.key("value");
  switch (v.type()) {
    case platform::VarType::Empty: w.null(); break;
    case platform::VarType::U8: w.put(v.as_u8()); break;
    case platform::VarType::I16: w.put(v.as_i16()); break;
    case platform::VarType::I32: w.put(v.as_i32()); break;
    case platform::VarType::F32: w.put(static_cast<double>(v.as_f32())); break;
    case platform::VarType::F64: w.put(v.as_f64()); break;
    case platform::VarType::Bool: w.put(v.as_bool()); break;
    case platform::VarType::Text: w.put(v.as_text()); break;
  }
  w.end();
}

Json describe_variant(const Variant& v) {
  JsonBuilder b;
  write_variant(b, v);
  return b.take();
}

void write_item(JsonOut& w, const RefHost& host, const RefItem& item, std::optional<VBool> valid) {
  w.begin_object();
  w.member("name", item.name());
  w.member("kind", item.kind());
  // valid appears only when it is given: false for 0 and true for any other value.
  if (valid) w.member("valid", *valid != 0);
  switch (item.kind()) {
    case host::kind::kVariable:
      // When the kind and the class disagree, only name, kind and valid are written.
      if (auto v = dynamic_cast<const RefVariable*>(&item)) describe_variable(w, host, *v);
      break;
    case host::kind::kCommand:
      if (auto c = dynamic_cast<const RefCommand*>(&item)) describe_command(w, *c);
      break;
    case host::kind::kMenu:
      if (auto m = dynamic_cast<const RefMenu*>(&item)) describe_menu(w, *m);
      break;
    case host::kind::kMethod:
      if (auto me = dynamic_cast<const RefMethod*>(&item)) {
        text_member(w, "label", me->label_);
        text_member(w, "help", me->help_);
        if (!me->classes_->codes().switched.empty()) {
          w.key("classes");
          codes(w, me->classes_->codes());
        }
      }
      break;
    // The remaining kinds are told apart by class, tried in this order; an item of none of these
    // classes gets no further members.
    default:
      if (auto rr = dynamic_cast<const RefRefreshRelation*>(&item)) {
        if (rr->refresh_) {
          w.key("refresh");
          ref_list(w, rr->refresh_);
        }
        if (rr->trigger_) {
          w.key("trigger");
          ref_list(w, rr->trigger_);
        }
      } else if (auto ur = dynamic_cast<const RefUnitRelation*>(&item)) {
        if (ur->unit_) {
          w.key("unit");
          name_of(w, ur->unit_);
        }
        if (ur->items_) {
          w.key("items");
          ref_list(w, ur->items_);
        }
      } else if (auto a = dynamic_cast<const RefArray*>(&item)) {
        describe_array(w, *a);
      } else if (auto co = dynamic_cast<const RefCollection*>(&item)) {
        describe_collection(w, *co);
      }
  }
  w.end();
}

Json describe_item(const RefHost& host, const RefItem& item, std::optional<VBool> valid) {
  JsonBuilder b;
  write_item(b, host, item, valid);
  return b.take();
}

}  // namespace refhost
