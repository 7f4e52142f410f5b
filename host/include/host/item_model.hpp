#pragma once
// The host's item model: item references, items, item lists, the message log, the component
// model and the kernel's look-ups. Declarations only; the host implements them.
//
// Conventions of every host interface:
// - Texts go in as std::string_view (UTF-8) that is valid for the call only: an implementation
//   that keeps a text copies it before the call returns. Texts come out as std::string.
// - Objects are reference-counted handles (Ptr). An operation documented as answering "no object"
//   returns an empty Ptr; the component handles that answer where it may occur.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bool16.hpp"
#include "platform/object.hpp"
#include "platform/variant.hpp"

namespace host {

using platform::VBool;
using platform::Variant;
template <class T>
using Ptr = std::shared_ptr<T>;

// Item kind codes as the host numbers them.
namespace kind {
inline constexpr std::int32_t kVariable = 0;
inline constexpr std::int32_t kCommand = 1;
inline constexpr std::int32_t kMenu = 2;
inline constexpr std::int32_t kEditDisplay = 3;
inline constexpr std::int32_t kMethod = 4;
inline constexpr std::int32_t kRefreshRelation = 5;
inline constexpr std::int32_t kUnitRelation = 6;
inline constexpr std::int32_t kWriteAsOne = 7;
inline constexpr std::int32_t kArray = 8;
inline constexpr std::int32_t kCollection = 9;
}  // namespace kind

struct IDDVariable;
struct IDDMethod;
struct IDDArray;
struct IDDItemCollection;
struct IDDBuiltins;

struct IDDItemRef : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDItemRef";
  virtual void Assign(std::string_view name, std::int32_t kind) = 0;
  virtual std::string Name() = 0;
  virtual std::int32_t Kind() = 0;
};

struct IDDItem : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDItem";
  virtual Ptr<IDDItemRef> ItemRef() = 0;
  virtual Ptr<IDDVariable> AsVariable() = 0;
  virtual Ptr<IDDMethod> AsMethod() = 0;
  virtual Ptr<IDDArray> AsArray() = 0;
  virtual Ptr<IDDItemCollection> AsCollection() = 0;
};

struct IDDItemList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDItemList";
  virtual void Add(Ptr<IDDItem> item) = 0;
  virtual Ptr<IDDItem> Item(Ptr<IDDItemRef> ref) = 0;
};

// An ordered list of item references. Count and Item (1-based) read it back.
struct IDDItemRefList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDItemRefList";
  virtual void Add(Ptr<IDDItemRef> ref, std::int32_t first, std::int32_t second) = 0;
  virtual std::int32_t Count() = 0;
  virtual Ptr<IDDItemRef> Item(std::int32_t position) = 0;
};

struct IDDMessageLog : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMessageLog";
  virtual void AddMessage(std::string_view text) = 0;
};

struct IDDHostModel : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDHostModel";
  virtual Ptr<IDDItemList> Items() = 0;
  virtual Ptr<IDDMessageLog> Diagnostics() = 0;
  // A fresh services object for one run of a method body.
  virtual Ptr<IDDBuiltins> CreateBuiltins(Ptr<IDDMethod>& method, const std::string& name) = 0;
};

struct IDDKernel : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDKernel";
  virtual Ptr<IDDVariable> Variable(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDArray> Array(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItemCollection> Collection(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDMethod> Method(Ptr<IDDItemRef> ref) = 0;
  // The element of that index (by index, not position), or no object.
  virtual Ptr<IDDItem> ArrayElement(Ptr<IDDArray> array, const Variant& index) = 0;
  // The member of that name, or no object.
  virtual Ptr<IDDItem> CollectionMember(Ptr<IDDItemCollection> collection, const Variant& member) = 0;
};

struct IDDMethodClasses : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMethodClasses";
  virtual void SetClass(std::int32_t code, VBool on) = 0;
};

struct IDDMethod : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDMethod";
  virtual void SetLabel(std::string_view text) = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual Ptr<IDDMethodClasses> Classes() = 0;
  virtual VBool Valid() = 0;
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItem> AsItem() = 0;
};

}  // namespace host
