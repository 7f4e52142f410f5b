/*
 * Item objects that the component fills: each kind of item (variable, command, menu, method,
 * array, collection, refresh relation, unit relation) is a final class that joins its host
 * interface to the shared RefItem base. Every setter first records the call through rec and then
 * stores its argument, and every getter hands its answer through ret so the answer also lands in
 * the record. RefItem answers the kind-view requests by casting itself, so asking an object for a
 * view its class lacks raises a no-interface host error. Parts made through part are tracked only
 * weakly, so the item never keeps a replaced part alive. The attributes sit in public fields that
 * the host reads directly.
 */
#pragma once
// The host's item objects: one per registered item, holding the attributes that the component
// writes into it.
#include "refhost/objects.hpp"

namespace refhost {

class RefHost;

// What every item object shares: its reference, its generic-item view and the kind views.
class RefItem : public host::IDDItem, public Traced, public std::enable_shared_from_this<RefItem> {
 public:
  RefItem(RefHost& host, std::string label);

  // Answers with whatever set_item_ref last stored.
  Ptr<host::IDDItemRef> ItemRef() override { return ret(rec("ItemRef"), ref_); }
  // Each kind view is a cast of this same object, so asking a RefVariable for AsMethod throws
  // kNoInterface instead of returning null.
  Ptr<host::IDDVariable> AsVariable() override { return view<host::IDDVariable>("AsVariable"); }
  Ptr<host::IDDMethod> AsMethod() override { return view<host::IDDMethod>("AsMethod"); }
  Ptr<host::IDDArray> AsArray() override { return view<host::IDDArray>("AsArray"); }
  Ptr<host::IDDItemCollection> AsCollection() override { return view<host::IDDItemCollection>("AsCollection"); }

  // These three accessors record nothing, unlike ItemRef and the kind views.
  const std::string& name() const { return name_; }
  std::int32_t kind() const { return kind_; }
  const Ptr<host::IDDItemRef>& ref() const { return ref_; }
  // Set once the host has asked the component for the item's attributes.
  bool computed = false;

 protected:
  // Every subclass's SetItemRef forwards here, so all kinds store their reference through one
  // path.
  void set_item_ref(Ptr<host::IDDItemRef> ref);
  // A host-held part of the item (its class set, first type description, first lists), labelled
  // after the item.
  template <class T>
  std::shared_ptr<T> part(std::string suffix) {
    // The part's label is the item's label followed by the suffix, so a suffix such as ".classes"
    // on an item labelled "temp" gives "temp.classes".
    auto p = std::make_shared<T>(recorder(), label() + suffix);
    // The suffix is kept beside the weak pointer, so a part's role can still be named after it is
    // gone.
    parts_.emplace_back(p, std::move(suffix));
    return p;
  }
  // shared_from_this needs the item to be owned by a shared_ptr already; an item built any other
  // way throws std::bad_weak_ptr here.
  Ptr<host::IDDItem> as_item() { return ret(rec("AsItem"), Ptr<host::IDDItem>(shared_from_this())); }
  // A plain reference: the item must not outlive the host that made it.
  RefHost& host_;

