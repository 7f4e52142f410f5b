/*
 * Declares how a HART command is described. An IDDHartCommand holds a list of transactions and a
 * list of response codes, and each transaction holds a request list and a reply list of data
 * items. Each data item is either a constant or a reference to a variable. A component fills these
 * through their setters and the lists' Add calls, and AsItem gives the command's view as a general
 * item.
 */
#pragma once
// HART command objects: transactions, data items and response codes.
#include "host/item_model.hpp"

namespace host {

struct IDDDataItem : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDDataItem";
  virtual void SetMask(std::int32_t mask) = 0;
  virtual void SetIndexFlag(VBool on) = 0;
  virtual void SetInfoFlag(VBool on) = 0;
  virtual void SetKind(std::int32_t kind) = 0;  // 0 constant, 1 reference to a variable
  // This value is read when SetKind is 0, and it is std::int16_t wide.
  virtual void SetConstant(std::int16_t value) = 0;
  // This reference is used when SetKind is 1.
  virtual void SetRef(Ptr<IDDItemRef> ref) = 0;  // no object: no reference
};

// Add inserts before the 1-based position `before` (or after `after`); 0 and 0 append.
struct IDDDataItemList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDDataItemList";
  virtual void Add(Ptr<IDDDataItem> item, std::int32_t before, std::int32_t after) = 0;
};

struct IDDTransaction : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDTransaction";
  virtual void SetNumber(std::int32_t number) = 0;
  // The request side and the reply side each have a getter and a setter of the same
  // IDDDataItemList type.
  virtual Ptr<IDDDataItemList> Request() = 0;
  virtual void SetRequest(Ptr<IDDDataItemList> list) = 0;
  virtual Ptr<IDDDataItemList> Reply() = 0;
  virtual void SetReply(Ptr<IDDDataItemList> list) = 0;
};

struct IDDTransactionList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDTransactionList";
  virtual void Add(Ptr<IDDTransaction> transaction) = 0;
};

struct IDDResponseCode : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDResponseCode";
  virtual void SetNumber(std::int32_t number) = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual void SetKind(std::int32_t kind) = 0;
};

struct IDDResponseCodeList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDResponseCodeList";
  virtual void Add(Ptr<IDDResponseCode> code) = 0;
};

struct IDDHartCommand : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDHartCommand";
  virtual void SetNumber(std::int32_t number) = 0;
  virtual Ptr<IDDTransactionList> Transactions() = 0;
  virtual Ptr<IDDResponseCodeList> ResponseCodes() = 0;
  virtual void SetResponseCodes(Ptr<IDDResponseCodeList> list) = 0;
  // The reference carries the command's name together with a kind code; IDDItemRef::Assign takes
  // both, with the codes from item_model's kind namespace.
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual void SetOperation(std::int32_t operation) = 0;  // 0 read, 1 write, 2 command
  virtual Ptr<IDDItem> AsItem() = 0;
};

}  // namespace host
