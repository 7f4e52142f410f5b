/*
 * Declares menus, arrays and collections. Each is an item with a label, an item reference and an
 * AsItem view, and each holds a list of entries that point at other items through IDDItemRef.
 * Array elements carry an index of their own and collection members carry a name. These are what
 * IDDKernel::ArrayElement and IDDKernel::CollectionMember look items up by.
 */
#pragma once
// Menus, arrays and collections.
#include "host/item_model.hpp"

namespace host {

struct IDDMenuItem : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMenuItem";
  virtual void SetRef(Ptr<IDDItemRef> ref) = 0;
  virtual void SetQualifier(std::int32_t code, VBool on) = 0;  // code 1: read-only
};

struct IDDMenuItemList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMenuItemList";
  // Takes a before/after pair, as IDDDataItemList::Add does.
  virtual void Add(Ptr<IDDMenuItem> item, std::int32_t before, std::int32_t after) = 0;
};

struct IDDMenu : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMenu";
  virtual Ptr<IDDMenuItemList> Items() = 0;
  virtual void SetItems(Ptr<IDDMenuItemList> list) = 0;
  virtual void SetLabel(std::string_view text) = 0;
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItem> AsItem() = 0;
};

struct IDDArrayElement : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDArrayElement";
  virtual std::int32_t Index() = 0;
  // An element's index is its key, not its position. For example, with elements added with indexes
  // 5 and 7, Item(1) of the list gives the element of index 5, while
  // IDDKernel::ArrayElement(array, 7) gives the second element.
  virtual void SetIndex(std::int32_t index) = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual void SetRef(Ptr<IDDItemRef> ref) = 0;
};

// Count and Item (1-based position) read the elements back in the order of Add.
struct IDDArrayElementList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDArrayElementList";
  virtual void Add(Ptr<IDDArrayElement> element, std::int32_t before, std::int32_t after) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ptr<IDDArrayElement> Item(std::int32_t position) = 0;
};

struct IDDArray : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDArray";
  virtual void SetLabel(std::string_view text) = 0;
  // Elements reads the element list, and SetElements replaces it as a whole.
  virtual Ptr<IDDArrayElementList> Elements() = 0;
  virtual void SetElements(Ptr<IDDArrayElementList> list) = 0;
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItem> AsItem() = 0;
};

struct IDDMember : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMember";
  // This is the name by which IDDKernel::CollectionMember answers for its member argument.
  virtual void SetName(std::string_view name) = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual void SetRef(Ptr<IDDItemRef> ref) = 0;
};

struct IDDMemberList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMemberList";
  virtual void Add(Ptr<IDDMember> member) = 0;
};

struct IDDItemCollection : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDItemCollection";
  virtual Ptr<IDDMemberList> Members() = 0;
  virtual void SetMembers(Ptr<IDDMemberList> list) = 0;
  virtual void SetLabel(std::string_view text) = 0;
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItem> AsItem() = 0;
};

}  // namespace host
