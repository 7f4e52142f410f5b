/*
 * In-memory host objects that the component fills: each implements one host interface and derives
 * from Traced, records each call through rec before storing its argument, and passes each getter's
 * answer through ret so the answer is recorded as well. Their public fields and plain accessors
 * let the host inspect state without adding to the record. Optional fields tell a never-set
 * attribute from one set to a default, and the *_set_ flags do the same for pointers that may be
 * set to null. Shared helpers identify the host's own objects by exact type (exact_cast), place
 * 1-based insertions (insert_positioned) and keep sorted code switches (CodeFlags, CodeSet).
 * RefTypeDesc also notes the host call numbers at which its bounds were set.
 */
#pragma once
// The reference host's objects: in-memory implementations of every host interface. Each one
// records the calls made on it; the host reads their state through the plain accessors, which
// record nothing.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/component.hpp"
#include "refhost/recorder.hpp"

namespace refhost {

using host::Ptr;
using platform::Variant;
using platform::VBool;

// The object as the host's own class T, or null when it is another: its exact type compared,
// which for a final class answers as dynamic_cast does without searching the class graph, and
// the pointer moved to T at no cost. The shared form shares the owner: no reference count
// changes but the one of the pointer returned.
template <class T, class From>
T* exact_cast(From* p) {
  // Comparing typeids matches only the exact class, which equals dynamic_cast's answer only when
  // nothing can derive from T.
  static_assert(std::is_final_v<std::remove_const_t<T>>, "an exact type is final");
  // The null test must come first: typeid of a dereferenced null polymorphic pointer throws
  // std::bad_typeid.
  return p != nullptr && typeid(*p) == typeid(T) ? static_cast<T*>(p) : nullptr;
}
template <class T, class From>
std::shared_ptr<T> exact_pointer_cast(const std::shared_ptr<From>& p) {
  T* t = exact_cast<T>(p.get());
  // The aliasing constructor shares p's control block while pointing at t; a mismatch gives an
  // empty pointer with no owner.
  return t != nullptr ? std::shared_ptr<T>(p, t) : nullptr;
}

// A list that inserts before a 1-based position, after one, or (0 and 0) at the end.
template <class T>
void insert_positioned(std::vector<T>& items, T item, std::int32_t before, std::int32_t after) {
  // With items {a, b, c}: before 1 inserts at index 0, before 9 is clamped to min(8, 3) = 3 (the
  // end), after 1 inserts at index 1, after 9 also lands at the end.
  auto size = static_cast<std::int32_t>(items.size());
  // A positive before wins over after; zero or negative values for both append.
  if (before > 0)
    items.insert(items.begin() + std::min(before - 1, size), std::move(item));
  else if (after > 0)
    items.insert(items.begin() + std::min(after, size), std::move(item));
  else
    items.push_back(std::move(item));
}

// A list of the component's objects that it fills through Add(element), in the order added.
template <class I, class E>
class RefList : public I, public Traced {
 public:
  using Traced::Traced;
  void Add(Ptr<E> element) override {
    // Nothing is checked: null elements and repeats are stored as given.
    rec("Add", element);
    items_.push_back(std::move(element));
  }
  std::vector<Ptr<E>> items_;
};

// A list that the component fills through Add(element, before, after), placed as
// insert_positioned places it.
template <class I, class E>
class RefPositionedList : public I, public Traced {
 public:
  using Traced::Traced;
  void Add(Ptr<E> element, std::int32_t before, std::int32_t after) override {
    rec("Add", element, before, after);
    // The raw before and after values are recorded, not the position they produce.
    insert_positioned(items_, std::move(element), before, after);
  }
  std::vector<Ptr<E>> items_;
};

// Codes with a flag each, in code order. An object holds a handful, so they are kept side by
// side in one small vector (one allocation per object, not one per code).
class CodeFlags {
 public:
  using value_type = std::pair<std::int32_t, bool>;
  using const_iterator = std::vector<value_type>::const_iterator;

