/*
 * Declares how a variable is described. The IDDVariable holds its label, help, classes, access
 * rights, edit and read/write action lists and its current Value. Its IDDTypeDesc says what it
 * holds: a type code, size, bounds and formats. For enumerated types the description also holds a
 * table of IDDEnumValue or IDDBitEnumValue entries added by key. A bit entry can further carry
 * classes, a status with output classes, and a method.
 */
#pragma once
// Variable objects and their type descriptions.
#include "host/item_model.hpp"

namespace host {

struct IDDVariableClasses : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDVariableClasses";
  // Each call switches one class code on or off.
  virtual void SetClass(std::int32_t code, VBool on) = 0;
};

struct IDDEnumValue : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDEnumValue";
  virtual void SetValue(std::int32_t value) = 0;
  virtual std::string Description() = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual void SetHelp(std::string_view text) = 0;
};

struct IDDOutputClass : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDOutputClass";
  virtual void SetState(std::int32_t code, VBool on) = 0;
  virtual void SetKind(std::int32_t kind) = 0;
};

struct IDDOutputClassList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDOutputClassList";
  virtual void Add(Ptr<IDDOutputClass> output) = 0;
};

// Output classes come as a list set whole, while status classes are switched one code at a time.
struct IDDBitStatus : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDBitStatus";
  virtual Ptr<IDDOutputClassList> OutputClasses() = 0;
  virtual void SetOutputClasses(Ptr<IDDOutputClassList> list) = 0;
  virtual void SetStatusClass(std::int32_t code, VBool on) = 0;
};

struct IDDBitEnumValue : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDBitEnumValue";
  // For a bit-enumerated entry the value is a mask, and SetMaxBitValue on the type description
  // also takes a mask.
  virtual void SetValue(std::int32_t mask) = 0;
  virtual void SetDescription(std::string_view text) = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual void SetClasses(Ptr<IDDVariableClasses> classes) = 0;  // no object: none
  virtual Ptr<IDDBitStatus> Status() = 0;
  virtual void SetStatus(Ptr<IDDBitStatus> status) = 0;
  virtual void SetMethod(Ptr<IDDItemRef> method) = 0;  // no object: none
};

struct IDDIndexList : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDIndexList";
  virtual void Add(const Variant& value) = 0;
};

struct IDDTypeDesc : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDTypeDesc";
  virtual void SetTypeCode(std::int32_t code) = 0;
  virtual void SetSize(std::int16_t size) = 0;
  virtual void SetNumericFlag(std::int16_t flag) = 0;
  // The bounds take a bound number alongside the value, so one type can hold more than one bound
  // of each side. The values are Variants and are not fixed to the type code.
  virtual void SetMinValue(std::int32_t bound, const Variant& value) = 0;
  virtual void SetMaxValue(std::int32_t bound, const Variant& value) = 0;
  virtual void SetNumericFactor(const Variant& factor) = 0;
  virtual void SetDisplayFormat(std::string_view format) = 0;
  virtual void SetEditFormat(std::string_view format) = 0;
  virtual void SetMaxEnumValue(std::int32_t value) = 0;
  virtual void SetMaxBitValue(std::int32_t mask) = 0;
  // EnumValue reads back under the same key that AddEnumValue stores under.
  virtual Ptr<IDDEnumValue> EnumValue(std::int32_t key) = 0;
  virtual void AddEnumValue(std::int32_t key, Ptr<IDDEnumValue> value) = 0;
  virtual void AddBitEnumValue(std::int32_t key, Ptr<IDDBitEnumValue> value) = 0;
  // IndexedArray and IndexValues pair an array handle with a list of Variant values, and each has
  // its own setter.
  virtual Ptr<IDDArray> IndexedArray() = 0;
  virtual void SetIndexedArray(Ptr<IDDArray> array) = 0;
  virtual Ptr<IDDIndexList> IndexValues() = 0;
  virtual void SetIndexValues(Ptr<IDDIndexList> list) = 0;
};

// Type codes of SetTypeCode: what kind of value a variable holds.
namespace type_code {
// The codes skip 1, 7, 9 and 10, and no constant names those values.
inline constexpr std::int32_t kFloat = 0;          // a floating-point number (no size)
inline constexpr std::int32_t kSigned = 2;         // a signed integer, 1 or 2 bytes
inline constexpr std::int32_t kUnsigned = 3;       // an unsigned integer, 1 to 4 bytes
inline constexpr std::int32_t kEnumerated = 4;     // one of the enumeration's values
inline constexpr std::int32_t kBitEnumerated = 5;  // bits, each with its text
inline constexpr std::int32_t kIndex = 6;          // an index into an array
inline constexpr std::int32_t kText = 8;           // a text of characters, 8, 16 or 32
inline constexpr std::int32_t kDate = 11;          // a date, 3 bytes
}  // namespace type_code

// Access rights of SetHandling.
namespace handling {
// SetHandling takes one of these codes with an on flag, so read and write are switched separately
// and both can be on.
inline constexpr std::int32_t kWrite = 0;
inline constexpr std::int32_t kRead = 1;
}  // namespace handling

struct IDDVariable : virtual platform::IObject {
  static constexpr std::string_view kInterfaceName = "IDDVariable";
  virtual Ptr<IDDVariableClasses> Classes() = 0;
  virtual void SetConstantUnit(std::string_view text) = 0;
  virtual void SetHelp(std::string_view text) = 0;
  virtual void SetLabel(std::string_view text) = 0;
  // The four action lists are each an IDDItemRefList of item references, set as a whole.
  virtual void SetPreEditActions(Ptr<IDDItemRefList> list) = 0;
  virtual void SetPostEditActions(Ptr<IDDItemRefList> list) = 0;
  virtual void SetPostReadActions(Ptr<IDDItemRefList> list) = 0;
  virtual void SetPostWriteActions(Ptr<IDDItemRefList> list) = 0;
  virtual Ptr<IDDTypeDesc> TypeDesc() = 0;
  virtual void SetTypeDesc(Ptr<IDDTypeDesc> desc) = 0;
  virtual VBool Valid() = 0;
  virtual void SetValid(VBool valid) = 0;
  virtual void SetHandling(std::int32_t kind, VBool on) = 0;
  virtual void SetItemRef(Ptr<IDDItemRef> ref) = 0;
  virtual Ptr<IDDItem> AsItem() = 0;
  // The value comes back as a Variant, whatever the type code.
  virtual Variant Value() = 0;
};

}  // namespace host
