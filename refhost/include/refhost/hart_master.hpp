#pragma once
// The host's HART master. A send asks the component for the command's layout
// (ComputeCmdAttrs) and each field's variable type (ComputeVarAttrs), builds the request frame
// from the host's current values (index variables included) and constants, exchanges it over a
// frame link and decodes the reply field by field: masks applied, constants checked. A reply
// that does not match the layout is a failed exchange; nothing of it becomes a value.
//
// On the link the master behaves as a primary master: it finds the device with its own command 0
// at the polling address (whatever the description says of command 0), then sends as many
// request preambles as the device asked for there; while it waits it passes over burst frames
// and frames of another master; a transfer that failed for a reason worth retrying (no reply in
// time, a malformed reply, a link closed by its peer, the device's report of a communication
// error) is sent again, `retries` times at most, and the error then says how many attempts failed.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <span>
#include <vector>

#include "hart/frame.hpp"
#include "hart/identity.hpp"
#include "hart/link.hpp"
#include "refhost/device_link.hpp"

namespace refhost {

using platform::Variant;
class RefHost;

// The host value a field of this type takes from its bytes, and the bytes a value gives; both
// refuse what does not fit with a CodecError. `packed` selects packed ASCII for texts.
struct WireType {
  std::int32_t code = 0;   // the variable's type code
  std::int32_t size = 0;   // its size (characters for texts)
  bool packed = false;
  std::size_t width() const;  // bytes on the wire
};
Variant decode_value(const WireType& type, std::span<const std::uint8_t> bytes);
// The type of the host value that decode_value gives for this type (an unsigned integer of four
// bytes above the 32-bit range comes as f64 instead of i32).
platform::VarType value_type(const WireType& type);
void encode_value(const WireType& type, const Variant& value, std::span<std::uint8_t> out);

// One exchange as the master made it.
struct Transfer {
  std::int32_t command = 0;
  std::int32_t transaction = 0;
  std::int32_t operation = 0;            // the command's operation as described: 0 read, 1 write, 2 command
  std::vector<FieldValue> request = {};  // data fields in wire order, the host's values
  std::vector<FieldValue> sent = {};     // the same fields as decoded from the bytes sent
  std::vector<FieldValue> reply = {};    // fields of the reply in wire order, the two status bytes first
  std::uint8_t response_code = 0;
  std::uint8_t device_status = 0;
  std::uint8_t comm_status = 0;  // the device's report of a communication error (bit 7 set)
  bool failed = false;           // no sound reply: the request could not be built or sent, or the reply was unsound
  bool went_out = false;         // the request went over the link (at least once)
  std::string error = {};        // why it failed
  std::optional<hart::LinkError::Kind> link_failure = {};  // the link's failure, when that was why
};

// What went over the link, for a log of frames.
struct FrameRecord {
  std::vector<std::uint8_t> request, reply;
  std::optional<hart::FrameView> request_frame, reply_frame;  // point into request and reply
  const Transfer* transfer = nullptr;
  bool identification = false;  // the master's own command 0 that finds the device
  int attempt = 1;              // which attempt of the transfer this was
  // Frames heard while waiting that were not the reply: bursts, another master's.
  std::vector<std::vector<std::uint8_t>> skipped = {};
};

// A universal command's reply as bytes, for what every HART device answers alike (the tag of
// command 13, the long tag of command 20).
struct RawReply {
  bool failed = false;
  std::string error = {};
  std::uint8_t response_code = 0;
  std::uint8_t device_status = 0;
  std::vector<std::uint8_t> data = {};
};

struct MasterMemory;

class HartMaster {
 public:
  using ValueOf = std::function<Variant(std::string_view name)>;
  HartMaster(RefHost& host, std::unique_ptr<hart::FrameLink> link);