  bool& operator[](std::int32_t code) {
    if (flags_.empty()) flags_.reserve(4);  // before the position is taken: it moves the flags
    // flags_ stays sorted by code, so the binary search finds either the entry or its insertion
    // point.
    auto it = lower(code);
    // Reading an absent code through operator[] inserts it as false: with {(2, true), (7, false)},
    // [5] adds (5, false) between them, and CodeSet::switched then lists 5 as set.
    if (it == flags_.end() || it->first != code) it = flags_.insert(it, {code, false});
    return it->second;
  }
  // Unlike operator[], this never inserts; an absent code gives end().
  const_iterator find(std::int32_t code) const {
    auto it = std::lower_bound(flags_.begin(), flags_.end(), code, before);
    return it != flags_.end() && it->first == code ? it : flags_.end();
  }
  // Fails for a code that was never set.
  bool at(std::int32_t code) const {
    auto it = find(code);
    if (it == end()) throw std::out_of_range("code " + std::to_string(code) + " was never set");
    return it->second;
  }
  const_iterator begin() const { return flags_.begin(); }
  const_iterator end() const { return flags_.end(); }
  bool empty() const { return flags_.empty(); }
  std::size_t size() const { return flags_.size(); }

 private:
  // Orders an entry before a bare code, the shape std::lower_bound wants for a heterogeneous
  // search.
  static bool before(const value_type& entry, std::int32_t code) { return entry.first < code; }
  std::vector<value_type>::iterator lower(std::int32_t code) {
    return std::lower_bound(flags_.begin(), flags_.end(), code, before);
  }
  std::vector<value_type> flags_;
};

// A set of codes switched on or off; `switched` keeps every code that was ever set.
struct CodeSet {
  CodeFlags switched;
  // Codes come out in ascending order; switching 5 on, 3 on, then 5 off gives {3}.
  std::vector<std::int32_t> on() const {
    std::vector<std::int32_t> out;
    for (auto [code, flag] : switched)
      if (flag) out.push_back(code);
    return out;
  }
};

class RefItemRef final : public host::IDDItemRef, public Traced {
 public:
  using Traced::Traced;
  // The component's Assign is recorded; name_it below stores the same fields without a record
  // line.
  void Assign(std::string_view name, std::int32_t kind) override {
    rec("Assign", name, kind);
    name_ = std::string(name);
    kind_ = kind;
  }
  std::string Name() override { return ret(rec("Name"), name_); }
  std::int32_t Kind() override { return ret(rec("Kind"), kind_); }
  const std::string& name() const { return name_; }
  std::int32_t kind() const { return kind_; }
  // For the host's own naming: stores without recording, so it leaves no trace among the
  // component's calls.
  void name_it(std::string_view name, std::int32_t kind) {
    name_ = std::string(name);
    kind_ = kind;
  }

 private:
  std::string name_;
  // -1 until the reference is assigned or named.
  std::int32_t kind_ = -1;
};

// The name a reference of this host holds; empty for no object.
inline std::string ref_name_of(const Ptr<host::IDDItemRef>& ref) {
  // A reference of another class, or null, yields an empty name.
  const auto* r = exact_cast<const RefItemRef>(ref.get());
  return r ? r->name() : std::string();
}

class RefItemRefList final : public host::IDDItemRefList, public Traced {
 public:
  struct Entry {
    Ptr<host::IDDItemRef> ref;
    std::int32_t first, second;
  };
  using Traced::Traced;
  // first and second are kept as passed; the list keeps adding order and does not use them to
  // place the entry.
  void Add(Ptr<host::IDDItemRef> ref, std::int32_t first, std::int32_t second) override {
    rec("Add", ref, first, second);
    entries_.push_back({std::move(ref), first, second});
  }
  std::int32_t Count() override { return ret(rec("Count"), static_cast<std::int32_t>(entries_.size())); }
  Ptr<host::IDDItemRef> Item(std::int32_t position) override;
  const std::vector<Entry>& entries() const { return entries_; }
  // A host-side append: both numbers are zero and nothing is recorded.
  void append(Ptr<host::IDDItemRef> ref) { entries_.push_back({std::move(ref), 0, 0}); }

