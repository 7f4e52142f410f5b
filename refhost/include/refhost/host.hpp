#pragma once
// The reference host: a complete in-memory host of the component. It owns the item model, the
// value store, the relation lists and the method services; computes an item's attributes
// through the component's data model whenever it needs them; and records every call the
// component makes on its objects.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "refhost/device_link.hpp"
#include "refhost/items.hpp"

namespace refhost {

class RefItemList;
class RefHostModel;
class RefKernel;
class RefBuiltins;
struct MasterMemory;

// One saved value, in the order of saving.
struct SavedValue {
  std::string name;
  Variant value;
};

// One thing that happened in a method run, as the host saw it, in order.
struct RunEvent {
  enum class Kind { Exchange, Save, Question, Display, Abort };
  Kind kind;
  // Exchange: what went over the link and what it answered.
  std::string via = {};
  std::int32_t command = 0;
  std::int32_t transaction = -1;
  Answer answer = {};
  bool abort = false;  // the exchange raised the abort request
  // Save: the values it made the host's. Abort: the abort methods, in the order they ran.
  std::vector<FieldValue> values = {};
  std::vector<std::string> methods = {};
  // Question and Display: the text; a question's answer; a response display's command and code.
  std::string text = {};
  bool cancelled = false;
  std::int32_t code = 0;
};

class RefHost {
 public:
  RefHost();  // fills the host's object factory with its classes
  ~RefHost();
  RefHost(const RefHost&) = delete;
  RefHost& operator=(const RefHost&) = delete;

  Recorder& recorder() { return recorder_; }
  Recorder& recorder_for_items() { return recorder_; }
  std::string next_label(std::string_view interface_name);
  // Numbers new objects from 1 again (after registration, so that a request's trace reads alone).
  void restart_numbering() {
    for (auto& [name, n] : counters_) n = 0;
  }

  // The host's classes, by interface: what the component's platform::create gives while a call
  // of this host into the component runs (the host makes it current around each call).
  platform::ObjectFactory& factory() { return factory_; }

  // The component's data model that this host drives.
  void attach(Ptr<host::IDDDataModel> model) { data_model_ = std::move(model); }
  const Ptr<host::IDDDataModel>& data_model() const { return data_model_; }
  // The eight registration operations, once each.
  void register_all();

  const Ptr<RefHostModel>& model() const { return model_; }
  const Ptr<RefKernel>& kernel() const { return kernel_; }
  const Ptr<RefItemRefList>& command_list() const { return command_list_; }
  const Ptr<RefItemRefList>& relation_list() const { return relation_list_; }
  RefItemList& items();
  std::vector<std::string> messages() const;

  // Registered items, by name and kind (-1: any kind); nothing when absent.
  Ptr<RefItem> find(std::string_view name, std::int32_t kind = -1) const;
  template <class T>
  Ptr<T> find_as(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(find(name));
  }

  // One value the component read from the host (IDDVariable::Value): the variable, the value it
  // had then, and the number of the host call that read it (Recorder::calls, counted whether or
  // not a trace is kept), which places the read among the other calls of the request.
  struct Read {
    std::string name;
    Variant value;
    std::uint64_t call = 0;
  };
  // The host values a request read, in the order it read them: while they are all still the
  // host's, the request's answer is too. This is what a host learns of a request's reads; the
  // recorder's lines are for people and golden files.
  using Reads = std::vector<Read>;
  bool still_current(const Reads& reads) const;
  // Runs `request` and gives the values it read (requests it made in turn included).
  template <class F>
  Reads reading(F&& request) {
    struct Watch {
      RefHost& h;
      std::size_t from;
      ~Watch() {
        if (--h.watching_ == 0) h.read_log_.clear();
      }
    } watch{*this, read_log_.size()};
    ++watching_;
    request();
    return Reads(read_log_.begin() + static_cast<std::ptrdiff_t>(watch.from), read_log_.end());
  }
  // A value read by the component: noted while a request is watched.
  Variant value_read(std::string_view name);

