/*
 * Declares the two relation items. A refresh relation joins a list of trigger items to a list of
 * refresh items, and a unit relation joins one unit item to a list of items. Both keep their
 * references in an IDDRelationRefList and, like other items, carry an item reference and an AsItem
 * view.
 */
#pragma once
// Refresh and unit relations.
#include "host/item_model.hpp"

namespace host {

struct IDDRelationRefList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDRelationRefList";
  virtual void Add(Ptr<IDDItemRef> ref) = 0;
};

struct IDDRefreshRelation : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDRefreshRelation";
  virtual void SetRefreshItems(Ptr<IDDRelationRefList> list) = 0;
  virtual Ptr<IDDRelationRefList> RefreshItems() = 0;
  virtual void SetTriggerItems(Ptr<IDDRelationRefList> list) = 0;
  virtual Ptr<IDDRelationRefList> TriggerItems() = 0;
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItem> AsItem() = 0;
};

struct IDDUnitRelation : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDUnitRelation";
  virtual void SetUnitItem(Ptr<IDDItemRef> ref) = 0;
  virtual void SetItems(Ptr<IDDRelationRefList> list) = 0;
  virtual Ptr<IDDRelationRefList> Items() = 0;
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItem> AsItem() = 0;
};

}  // namespace host