 private:
  template <class I>
  Ptr<I> view(std::string_view op) {
    // Recorded before the cast, so a failed request still leaves its line in the record.
    auto line = rec(op);
    // The result shares ownership with the item itself; no second object is made.
    auto p = std::dynamic_pointer_cast<I>(shared_from_this());
    if (!p)
      throw platform::HostError(platform::status::kNoInterface,
                                label() + " is no " + std::string(I::kInterfaceName));
    return ret(line, p);
  }
  // Weak: a replacement (SetTypeDesc, SetItems ...) may free a part the item no longer holds.
  std::vector<std::pair<std::weak_ptr<Traced>, std::string>> parts_;
  Ptr<host::IDDItemRef> ref_;
  std::string name_;
  // -1 until a kind is stored.
  std::int32_t kind_ = -1;
};

// The optional fields tell an attribute the component never set apart from one it set to an empty
// or false value.
class RefVariable final : public host::IDDVariable, public RefItem {
 public:
  RefVariable(RefHost& host, std::string label);
  // The same RefClasses type also serves as a method's class set.
  Ptr<host::IDDVariableClasses> Classes() override { return ret(rec("Classes"), Ptr<host::IDDVariableClasses>(classes_)); }
  // The view is copied into a std::string, so the component's buffer may go away after the call.
  void SetConstantUnit(std::string_view t) override { rec("SetConstantUnit", t), constant_unit_ = std::string(t); }
  void SetHelp(std::string_view t) override { rec("SetHelp", t), help_ = std::string(t); }
  void SetLabel(std::string_view t) override { rec("SetLabel", t), label_ = std::string(t); }
  // Each action setter replaces the previous list whole; lists are not merged.
  void SetPreEditActions(Ptr<host::IDDItemRefList> l) override { rec("SetPreEditActions", l), pre_edit_ = std::move(l); }
  void SetPostEditActions(Ptr<host::IDDItemRefList> l) override { rec("SetPostEditActions", l), post_edit_ = std::move(l); }
  void SetPostReadActions(Ptr<host::IDDItemRefList> l) override { rec("SetPostReadActions", l), post_read_ = std::move(l); }
  void SetPostWriteActions(Ptr<host::IDDItemRefList> l) override { rec("SetPostWriteActions", l), post_write_ = std::move(l); }
  // The type description needs the variable's attributes: the host computes them first.
  Ptr<host::IDDTypeDesc> TypeDesc() override;
  // Replacing the description drops this item's hold on the old one, which is why parts_ holds
  // only weak pointers.
  void SetTypeDesc(Ptr<host::IDDTypeDesc> d) override { rec("SetTypeDesc", d), type_desc_ = std::move(d); }
  VBool Valid() override { return ret(rec("Valid"), valid_); }
  // Stored as given, without turning it into a plain bool.
  void SetValid(VBool v) override { rec("SetValid", v), valid_ = v; }
  void SetHandling(std::int32_t kind, VBool on) override;
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }
  Variant Value() override;

  Ptr<RefClasses> classes_;
  std::optional<std::string> label_, help_, constant_unit_;
  std::optional<bool> read_, write_;
  // The last build's access switches in order, each with the number of its host call: the
  // values read between switching read off and on again are those its access depends on.
  struct HandlingStep {
    std::int32_t kind;
    bool on;
    // Lets a switch be placed among the other host calls: values read between a read-off step and
    // the next read-on step fall between their call numbers.
    std::uint64_t call;
  };
  std::vector<HandlingStep> handling_steps_;
  Ptr<host::IDDTypeDesc> type_desc_;
  Ptr<host::IDDItemRefList> pre_edit_, post_edit_, post_read_, post_write_;
  // A variable counts as valid until SetValid says otherwise.
  VBool valid_ = platform::kTrue;
};

// number_ and operation_ stay empty until the component sets them.
class RefCommand final : public host::IDDHartCommand, public RefItem {
 public:
  RefCommand(RefHost& host, std::string label);
  void SetNumber(std::int32_t n) override { rec("SetNumber", n), number_ = n; }
  // There is no setter for the transaction list here; the getter returns whatever transactions_
  // holds.
  Ptr<host::IDDTransactionList> Transactions() override { return ret(rec("Transactions"), transactions_); }
  Ptr<host::IDDResponseCodeList> ResponseCodes() override { return ret(rec("ResponseCodes"), response_codes_); }
  void SetResponseCodes(Ptr<host::IDDResponseCodeList> l) override {
    // The flag is raised even when the list passed is null, so "set to nothing" differs from
    // "never set".
    rec("SetResponseCodes", l), response_codes_ = std::move(l), response_codes_set_ = true;
  }
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  void SetOperation(std::int32_t op) override { rec("SetOperation", op), operation_ = op; }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }

  std::optional<std::int32_t> number_, operation_;
  Ptr<host::IDDTransactionList> transactions_;
  Ptr<host::IDDResponseCodeList> response_codes_;
  bool response_codes_set_ = false;
};