  // Requests of the host, made of the component for a registered item.
  Ptr<RefVariable> compute_variable(std::string_view name);
  // The variable's attributes as computed last, computed again only when a value that
  // computation read has changed since (or it was never computed).
  Ptr<RefVariable> current_variable(std::string_view name);
  VBool variable_validity(std::string_view name);
  Ptr<RefMethod> compute_method(std::string_view name);
  VBool method_validity(std::string_view name);
  Ptr<RefCommand> compute_command(std::string_view name);
  // The same request into an empty transaction list, as a host asks before each send.
  Ptr<RefCommand> compute_command_afresh(std::string_view name);
  // The command of that number, from an index by number learnt once from the component (the
  // first command describing a number is its command); empty when the description has none.
  std::string command_name(std::int32_t number);
  // That command, computed afresh; null when the description has none.
  Ptr<RefCommand> compute_command_number(std::int32_t number);
  // What response code `code` of the command of that number means, in `language`; nothing when
  // the command's description lists no such code (or there is no such command).
  std::optional<std::string> response_text(std::int32_t command, std::int32_t code, std::string_view language = "en");
  Ptr<RefMenu> compute_menu(std::string_view name);
  Ptr<RefArray> compute_array(std::string_view name);
  Ptr<RefCollection> compute_collection(std::string_view name);
  Ptr<RefRefreshRelation> compute_refresh(std::string_view name);
  Ptr<RefUnitRelation> compute_unit(std::string_view name);
  // Computes the attributes of any registered item by its kind.
  void compute(RefItem& item);
  void execute_method(std::string_view name, VBool in_abort = platform::kFalse);

  // The value store: the host's current values, by variable name.
  void set_value(std::string_view name, Variant value) { values_[std::string(name)] = std::move(value); }
  Variant value(std::string_view name) const;
  // While set, values it holds come before the store's (a running method's own assignments
  // while its exchange is being built).
  const std::function<std::optional<Variant>(std::string_view)>* value_overlay = nullptr;
  bool has_value(std::string_view name) const { return values_.count(std::string(name)) != 0; }
  const std::vector<SavedValue>& saved() const { return saved_; }
  void record_saved(std::string name, Variant value);

  // What the host's HART masters learnt of the component (see hart_master.hpp).
  std::shared_ptr<MasterMemory> master_memory;

  // Method services: the device link, the user's answers to Acknowledge (true: cancel) and the
  // transcript of what the user was shown.
  void set_link(std::unique_ptr<DeviceLink> link) { link_ = std::move(link); }
  DeviceLink& link() { return *link_; }
  DeviceLink* current_link() { return link_.get(); }
  std::unique_ptr<DeviceLink> take_link() { return std::move(link_); }
  std::deque<bool> cancel_acknowledge;
  // Asked for an answer when `cancel_acknowledge` holds none (true: cancel); without it, a
  // question is confirmed. An interactive host shows the prompt and waits for the user here.
  std::function<bool(std::string_view prompt)> ask;
  std::vector<std::string> transcript;
  std::int32_t context_code = 0;
  // How often a method asked for the context code (a host tells from it which actions take
  // part in the phase after a write).
  std::uint64_t context_asked = 0;
  // Called with every new services object before the body gets it (a test seam: preload
  // abort methods, set a policy).
  std::function<void(RefBuiltins&)> on_new_services;
  // What happened in the method runs, in order; `on_event` sees each as it happens.
  std::vector<RunEvent> events;
  std::function<void(const RunEvent&)> on_event;
  void add_event(RunEvent e);
  // A services object was created for `method`: after the first of a run, only the abort
  // methods of that run get one.
  void services_created(const std::string& method);

 private:
  void install_classes();
  // The host's own line for a request it makes (kept only while a trace is).
  void note_request(std::string_view op, std::string_view name) {
    if (recorder_.keeps_lines()) recorder_.note(std::string("> ").append(op).append(" ").append(name));
  }
  template <class I, class T>
  void install_class(std::string_view label_prefix);
  // What the object factory calls to make one object of a class: the host, and the class's
  // label prefix with its counter (a node of counters_, which never moves).
  struct ClassMaker {
    RefHost* host;
    const std::string* prefix;
    std::uint64_t* counter;
  };
  std::vector<std::unique_ptr<ClassMaker>> makers_;
  platform::ObjectFactory factory_;