 private:
  std::vector<Entry> entries_;
};

class RefMessageLog final : public host::IDDMessageLog, public Traced {
 public:
  using Traced::Traced;
  void AddMessage(std::string_view text) override {
    rec("AddMessage", text);
    messages_.emplace_back(text);
  }
  const std::vector<std::string>& messages() const { return messages_; }
  // Forgets the messages after the first n (the host's own requests on the side).
  void keep_first(std::size_t n) {
    if (messages_.size() > n) messages_.resize(n);
  }

 private:
  std::vector<std::string> messages_;
};

class RefClasses final : public host::IDDVariableClasses, public host::IDDMethodClasses, public Traced {
 public:
  using Traced::Traced;
  void SetClass(std::int32_t code, VBool on) override {
    rec("SetClass", code, on);
    // The raw VBool is recorded, but any nonzero value counts as on.
    codes_.switched[code] = on != 0;
  }
  const CodeSet& codes() const { return codes_; }

 private:
  CodeSet codes_;
};

class RefEnumValue final : public host::IDDEnumValue, public Traced {
 public:
  using Traced::Traced;
  void SetValue(std::int32_t value) override {
    rec("SetValue", value);
    value_ = value;
  }
  // A description that was never set answers as an empty string.
  std::string Description() override { return ret(rec("Description"), description_.value_or("")); }
  void SetDescription(std::string_view text) override {
    rec("SetDescription", text);
    description_ = std::string(text);
  }
  void SetHelp(std::string_view text) override {
    rec("SetHelp", text);
    help_ = std::string(text);
  }
  std::optional<std::int32_t> value_;
  std::optional<std::string> description_, help_;
};

class RefOutputClass final : public host::IDDOutputClass, public Traced {
 public:
  using Traced::Traced;
  void SetState(std::int32_t code, VBool on) override {
    rec("SetState", code, on);
    // Each state code is switched on its own; codes never touched do not appear in states_.
    states_.switched[code] = on != 0;
  }
  void SetKind(std::int32_t kind) override {
    rec("SetKind", kind);
    kind_ = kind;
  }
  CodeSet states_;
  std::optional<std::int32_t> kind_;
};

using RefOutputClassList = RefList<host::IDDOutputClassList, host::IDDOutputClass>;

class RefBitStatus final : public host::IDDBitStatus, public Traced {
 public:
  RefBitStatus(Recorder& r, std::string label) : Traced(r, std::move(label)) {}
  Ptr<host::IDDOutputClassList> OutputClasses() override;
  void SetOutputClasses(Ptr<host::IDDOutputClassList> list) override {
    rec("SetOutputClasses", list);
    // Replaces the output class list whole.
    outputs_ = std::move(list);
  }
  void SetStatusClass(std::int32_t code, VBool on) override {
    rec("SetStatusClass", code, on);
    classes_.switched[code] = on != 0;
  }
  Ptr<host::IDDOutputClassList> outputs_;
  CodeSet classes_;
};

class RefBitEnumValue final : public host::IDDBitEnumValue, public Traced {
 public:
  using Traced::Traced;
  void SetValue(std::int32_t mask) override {
    rec("SetValue", mask);
    mask_ = mask;
  }
  void SetDescription(std::string_view text) override {
    rec("SetDescription", text);
    description_ = std::string(text);
  }
  void SetHelp(std::string_view text) override {
    rec("SetHelp", text);
    help_ = std::string(text);
  }
  void SetClasses(Ptr<host::IDDVariableClasses> classes) override {
    rec("SetClasses", classes);
    // Raised even for a null class set, so that call stays distinguishable from no call.
    classes_set_ = true;
    classes_ = std::move(classes);
  }
  Ptr<host::IDDBitStatus> Status() override { return ret(rec("Status"), status_); }
  void SetStatus(Ptr<host::IDDBitStatus> status) override {
    rec("SetStatus", status);
    status_ = std::move(status);
  }
  void SetMethod(Ptr<host::IDDItemRef> method) override {
    rec("SetMethod", method);
    // Raised even for a null method reference.
    method_set_ = true;
    method_ = std::move(method);
  }
  std::optional<std::int32_t> mask_;
  std::optional<std::string> description_, help_;
  bool classes_set_ = false, method_set_ = false;
  Ptr<host::IDDVariableClasses> classes_;
  Ptr<host::IDDBitStatus> status_;
  Ptr<host::IDDItemRef> method_;
};

class RefIndexList final : public host::IDDIndexList, public Traced {
 public:
  using Traced::Traced;
  void Add(const Variant& value) override {
    rec("Add", value);
    // The Variant is copied in; values keep adding order and repeats are kept.
    values_.push_back(value);
  }
  std::vector<Variant> values_;
};

class RefTypeDesc final : public host::IDDTypeDesc, public Traced {
 public:
  template <class Label>
  RefTypeDesc(Recorder& recorder, Label label) : Traced(recorder, std::move(label)), last_call_(recorder.calls()) {}
  // note records and then moves last_call_ to the recorder's count, so each setter marks this
  // description's latest call.
  void SetTypeCode(std::int32_t code) override { note("SetTypeCode", code), type_code_ = code; }
  void SetSize(std::int16_t size) override { note("SetSize", size), size_ = size; }
  void SetNumericFlag(std::int16_t flag) override { note("SetNumericFlag", flag), numeric_flag_ = flag; }
  // Each bound number keeps its own value; the description uses bound 0.
  void SetMinValue(std::int32_t bound, const Variant& value) override {
    // If last_call_ is 12 and the recorder's count is 15 once SetMinValue is recorded, min_placed_
    // becomes {12, 15}; a later setter on another bound overwrites it.
    min_placed_ = placed("SetMinValue", bound, value), mins_[bound] = value;
  }
  void SetMaxValue(std::int32_t bound, const Variant& value) override {
    max_placed_ = placed("SetMaxValue", bound, value), maxs_[bound] = value;
  }
  void SetNumericFactor(const Variant& factor) override { note("SetNumericFactor", factor), numeric_factor_ = factor; }
  void SetDisplayFormat(std::string_view f) override { note("SetDisplayFormat", f), display_format_ = std::string(f); }
  void SetEditFormat(std::string_view f) override { note("SetEditFormat", f), edit_format_ = std::string(f); }
  void SetMaxEnumValue(std::int32_t value) override { note("SetMaxEnumValue", value), max_enum_ = value; }
  void SetMaxBitValue(std::int32_t mask) override { note("SetMaxBitValue", mask), max_bit_ = mask; }
  Ptr<host::IDDEnumValue> EnumValue(std::int32_t key) override;
  // Adding a key that is present replaces that entry in its place.
  void AddEnumValue(std::int32_t key, Ptr<host::IDDEnumValue> value) override;
  void AddBitEnumValue(std::int32_t key, Ptr<host::IDDBitEnumValue> value) override;
  // Getters record through rec, not note, so reading the description never moves last_call_; only
  // setters count.
  Ptr<host::IDDArray> IndexedArray() override { return ret(rec("IndexedArray"), indexed_array_); }
  void SetIndexedArray(Ptr<host::IDDArray> array) override { note("SetIndexedArray", array), indexed_array_ = std::move(array); }
  Ptr<host::IDDIndexList> IndexValues() override { return ret(rec("IndexValues"), index_values_); }
  void SetIndexValues(Ptr<host::IDDIndexList> list) override { note("SetIndexValues", list), index_values_ = std::move(list); }