class RefMenu final : public host::IDDMenu, public RefItem {
 public:
  RefMenu(RefHost& host, std::string label);
  Ptr<host::IDDMenuItemList> Items() override { return ret(rec("Items"), items_); }
  // As with commands, items_set_ marks the call even for a null list.
  void SetItems(Ptr<host::IDDMenuItemList> l) override { rec("SetItems", l), items_ = std::move(l), items_set_ = true; }
  void SetLabel(std::string_view t) override { rec("SetLabel", t), label_ = std::string(t); }
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }
  Ptr<host::IDDMenuItemList> items_;
  bool items_set_ = false;
  std::optional<std::string> label_;
};

class RefMethod final : public host::IDDMethod, public RefItem {
 public:
  RefMethod(RefHost& host, std::string label);
  void SetLabel(std::string_view t) override { rec("SetLabel", t), label_ = std::string(t); }
  void SetHelp(std::string_view t) override { rec("SetHelp", t), help_ = std::string(t); }
  // There is no setter for the class set; the component fills the object this returns.
  Ptr<host::IDDMethodClasses> Classes() override { return ret(rec("Classes"), Ptr<host::IDDMethodClasses>(classes_)); }
  // There is no SetValid here: the answer is the field, which starts at kTrue.
  VBool Valid() override { return ret(rec("Valid"), valid_); }
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }
  std::optional<std::string> label_, help_;
  Ptr<RefClasses> classes_;
  VBool valid_ = platform::kTrue;
};

class RefArray final : public host::IDDArray, public RefItem {
 public:
  RefArray(RefHost& host, std::string label);
  void SetLabel(std::string_view t) override { rec("SetLabel", t), label_ = std::string(t); }
  Ptr<host::IDDArrayElementList> Elements() override { return ret(rec("Elements"), elements_); }
  void SetElements(Ptr<host::IDDArrayElementList> l) override {
    // elements_set_ records the call even when the list is null.
    rec("SetElements", l), elements_ = std::move(l), elements_set_ = true;
  }
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }
  std::optional<std::string> label_;
  Ptr<host::IDDArrayElementList> elements_;
  bool elements_set_ = false;
};

class RefCollection final : public host::IDDItemCollection, public RefItem {
 public:
  RefCollection(RefHost& host, std::string label);
  Ptr<host::IDDMemberList> Members() override { return ret(rec("Members"), members_); }
  // members_set_ records the call even when the list is null.
  void SetMembers(Ptr<host::IDDMemberList> l) override { rec("SetMembers", l), members_ = std::move(l), members_set_ = true; }
  void SetLabel(std::string_view t) override { rec("SetLabel", t), label_ = std::string(t); }
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }
  std::optional<std::string> label_;
  Ptr<host::IDDMemberList> members_;
  bool members_set_ = false;
};

class RefRefreshRelation final : public host::IDDRefreshRelation, public RefItem {
 public:
  RefRefreshRelation(RefHost& host, std::string label);
  // Both relation lists are replaced whole on each set.
  void SetRefreshItems(Ptr<host::IDDRelationRefList> l) override { rec("SetRefreshItems", l), refresh_ = std::move(l); }
  Ptr<host::IDDRelationRefList> RefreshItems() override { return ret(rec("RefreshItems"), refresh_); }
  void SetTriggerItems(Ptr<host::IDDRelationRefList> l) override { rec("SetTriggerItems", l), trigger_ = std::move(l); }
  Ptr<host::IDDRelationRefList> TriggerItems() override { return ret(rec("TriggerItems"), trigger_); }
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }
  Ptr<host::IDDRelationRefList> refresh_, trigger_;
};

class RefUnitRelation final : public host::IDDUnitRelation, public RefItem {
 public:
  RefUnitRelation(RefHost& host, std::string label);
  // The unit item is kept as the reference object the component passed.
  void SetUnitItem(Ptr<host::IDDItemRef> ref) override { rec("SetUnitItem", ref), unit_ = std::move(ref); }
  void SetItems(Ptr<host::IDDRelationRefList> l) override { rec("SetItems", l), items_ = std::move(l); }
  Ptr<host::IDDRelationRefList> Items() override { return ret(rec("Items"), items_); }
  void SetItemRef(Ptr<host::IDDItemRef> ref) override { set_item_ref(std::move(ref)); }
  Ptr<host::IDDItem> AsItem() override { return as_item(); }
  Ptr<host::IDDItemRef> unit_;
  Ptr<host::IDDRelationRefList> items_;
};

}  // namespace refhost