  Recorder recorder_;
  std::map<std::string, std::uint64_t, std::less<>> counters_;
  Ptr<host::IDDDataModel> data_model_;
  Ptr<RefHostModel> model_;
  Ptr<RefKernel> kernel_;
  Ptr<RefItemRefList> command_list_, relation_list_;
  std::map<std::string, Variant, std::less<>> values_;
  std::vector<SavedValue> saved_;
  std::unique_ptr<DeviceLink> link_;
  // Command numbers learnt so far, from the first command_names_seen_ of the description's
  // commands (in registration order): a number is looked for only as far as it is needed.
  std::map<std::int32_t, std::string> command_index_;
  std::optional<std::vector<std::string>> command_names_;
  std::size_t command_names_seen_ = 0;
  int services_in_run_ = 0;
  int watching_ = 0;
  Reads read_log_;
  std::map<std::string, Reads, std::less<>> variable_reads_;  // of each variable's last computation
};

class RefItemList final : public host::IDDItemList, public Traced {
 public:
  RefItemList(RefHost& host, std::string label) : Traced(host.recorder(), std::move(label)) {}
  // Refuses a second item of the same name and kind.
  void Add(Ptr<host::IDDItem> item) override;
  // Fails for a reference that names no registered item.
  Ptr<host::IDDItem> Item(Ptr<host::IDDItemRef> ref) override;

  const std::vector<Ptr<RefItem>>& all() const { return items_; }
  Ptr<RefItem> find(std::string_view name, std::int32_t kind) const;

 private:
  // By name and kind, hashed: looked up with a string_view, nothing allocated.
  using Key = std::pair<std::string, std::int32_t>;
  using KeyView = std::pair<std::string_view, std::int32_t>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(KeyView k) const {
      return std::hash<std::string_view>{}(k.first) ^ (static_cast<std::size_t>(k.second) * 0x9E3779B97F4A7C15ULL);
    }
    std::size_t operator()(const Key& k) const { return (*this)(KeyView(k.first, k.second)); }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.second == b.second && std::string_view(a.first) == std::string_view(b.first);
    }
  };
  std::vector<Ptr<RefItem>> items_;
  std::unordered_map<Key, Ptr<RefItem>, KeyHash, KeyEqual> by_key_;
};

class RefHostModel final : public host::IDDHostModel, public Traced {
 public:
  RefHostModel(RefHost& host, std::string label);
  Ptr<host::IDDItemList> Items() override { return ret(rec("Items"), Ptr<host::IDDItemList>(items_)); }
  Ptr<host::IDDMessageLog> Diagnostics() override { return ret(rec("Diagnostics"), Ptr<host::IDDMessageLog>(log_)); }
  Ptr<host::IDDBuiltins> CreateBuiltins(Ptr<host::IDDMethod>& method, const std::string& name) override;
  const Ptr<RefItemList>& items() const { return items_; }
  const Ptr<RefMessageLog>& log() const { return log_; }

 private:
  RefHost& host_;
  Ptr<RefItemList> items_;
  Ptr<RefMessageLog> log_;
};

// The kernel's look-ups. They compute an item's attributes through the data model the first
// time the item is looked up, as a host does when it needs them.
class RefKernel final : public host::IDDKernel, public Traced {
 public:
  RefKernel(RefHost& host, std::string label) : Traced(host.recorder(), std::move(label)), host_(host) {}
  Ptr<host::IDDVariable> Variable(Ptr<host::IDDItemRef> ref) override;
  Ptr<host::IDDArray> Array(Ptr<host::IDDItemRef> ref) override;
  Ptr<host::IDDItemCollection> Collection(Ptr<host::IDDItemRef> ref) override;
  Ptr<host::IDDMethod> Method(Ptr<host::IDDItemRef> ref) override;
  Ptr<host::IDDItem> ArrayElement(Ptr<host::IDDArray> array, const Variant& index) override;
  Ptr<host::IDDItem> CollectionMember(Ptr<host::IDDItemCollection> collection, const Variant& member) override;

