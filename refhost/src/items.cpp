/*
 * Implements the item objects that a RefHost hands out. Each is Traced, so its calls are recorded
 * under its label with rec and its results with ret. Constructors create their sub-objects with
 * part and a suffix. set_item_ref later relabels the item and those parts from the name of the
 * attached RefItemRef. RefVariable leaves its type description to the host until it is first asked
 * for, and reads its value from the host by name.
 */
#include "refhost/host.hpp"

namespace refhost {

namespace {
// BASE<NAME> put together in one string.
std::string named(std::string_view base, std::string_view name) {
  std::string out;
  out.reserve(base.size() + name.size() + 2);
  out.append(base).append("<").append(name).append(">");
  return out;
}
}  // namespace

RefItem::RefItem(RefHost& host, std::string label) : Traced(host.recorder(), std::move(label)), host_(host) {}

// Only a RefItemRef carries a name and kind. Any other reference is stored and recorded but leaves
// name, kind and labels as they were.
void RefItem::set_item_ref(Ptr<host::IDDItemRef> ref) {
  rec("SetItemRef", ref);
  ref_ = std::move(ref);
  if (auto r = std::dynamic_pointer_cast<RefItemRef>(ref_)) {
    name_ = r->name();
    kind_ = r->kind();
    // From now on the object is labelled by the item it stands for.
    const std::string_view before = label();
    // The old label is cut at its first '#', or kept whole when it has none, and then the name is
    // added. For example "Variable#3" with name "temp" becomes "Variable<temp>".
    set_label(named(before.substr(0, before.find('#')), name_));
    // A part with suffix ".Classes" then becomes "Variable<temp>.Classes". Parts whose object no
    // longer exists are skipped.
    for (auto& [part, suffix] : parts_)
      if (auto traced = part.lock()) traced->set_label(label() + suffix);
    r->set_label(named("ItemRef", name_));
  }
}

RefVariable::RefVariable(RefHost& host, std::string label) : RefItem(host, std::move(label)) {
  classes_ = part<RefClasses>(".Classes");
  type_desc_ = part<RefTypeDesc>(".TypeDesc");
}

void RefVariable::SetHandling(std::int32_t kind, VBool on) {
  rec("SetHandling", kind, on);
  // Each step keeps the recorder's call count at that moment, so handling changes can be placed
  // among the other recorded calls. Kinds other than read and write are kept only here.
  handling_steps_.push_back({kind, on != 0, recorder().calls()});
  if (kind == host::handling::kRead)
    read_ = on != 0;
  else if (kind == host::handling::kWrite)
    write_ = on != 0;
}

Ptr<host::IDDTypeDesc> RefVariable::TypeDesc() {
  auto line = rec("TypeDesc");
  // The host fills the type description on first demand, while computed is still false. type_desc_
  // is returned either way.
  if (!computed) host_.compute(*this);
  return ret(line, type_desc_);
}

Variant RefVariable::Value() { return ret(rec("Value"), host_.value_read(name())); }

RefCommand::RefCommand(RefHost& host, std::string label) : RefItem(host, std::move(label)) {
  transactions_ = part<RefTransactionList>(".Transactions");
  response_codes_ = part<RefResponseCodeList>(".ResponseCodes");
}

RefMenu::RefMenu(RefHost& host, std::string label) : RefItem(host, std::move(label)) {
  items_ = part<RefMenuItemList>(".Items");
}

RefMethod::RefMethod(RefHost& host, std::string label) : RefItem(host, std::move(label)) {
  classes_ = part<RefClasses>(".Classes");
}

RefArray::RefArray(RefHost& host, std::string label) : RefItem(host, std::move(label)) {
  elements_ = part<RefArrayElementList>(".Elements");
}

RefCollection::RefCollection(RefHost& host, std::string label) : RefItem(host, std::move(label)) {
  members_ = part<RefMemberList>(".Members");
}

RefRefreshRelation::RefRefreshRelation(RefHost& host, std::string label) : RefItem(host, std::move(label)) {}

RefUnitRelation::RefUnitRelation(RefHost& host, std::string label) : RefItem(host, std::move(label)) {}

}  // namespace refhost