  // One exchange of a command (transaction -1: the command's first). Values come from value_of
  // (the host's current values when not given). Never throws for what the device or the link
  // does; a failing request of the component surfaces as the host error it is.
  Transfer transfer(std::int32_t command, std::int32_t transaction = -1, const ValueOf& value_of = {});
  // Finds the device by command 0 at the polling address, once; raises hart::LinkError when
  // nothing there identifies itself.
  const hart::Identity& identify();
  const hart::UniqueId& device() { return identify().unique; }
  void forget_device() { identity_.reset(); }
  // The first status byte of the device's report of a communication error (bit 7 set) that the
  // last search for the device got instead of its identity; 0 when it got none.
  std::uint8_t last_communication_error() const { return last_comm_error_; }
  // One exchange of a command by its bytes, without the description (the device found first).
  RawReply exchange(std::uint8_t command, const std::vector<std::uint8_t>& data = {});

  std::uint8_t polling_address = 0;
  // Further attempts of a transfer that failed for a reason worth retrying.
  int retries = 2;
  // How long a transfer waits for its reply; zero: as long as the link says.
  std::chrono::milliseconds reply_timeout{0};
  // A gateway (or an I/O system) that answers busy (32) or with a delayed response (33, 34) is
  // asked the same request again, first after `delayed_interval` and then at doubling intervals
  // of at most eight times that, until its answer is another; past `delayed_deadline` from the
  // first such answer (or when the gateway says the delayed response is dead, 35) the transfer
  // fails as a link's failure: the device never refused the request.
  std::chrono::milliseconds delayed_deadline{30000};
  std::chrono::milliseconds delayed_interval{100};
  // Told of each busy or delayed answer before the request goes again (ddhost shows it).
  std::function<void(const std::string&)> progress;
  // When not empty, the device is found by its tag (command 11, to the broadcast address)
  // instead of by command 0 at the polling address.
  std::string tag;
  hart::FrameLink& link() { return *link_; }

  // While a procedure runs (a download, an upload: many exchanges that belong together) a link on
  // which every attempt of a transfer failed, a new connection included, stays dead for the rest
  // of it: the transfers after that (abort methods, the device given back what it held) fail at
  // once with that failure instead of being tried again and again. Procedures nest; when the last
  // ends the link is tried again.
  class Procedure {
   public:
    explicit Procedure(HartMaster& master) : master_(master) { ++master_.procedures_; }
    ~Procedure() {
      if (--master_.procedures_ == 0) master_.dead_.reset();
    }
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;

   private:
    HartMaster& master_;
  };
  // The failure that left the link dead within the running procedure; empty while it lives.
  struct Dead {
    hart::LinkError::Kind kind;
    std::string why;
  };
  const std::optional<Dead>& dead() const { return dead_; }

  // Told of every transfer of a command that changes the device (its operation a write or a
  // command) before its request goes out, and of every transfer after its reply (or its
  // failure): a history of changes, which keeps the values replies bring. `before` refuses the
  // transfer by throwing; nothing is sent then, and the exception is the transfer's. Mutes do
  // not silence it.
  class Gate {
   public:
    virtual ~Gate() = default;
    virtual void before(const Transfer& t) = 0;
    virtual void after(const Transfer& t) noexcept = 0;
  };
  Gate* gate = nullptr;

  // Observers of the exchanges (a log of frames, a capture): each is told of every FrameRecord,
  // in the order they were added. They may be added and removed from any thread and from within
  // a notification: one added then hears from the next record on, one removed is told nothing
  // more (a call of it already running on another thread goes on to its end).
  using FrameObserver = std::function<void(const FrameRecord&)>;
  using ObserverId = std::uint64_t;
  ObserverId add_observer(FrameObserver observer);
  // An id that is not (or no longer) among the observers is let be.
  void remove_observer(ObserverId id);
  // While one lives the observers are told nothing: the exchanges a command makes for its own
  // ends, which its log of frames leaves out. Mutes nest.
  class Mute {
   public:
    explicit Mute(HartMaster& master) : master_(master) { ++master_.muted_; }
    ~Mute() { --master_.muted_; }
    Mute(const Mute&) = delete;
    Mute& operator=(const Mute&) = delete;