  // Returns a copy of the Variant, or nothing when that bound number was never set.
  static std::optional<Variant> find_bound(const std::map<std::int32_t, Variant>& m, std::int32_t bound) {
    auto it = m.find(bound);
    return it == m.end() ? std::nullopt : std::optional<Variant>(it->second);
  }
  // Each build of a variable starts from an enumeration that holds nothing.
  void clear_enumerations() {
    enums_.clear();
    bits_.clear();
  }

  std::optional<std::int32_t> type_code_, max_enum_, max_bit_;
  std::optional<std::int16_t> size_, numeric_flag_;
  std::map<std::int32_t, Variant> mins_, maxs_;
  std::optional<Variant> numeric_factor_;
  // With no argument, bound 0: the one the description uses.
  std::optional<Variant> min(std::int32_t bound = 0) const { return find_bound(mins_, bound); }
  std::optional<Variant> max(std::int32_t bound = 0) const { return find_bound(maxs_, bound); }
  std::optional<std::string> display_format_, edit_format_;
  std::vector<std::pair<std::int32_t, Ptr<host::IDDEnumValue>>> enums_;
  std::vector<std::pair<std::int32_t, Ptr<host::IDDBitEnumValue>>> bits_;
  Ptr<host::IDDArray> indexed_array_;
  Ptr<host::IDDIndexList> index_values_;