 private:
  Ptr<RefItem> lookup(const Ptr<host::IDDItemRef>& ref, std::int32_t expected_kind, bool compute);
  RefHost& host_;
};

// The services of one method run.
class RefBuiltins final : public host::IDDBuiltins, public host::IDDBuiltinsAux, public Traced {
 public:
  RefBuiltins(RefHost& host, std::string label);
  VBool AbortRequested() override { return ret(rec("AbortRequested"), platform::to_vbool(abort_requested_)); }
  Ptr<host::IDDItemRefList> AbortMethods() override {
    auto line = rec("AbortMethods");
    if (!abort_run_noted_) {  // the first reading starts the abort run
      abort_run_noted_ = true;
      host_.add_event({.kind = RunEvent::Kind::Abort});
    }
    return ret(line, Ptr<host::IDDItemRefList>(abort_methods_));
  }
  void SetCommStatusAction(std::int32_t mask, std::int32_t action) override;
  void SetDeviceStatusAction(std::int32_t mask, std::int32_t action) override;
  void SetResponseCodesAction(std::int32_t action) override;
  void SetLinkErrorAction(std::int32_t action) override;
  void SetXmtrDeviceStatusAction(std::int32_t mask, std::int32_t action) override;
  void SetXmtrResponseCodesAction(std::int32_t action) override;
  std::int32_t Acknowledge(std::string_view prompt, std::int32_t ids) override;
  VBool AddAbortMethod(std::string_view name) override;
  void DisplayResponseStatus(std::int32_t command, std::int32_t code) override;
  VBool AssignFloat(std::string_view name, float value) override;
  float FloatValue(std::string_view name) override;
  VBool AssignInt(std::string_view name, std::int16_t value) override;
  std::int16_t IntValue(std::string_view name) override;
  VBool AssignLong(std::string_view name, std::int32_t value) override;
  std::int32_t ContextCode() override;
  std::int32_t LongValue(std::string_view name) override;
  VBool SaveValues() override;
  std::int32_t Send(std::int32_t command, Ptr<host::IDDByteBuffer> status) override;
  std::int32_t SendCommand(std::int32_t command) override;
  std::int32_t SendCommandTrans(std::int32_t command, std::int32_t transaction) override;
  VBool AssignVar(std::string_view destination, std::string_view source) override;
  void SetPromptItems(Ptr<platform::KeyedCollection> items) override;

  struct Policy {
    std::int32_t comm_mask = 0, comm_action = 0;
    std::int32_t device_mask = 0, device_action = 0;
    std::int32_t response_action = 0;
    std::int32_t link_action = host::action::kAbort;
    std::int32_t xmtr_mask = 0, xmtr_action = 0;
    std::int32_t xmtr_response_action = 0;
  };
  const Policy& policy() const { return policy_; }
  // The host's own addition to the abort methods (not a call of the component).
  void preload_abort_method(std::string_view name);
  bool abort_requested() const { return abort_requested_; }
  // The exchanges of this run, in order, with the abort each raised.
  struct Record {
    Exchange exchange;
    Answer answer;
    bool abort = false;
  };
  const std::vector<Record>& exchanges() const { return exchanges_; }
  static constexpr std::int32_t kAdditionalStatusCommand = 48;

 private:
  void set_action(std::string_view op, std::int32_t Policy::*action, std::int32_t value,
                  std::int32_t Policy::*mask = nullptr, std::int32_t bits = 0);
  Answer exchange(Exchange e);
  Variant current(std::string_view name) const;  // pending assignment, else the stored value
  void assign(std::string_view name, Variant value);

  RefHost& host_;
  Policy policy_;
  bool abort_requested_ = false;
  bool abort_run_noted_ = false;
  Ptr<RefItemRefList> abort_methods_;
  std::vector<std::pair<std::string, Variant>> pending_;
  std::vector<Record> exchanges_;
};

}  // namespace refhost