   private:
    HartMaster& master_;
  };

 private:
  friend struct MasterMemory;
  struct Field {
    bool constant = false;
    std::uint8_t value = 0;  // a constant's byte
    std::string name;        // the variable; empty when the reference resolved to nothing
    std::int32_t mask = 0;
    // The variable's type on the wire, taken from the component at the field's first exchange
    // and kept with the layout (a variable's type, once described, stays what it is).
    mutable std::optional<WireType> type = {};
  };
  struct Layout {
    std::int32_t transaction = 0;
    std::int32_t operation = 0;
    std::vector<Field> request, reply;
  };
  std::string command_name(std::int32_t number);
  // The layout, described afresh only when a value the last description read has changed.
  const Layout& layout(std::int32_t command, std::int32_t transaction);
  Layout layout_afresh(const std::string& name, std::int32_t command, std::int32_t transaction);
  WireType wire_type(const std::string& variable, std::int32_t command);
  const WireType& wire_type(const Field& field, std::int32_t command);
  std::vector<std::uint8_t> build_request(Transfer& t, const Layout& l, const ValueOf& value_of);
  void decode_reply(Transfer& t, const Layout& l, const hart::FrameView& reply);
  // Sends a request and takes its reply frame, trying again as `retries` allows; false (with
  // t.failed) when there is none. Every attempt but the last is reported to the observers here.
  bool send(Transfer& t, const hart::Address& address, const std::vector<std::uint8_t>& data, FrameRecord& record);
  enum class Outcome : std::uint8_t { Reply, CommError, Pending, Retry, Fail };
  Outcome attempt(Transfer& t, const hart::Address& address, FrameRecord& record);
  // Command 0 at the polling address, or command 11 with the tag; false (with why) when no
  // device identifies itself.
  bool find_device(std::string& why, std::optional<hart::LinkError::Kind>& kind);
  // "no device identifies itself at polling address N", or "no device answers to the tag …".
  std::string not_found() const;
  // Takes the identity from a reply to command 0; false (with why) when it holds none.
  bool learn_identity(const hart::FrameView& reply, std::string* why);
  std::chrono::milliseconds timeout() const;

  // Tells the observers of one record (those of a snapshot taken under the lock, each unless it
  // has been removed since).
  void notify(const FrameRecord& record);
  struct Observer {
    ObserverId id;
    FrameObserver fn;
    std::atomic<bool> removed{false};
  };
  using Observers = std::vector<std::shared_ptr<Observer>>;

  RefHost& host_;
  std::unique_ptr<hart::FrameLink> link_;
  std::optional<hart::Identity> identity_;
  std::mutex observers_mutex_;
  std::shared_ptr<const Observers> observers_;  // replaced, never changed in place
  ObserverId last_observer_ = 0;
  std::atomic<int> muted_{0};
  int procedures_ = 0;
  std::uint8_t last_comm_error_ = 0;
  std::optional<Dead> dead_;
  // What the masters of one host learnt of the component (hart_master.cpp): the layouts with
  // the values their descriptions read. It lives as long as the host (a session), so that a
  // second upload asks the component only what may have changed. The command numbers are the
  // host's own index (RefHost::command_name).
  std::shared_ptr<MasterMemory> memory_;
};

// The services' device link through a HART master: the exchanges of running methods go over
// frames to a device.
class MasterLink final : public DeviceLink {
 public:
  MasterLink(RefHost& host, std::unique_ptr<hart::FrameLink> link) : host_(host), master_(host, std::move(link)) {}
  Answer exchange(const Exchange& e) override;
  HartMaster& master() { return master_; }

 private:
  RefHost& host_;
  HartMaster master_;
};

}  // namespace refhost