  // Where the last lower and upper bound were set, as host call numbers: the setting call and
  // this description's call before it (or its creation). A value the component read between
  // the two is the one the bound follows.
  struct Placed {
    std::uint64_t after = 0, at = 0;
  };
  Placed min_placed_, max_placed_;

 private:
  template <class... A>
  void note(std::string_view op, const A&... args) {
    rec(op, args...);
    last_call_ = recorder().calls();
  }
  template <class... A>
  Placed placed(std::string_view op, const A&... args) {
    // Taken before note moves last_call_, so it holds this description's previous call.
    const auto after = last_call_;
    note(op, args...);
    return {after, last_call_};
  }
  // The recorder's count at this description's latest setter call, or at its creation.
  std::uint64_t last_call_ = 0;
};

// ---- commands ----

class RefDataItem final : public host::IDDDataItem, public Traced {
 public:
  using Traced::Traced;
  void SetMask(std::int32_t mask) override { rec("SetMask", mask), mask_ = mask; }
  // Any nonzero VBool stores true.
  void SetIndexFlag(VBool on) override { rec("SetIndexFlag", on), index_ = on != 0; }
  void SetInfoFlag(VBool on) override { rec("SetInfoFlag", on), info_ = on != 0; }
  void SetKind(std::int32_t kind) override { rec("SetKind", kind), kind_ = kind; }
  void SetConstant(std::int16_t value) override { rec("SetConstant", value), constant_ = value; }
  // ref_set_ marks the call even for a null reference.
  void SetRef(Ptr<host::IDDItemRef> ref) override { rec("SetRef", ref), ref_set_ = true, ref_ = std::move(ref); }
  std::optional<std::int32_t> mask_, kind_;
  std::optional<bool> index_, info_;
  std::optional<std::int16_t> constant_;
  bool ref_set_ = false;
  Ptr<host::IDDItemRef> ref_;
};

using RefDataItemList = RefPositionedList<host::IDDDataItemList, host::IDDDataItem>;

class RefTransaction final : public host::IDDTransaction, public Traced {
 public:
  using Traced::Traced;
  void SetNumber(std::int32_t n) override { rec("SetNumber", n), number_ = n; }
  // Request and Reply hand back whatever list was last set, null until then.
  Ptr<host::IDDDataItemList> Request() override { return ret(rec("Request"), request_); }
  void SetRequest(Ptr<host::IDDDataItemList> list) override { rec("SetRequest", list), request_ = std::move(list); }
  Ptr<host::IDDDataItemList> Reply() override { return ret(rec("Reply"), reply_); }
  void SetReply(Ptr<host::IDDDataItemList> list) override { rec("SetReply", list), reply_ = std::move(list); }
  std::optional<std::int32_t> number_;
  Ptr<host::IDDDataItemList> request_, reply_;
};

using RefTransactionList = RefList<host::IDDTransactionList, host::IDDTransaction>;

class RefResponseCode final : public host::IDDResponseCode, public Traced {
 public:
  using Traced::Traced;
  void SetNumber(std::int32_t n) override { rec("SetNumber", n), number_ = n; }
  void SetDescription(std::string_view t) override { rec("SetDescription", t), description_ = std::string(t); }
  void SetHelp(std::string_view t) override { rec("SetHelp", t), help_ = std::string(t); }
  void SetKind(std::int32_t k) override { rec("SetKind", k), kind_ = k; }
  std::optional<std::int32_t> number_, kind_;
  std::optional<std::string> description_, help_;
};

using RefResponseCodeList = RefList<host::IDDResponseCodeList, host::IDDResponseCode>;

// ---- menus, arrays, collections ----

class RefMenuItem final : public host::IDDMenuItem, public Traced {
 public:
  using Traced::Traced;
  void SetRef(Ptr<host::IDDItemRef> ref) override { rec("SetRef", ref), ref_ = std::move(ref); }
  // Each qualifier code keeps its last switch; qualifiers_.on() lists those left on.
  void SetQualifier(std::int32_t code, VBool on) override { rec("SetQualifier", code, on), qualifiers_.switched[code] = on != 0; }
  Ptr<host::IDDItemRef> ref_;
  CodeSet qualifiers_;
};

using RefMenuItemList = RefPositionedList<host::IDDMenuItemList, host::IDDMenuItem>;

class RefArrayElement final : public host::IDDArrayElement, public Traced {
 public:
  using Traced::Traced;
  // An index that was never set answers as 0.
  std::int32_t Index() override { return ret(rec("Index"), index_.value_or(0)); }
  void SetIndex(std::int32_t i) override { rec("SetIndex", i), index_ = i; }
  void SetDescription(std::string_view t) override { rec("SetDescription", t), description_ = std::string(t); }
  void SetHelp(std::string_view t) override { rec("SetHelp", t), help_ = std::string(t); }
  void SetRef(Ptr<host::IDDItemRef> ref) override { rec("SetRef", ref), ref_ = std::move(ref); }
  std::optional<std::int32_t> index_;
  std::optional<std::string> description_, help_;
  Ptr<host::IDDItemRef> ref_;
};

class RefArrayElementList final : public RefPositionedList<host::IDDArrayElementList, host::IDDArrayElement> {
 public:
  using RefPositionedList::RefPositionedList;
  // Counts the elements as placed by the positioned Add.
  std::int32_t Count() override { return ret(rec("Count"), static_cast<std::int32_t>(items_.size())); }
  Ptr<host::IDDArrayElement> Item(std::int32_t position) override;
};

class RefMember final : public host::IDDMember, public Traced {
 public:
  using Traced::Traced;
  void SetName(std::string_view n) override { rec("SetName", n), name_ = std::string(n); }
  void SetDescription(std::string_view t) override { rec("SetDescription", t), description_ = std::string(t); }
  void SetHelp(std::string_view t) override { rec("SetHelp", t), help_ = std::string(t); }
  void SetRef(Ptr<host::IDDItemRef> ref) override { rec("SetRef", ref), ref_ = std::move(ref); }
  // Each text stays empty until its setter is called.
  std::optional<std::string> name_, description_, help_;
  Ptr<host::IDDItemRef> ref_;
};

using RefMemberList = RefList<host::IDDMemberList, host::IDDMember>;

using RefRelationRefList = RefList<host::IDDRelationRefList, host::IDDItemRef>;

class RefByteBuffer final : public host::IDDByteBuffer, public Traced {
 public:
  using Traced::Traced;
  void SetSize(std::int32_t size) override;
  void GetByte(std::int32_t index, std::uint8_t& value) override;
  void set_byte(std::size_t index, std::uint8_t value) {
    // An index at or past the buffer's current size is ignored.
    if (index < bytes_.size()) bytes_[index] = value;
  }
  std::vector<std::uint8_t> bytes_;
};

}  // namespace refhost
