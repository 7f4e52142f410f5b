#include "refhost/describe.hpp"

namespace refhost {

namespace {

template <class T, class I>
const T* as(const Ptr<I>& p) {
  return dynamic_cast<const T*>(p.get());
}

Json codes(const CodeSet& set) {
  Json out = Json::array();
  for (auto code : set.on()) out.push(code);
  return out;
}

void set_text(Json& o, const char* key, const std::optional<std::string>& text) {
  if (text) o.set(key, *text);
}

Json ref_list(const Ptr<host::IDDRelationRefList>& list) {
  Json out = Json::array();
  if (auto l = as<RefRelationRefList>(list))
    for (const auto& r : l->items_) out.push(ref_name(r));
  return out;
}

Json action_list(const Ptr<host::IDDItemRefList>& list) {
  Json out = Json::array();
  if (auto l = as<RefItemRefList>(list))
    for (const auto& e : l->entries()) out.push(ref_name(e.ref));
  return out;
}

Json describe_type(const RefTypeDesc& t) {
  Json o = Json::object();
  if (t.type_code_) o.set("code", *t.type_code_);
  if (t.size_) o.set("size", *t.size_);
  if (t.numeric_factor_) o.set("numericFactor", describe_variant(*t.numeric_factor_));
  if (t.numeric_flag_) o.set("numericFlag", *t.numeric_flag_);
  set_text(o, "displayFormat", t.display_format_);
  set_text(o, "editFormat", t.edit_format_);
  if (auto min = t.min()) o.set("min", describe_variant(*min));
  if (auto max = t.max()) o.set("max", describe_variant(*max));
  if (t.max_enum_) o.set("maxEnum", *t.max_enum_);
  if (!t.enums_.empty()) {
    Json list = Json::array();
    for (const auto& [key, value] : t.enums_) {
      Json e = Json::object();
      auto v = as<RefEnumValue>(value);
      e.set("value", v && v->value_ ? Json(*v->value_) : Json(key));
      if (v) {
        set_text(e, "description", v->description_);
        set_text(e, "help", v->help_);
      }
      list.push(std::move(e));
    }
    o.set("enum", std::move(list));
  }
  if (t.max_bit_) o.set("maxBit", *t.max_bit_);
  if (!t.bits_.empty()) {
    Json list = Json::array();
    for (const auto& [key, value] : t.bits_) {
      Json b = Json::object();
      auto v = as<RefBitEnumValue>(value);
      b.set("mask", v && v->mask_ ? Json(*v->mask_) : Json(key));
      if (v) {
        set_text(b, "description", v->description_);
        set_text(b, "help", v->help_);
        if (v->method_set_) b.set("method", ref_name(v->method_));
        if (v->classes_set_) {
          auto c = as<RefClasses>(v->classes_);
          b.set("classes", c ? codes(c->codes()) : Json());
        }
        if (auto s = as<RefBitStatus>(v->status_)) {
          Json status = Json::object();
          status.set("classes", codes(s->classes_));
          Json outputs = Json::array();
          if (auto l = as<RefOutputClassList>(s->outputs_))
            for (const auto& oc : l->items_)
              if (auto c = as<RefOutputClass>(oc)) {
                Json out = Json::object();
                if (c->kind_) out.set("kind", *c->kind_);
                auto state = [&](std::int32_t code) -> Json {
                  auto it = c->states_.switched.find(code);
                  return it == c->states_.switched.end() ? Json() : Json(it->second);
                };
                out.set("state0", state(0));
                out.set("state1", state(1));
                outputs.push(std::move(out));
              }
          status.set("outputs", std::move(outputs));
          b.set("status", std::move(status));
        }
      }
      list.push(std::move(b));
    }
    o.set("bits", std::move(list));
  }
  if (t.indexed_array_)
    if (auto a = dynamic_cast<const RefItem*>(t.indexed_array_.get())) o.set("indexedArray", a->name());
  if (auto l = as<RefIndexList>(t.index_values_)) {
    Json values = Json::array();
    for (const auto& v : l->values_) values.push(static_cast<std::int64_t>(v.to_double()));
    o.set("indexValues", std::move(values));
  }
  return o;
}

Json describe_data_items(const Ptr<host::IDDDataItemList>& list) {
  Json out = Json::array();
  if (auto l = as<RefDataItemList>(list))
    for (const auto& item : l->items_)
      if (auto d = as<RefDataItem>(item)) {
        Json o = Json::object();
        if (d->kind_) o.set("kind", *d->kind_);
        if (d->constant_) o.set("constant", *d->constant_);
        if (d->ref_set_) o.set("ref", ref_name(d->ref_));
        if (d->mask_) o.set("mask", *d->mask_);
        if (d->index_) o.set("index", *d->index_);
        if (d->info_) o.set("info", *d->info_);
        out.push(std::move(o));
      }
  return out;
}

}  // namespace

Json ref_name(const Ptr<host::IDDItemRef>& ref) {
  if (auto r = as<RefItemRef>(ref)) return r->name();
  return Json();
}

std::int32_t ref_kind(const Ptr<host::IDDItemRef>& ref) {
  if (auto r = as<RefItemRef>(ref)) return r->kind();
  return -1;
}

Json describe_variant(const Variant& v) {
  Json o = Json::object();
  o.set("type", std::string(platform::type_name(v.type())));
  switch (v.type()) {
    case platform::VarType::Empty: o.set("value", nullptr); break;
    case platform::VarType::U8: o.set("value", static_cast<std::int64_t>(v.as_u8())); break;
    case platform::VarType::I16: o.set("value", static_cast<std::int64_t>(v.as_i16())); break;
    case platform::VarType::I32: o.set("value", static_cast<std::int64_t>(v.as_i32())); break;
    case platform::VarType::F32: o.set("value", static_cast<double>(v.as_f32())); break;
    case platform::VarType::F64: o.set("value", v.as_f64()); break;
    case platform::VarType::Bool: o.set("value", v.as_bool()); break;
    case platform::VarType::Text: o.set("value", v.as_text()); break;
  }
  return o;
}

Json describe_item(const RefHost& host, const RefItem& item, std::optional<VBool> valid) {
  Json o = Json::object();
  o.set("name", item.name());
  o.set("kind", item.kind());
  if (valid) o.set("valid", *valid != 0);
  if (auto v = dynamic_cast<const RefVariable*>(&item)) {
    set_text(o, "label", v->label_);
    set_text(o, "help", v->help_);
    set_text(o, "constantUnit", v->constant_unit_);
    if (!v->classes_->codes().switched.empty()) o.set("classes", codes(v->classes_->codes()));
    if (v->read_ || v->write_) {
      Json h = Json::object();
      if (v->read_) h.set("read", *v->read_);
      if (v->write_) h.set("write", *v->write_);
      o.set("handling", std::move(h));
    }
    if (auto t = as<RefTypeDesc>(v->type_desc_)) {
      Json type = describe_type(*t);
      if (type.dump(0) != "{}") o.set("type", std::move(type));
    }
    Json actions = Json::object();
    bool any = false;
    auto add = [&](const char* key, const Ptr<host::IDDItemRefList>& l) {
      if (l) actions.set(key, action_list(l)), any = true;
    };
    add("preEdit", v->pre_edit_);
    add("postEdit", v->post_edit_);
    add("postRead", v->post_read_);
    add("postWrite", v->post_write_);
    if (any) o.set("actions", std::move(actions));
    if (host.has_value(item.name())) o.set("value", describe_variant(host.value(item.name())));
  } else if (auto c = dynamic_cast<const RefCommand*>(&item)) {
    if (c->number_) o.set("number", *c->number_);
    if (c->operation_) o.set("operation", *c->operation_);
    if (auto l = as<RefTransactionList>(c->transactions_); l && !l->items_.empty()) {
      Json list = Json::array();
      for (const auto& t : l->items_)
        if (auto tr = as<RefTransaction>(t)) {
          Json j = Json::object();
          if (tr->number_) j.set("number", *tr->number_);
          j.set("request", describe_data_items(tr->request_));
          j.set("reply", describe_data_items(tr->reply_));
          list.push(std::move(j));
        }
      o.set("transactions", std::move(list));
    }
    if (c->response_codes_set_) {
      Json list = Json::array();
      if (auto l = as<RefResponseCodeList>(c->response_codes_))
        for (const auto& rc : l->items_)
          if (auto r = as<RefResponseCode>(rc)) {
            Json j = Json::object();
            if (r->number_) j.set("number", *r->number_);
            if (r->kind_) j.set("kind", *r->kind_);
            set_text(j, "description", r->description_);
            set_text(j, "help", r->help_);
            list.push(std::move(j));
          }
      o.set("responseCodes", std::move(list));
    }
  } else if (auto m = dynamic_cast<const RefMenu*>(&item)) {
    set_text(o, "label", m->label_);
    if (m->items_set_) {
      Json list = Json::array();
      if (auto l = as<RefMenuItemList>(m->items_))
        for (const auto& mi : l->items_)
          if (auto e = as<RefMenuItem>(mi)) {
            Json j = Json::object();
            j.set("ref", ref_name(e->ref_));
            j.set("kind", ref_kind(e->ref_));
            j.set("qualifiers", codes(e->qualifiers_));
            list.push(std::move(j));
          }
      o.set("items", std::move(list));
    }
  } else if (auto me = dynamic_cast<const RefMethod*>(&item)) {
    set_text(o, "label", me->label_);
    set_text(o, "help", me->help_);
    if (!me->classes_->codes().switched.empty()) o.set("classes", codes(me->classes_->codes()));
  } else if (auto rr = dynamic_cast<const RefRefreshRelation*>(&item)) {
    if (rr->refresh_) o.set("refresh", ref_list(rr->refresh_));
    if (rr->trigger_) o.set("trigger", ref_list(rr->trigger_));
  } else if (auto ur = dynamic_cast<const RefUnitRelation*>(&item)) {
    if (ur->unit_) o.set("unit", ref_name(ur->unit_));
    if (ur->items_) o.set("items", ref_list(ur->items_));
  } else if (auto a = dynamic_cast<const RefArray*>(&item)) {
    set_text(o, "label", a->label_);
    if (a->elements_set_) {
      Json list = Json::array();
      if (auto l = as<RefArrayElementList>(a->elements_))
        for (const auto& el : l->items_)
          if (auto e = as<RefArrayElement>(el)) {
            Json j = Json::object();
            if (e->index_) j.set("index", *e->index_);
            j.set("ref", ref_name(e->ref_));
            j.set("kind", ref_kind(e->ref_));
            set_text(j, "description", e->description_);
            set_text(j, "help", e->help_);
            list.push(std::move(j));
          }
      o.set("elements", std::move(list));
    }
  } else if (auto co = dynamic_cast<const RefCollection*>(&item)) {
    set_text(o, "label", co->label_);
    if (co->members_set_) {
      Json list = Json::array();
      if (auto l = as<RefMemberList>(co->members_))
        for (const auto& mm : l->items_)
          if (auto e = as<RefMember>(mm)) {
            Json j = Json::object();
            set_text(j, "name", e->name_);
            j.set("ref", ref_name(e->ref_));
            j.set("kind", ref_kind(e->ref_));
            set_text(j, "description", e->description_);
            set_text(j, "help", e->help_);
            list.push(std::move(j));
          }
      o.set("members", std::move(list));
    }
  }
  return o;
}

}  // namespace refhost
